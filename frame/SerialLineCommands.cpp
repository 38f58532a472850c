// The serial line commands of the Functions menu: a Break, and DTR and RTS on or off, on the
// view's connection while it is an open serial line.
#include <cerrno>
#include <cstring>

#include "app/KestrelApp.h"
#include "frame/MainFrame.h"
#include "net/Connection.h"
#include "platform/Cp932.h"
#include "platform/Format.h"
#include "res/ResourceIds.h"
#include "terminal/KestrelView.h"

namespace {

IConnection* ConnectionOf(const CKestrelView* view) { return view ? view->Connection() : nullptr; }

}  // namespace

void CMainFrame::UpdateSerialLineCommand(CCmdUI& ui) const {
    IConnection* connection = ConnectionOf(GetActiveView());
    ISerialLines* lines = connection ? connection->SerialLines() : nullptr;
    ui.Enable(lines != nullptr);
    if (ui.id == ID_TOGGLE_DTR) ui.SetCheck(lines && lines->GetDTR());
    if (ui.id == ID_TOGGLE_RTS) ui.SetCheck(lines && lines->GetRTS());
}

void CMainFrame::OnSerialLineCommand(UINT id) {
    IConnection* connection = ConnectionOf(GetActiveView());
    ISerialLines* lines = connection ? connection->SerialLines() : nullptr;
    if (!lines) return;
    const bool done = id == ID_SEND_BREAK  ? lines->SendBreak()
                      : id == ID_TOGGLE_DTR ? lines->SetDTR(!lines->GetDTR())
                                            : lines->SetRTS(!lines->GetRTS());
    if (done) return;
    const int error = connection->GetLastError();
    // A device without modem lines (a pseudo-terminal, some adapters) cannot take them.
    const std::string text =
        error == ENOTTY ? FormatText(LoadString(IDS_SERIAL_NO_MODEM_LINES), {lines->Device()})
                        : FormatText(LoadString(IDS_SERIAL_LINE_ERROR),
                                     {lines->Device(), Cp932FromUtf8(std::strerror(error)), error});
    m_app.MessageBox(text, MB_ICONWARNING | MB_OK);
}
