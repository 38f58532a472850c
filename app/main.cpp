// The terminal program: one process is one terminal instance.
#include <QApplication>
#include <QIcon>

#include "app/KestrelApp.h"
#include "platform/ResourceLibrary.h"
#include "platform/qt/DisplayLoss.h"
#include "platform/qt/PaletteImage.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/TerminationSignals.h"
#include "res/AppIcon.h"

int main(int /*argc*/, char** argv) {
    // Blocked before QApplication and the services start, so any threads they start inherit the
    // blocked mask; the termination watcher below turns these signals into RequestEnd.
    BlockTerminationSignals();
    // The command line is not used, not even Qt's own options (-reverse, -style ...).
    int qtArgc = 1;
    // The array ends with a null pointer, as argv does.
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    application.setApplicationName("Kestrel2");
    application.setWindowIcon(QIcon(QPixmap::fromImage(PaletteImage(AppIconImage()))));

    CQtPlatform platform;
    CResources resources;
    CRegistry registry = CRegistry::FromEnvironment();
    CSlotTable slotTable;
    CBoardLibrary board;
    // Loaded before the application object can probe a board while creating its frame and view.
    board.Load();
    CKestrelApp app(CAppServices{platform, resources, registry, slotTable, board,
                                 [] { return LoadResourceLibrary("libkestrel_res_eng.so"); }});
    // Both watchers are in place before InitInstance, so a signal during a start-up dialog cancels
    // it and start-up ends.
    CTerminationWatcher termination([&app] { app.RequestEnd(); });
    CDisplayLossWatcher displayLoss([&app] { app.OnDisplayLost(); });
    // ExitInstance runs whether or not start-up succeeded; its result, 1 when no slot could be
    // claimed, is the exit status.
    if (app.InitInstance()) platform.Run();
    return app.ExitInstance();
}
