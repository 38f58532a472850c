// The terminal program: one process is one terminal instance.
#include <QApplication>
#include <QIcon>

#include "app/KestrelApp.h"
#include "frame/MainFrame.h"
#include "platform/ResourceLibrary.h"
#include "platform/qt/PaletteImage.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/TerminationSignals.h"
#include "res/AppIcon.h"

int main(int argc, char** argv) {
    BlockTerminationSignals();
    QApplication application(argc, argv);
    application.setApplicationName("Kestrel2");
    application.setWindowIcon(QIcon(QPixmap::fromImage(PaletteImage(AppIconImage()))));

    CQtPlatform platform;
    CResources resources;
    CRegistry registry = CRegistry::FromEnvironment();
    CSlotTable slotTable(CSlotTable::DefaultDirectory());
    CBoardLibrary board;
    board.Load();
    CKestrelApp app(CAppServices{platform, resources, registry, slotTable, board,
                                 [] { return LoadResourceLibrary("libkestrel_res_eng.so"); }});
    CTerminationWatcher termination([&app] {
        if (CMainFrame* frame = app.GetMainFrame()) frame->PostClose();
    });
    // The command line is not used.
    if (app.InitInstance()) platform.Run();
    return app.ExitInstance();
}
