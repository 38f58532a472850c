// The serial line commands of the Functions menu: a Break, and DTR and RTS on or off, on the
// view's connection while it is an open serial line.
#include <cerrno>
#include <cstring>

#include "frame/MainFrame.h"
#include "net/Connection.h"
#include "platform/Cp932.h"
#include "platform/Format.h"
#include "res/ResourceIds.h"
#include "terminal/KestrelView.h"

ISerialLines* CMainFrame::SerialLines() const {
    IConnection* connection = m_pActiveView ? m_pActiveView->Session().Connection() : nullptr;
    return connection ? connection->SerialLines() : nullptr;
}

void CMainFrame::OnSerialLineCommand(UINT id) {
    ISerialLines* lines = SerialLines();
    if (!lines) return;
    const bool done = id == ID_SEND_BREAK  ? lines->SendBreak()
                      : id == ID_TOGGLE_DTR ? lines->SetDTR(!lines->GetDTR())
                                            : lines->SetRTS(!lines->GetRTS());
    if (done) return;
    const int error = m_pActiveView->Session().Connection()->GetLastError();
    // A device without modem lines (a pseudo-terminal, some adapters) cannot take them.
    const std::string text =
        error == ENOTTY ? FormatText(LoadString(IDS_SERIAL_NO_MODEM_LINES), {lines->Device()})
                        : FormatText(LoadString(IDS_SERIAL_LINE_ERROR),
                                     {lines->Device(), Cp932FromUtf8(std::strerror(error)), error});
    m_app.MessageBox(text, MB_ICONWARNING | MB_OK);
}
