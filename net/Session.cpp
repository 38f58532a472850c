// The session's connection: opening and closing it, what it reports (the connect result,
// received bytes, the close with its reconnect prompt) and the status codes that travel to
// the status bar. With AUTOCONN on, a close, a failed attempt and a board reset lead to
// waiting for the board instead, whatever kind the connection is: a retry is simply Open
// again.
#include "net/Session.h"

#include <algorithm>
#include <cstdio>

#include "platform/Format.h"
#include "res/ResourceIds.h"
#include "settings/SettingsRecord.h"

namespace {

// "5.2": seconds to a tenth, cut (not rounded) so that a wait never looks longer than it was.
std::string TenthsOfSeconds(long long ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%lld", ms / 1000, ms % 1000 / 100);
    return text;
}

}  // namespace

CSession::CSession(IPlatform& platform, const IResourceSource& resources, CSettingsRecord& settings, ISessionEvents& events)
    : m_platform(platform),
      m_resources(resources),
      m_settings(settings),
      m_events(events),
      m_reconnect(platform.EventLoop(), [this] { Connect(); }),
      m_paste(platform.EventLoop(), [this](const std::string& bytes) { SendString(bytes.data(), static_cast<int>(bytes.size())); },
              [this] { OnPasteProgress(); }) {}

CSession::~CSession() = default;

bool CSession::AutoReconnect() const { return m_settings.m_nAutoConnect == 1; }

int CSession::ConnectTarget() {
    const bool waitForBoard = AutoReconnect();
    if (waitForBoard) {
        // A live session replaced (a new address) ends with its separator; the separators
        // start lines of their own.
        if (m_bConnected) AddSeparator(IDS_SEPARATOR_CLOSED, m_platform.EventLoop().Now());
        m_reconnect.OnAttempt();
    } else {
        m_events.OnSessionEvent(ESessionEvent::Starting, m_platform.EventLoop().Now());
    }
    CloseSocket();
    m_pConnection = MakeConnection(m_platform.EventLoop(), *this, m_settings);
    if (const unsigned message = m_pConnection->Open(m_settings); message != 0) {
        // Waiting, an attempt that cannot start is one more failure, without a box.
        if (waitForBoard) {
            WaitForBoard(m_pConnection->GetLastError(), m_platform.EventLoop().Now());
            return 1;
        }
        SendConnectStatus(ConnectStatus::Disconnected);
        MessageBox(FormatString(message, m_pConnection->GetLastError()), MB_ICONERROR | MB_OK);
        return 0;
    }
    return 1;
}

bool CSession::Connect() {
    if (!ConnectTarget()) return false;
    SendConnectStatus(ConnectStatus::Connecting);
    return true;
}

void CSession::CloseSocket() {
    m_bConnected = false;
    if (m_pConnection) {
        m_pConnection.reset();
        m_events.OnSessionEvent(ESessionEvent::Lost, m_platform.EventLoop().Now());
    }
}

void CSession::Disconnect() {
    CloseSocket();
    SendConnectStatus(ConnectStatus::Disconnected);
}

void CSession::OnConnectionOpened(int error) {
    const CClockTime now = m_platform.EventLoop().Now();
    if (error != 0) {
        m_bConnected = false;
        m_events.OnSessionEvent(ESessionEvent::Lost, now);
        if (AutoReconnect()) {
            WaitForBoard(error, now);
            return;
        }
        // The pane tells the truth before the box opens (its nested loop can last long).
        SendConnectStatus(ConnectStatus::Disconnected);
        MessageBox(m_pConnection->OpenFailureText(m_resources, error), MB_ICONWARNING | MB_OK);
        return;
    }
    m_events.OnSessionEvent(ESessionEvent::Began, now);
    if (AutoReconnect()) {
        if (m_reconnect.IsWaiting()) {
            AddSeparator(IDS_SEPARATOR_CONNECTED_AFTER, now, TenthsOfSeconds(now.monoMs - m_reconnect.Since().monoMs));
            // What the wait said no longer holds.
            ShowMessage(m_resources.LoadString(AFX_IDS_IDLEMESSAGE));
        } else {
            AddSeparator(IDS_SEPARATOR_CONNECTED, now);
        }
        m_reconnect.Stop();
    }
    SendConnectStatus(ConnectStatus::Connected);
    m_bConnected = true;
    m_events.OnSessionEvent(ESessionEvent::Connected, now);
}

void CSession::OnConnectionData(const char* data, int length) {
    if (m_pDivert) {
        m_pDivert->OnReceived(data, length);
        return;
    }
    m_events.OnSessionData(data, length);
    m_paste.OnReceived(data, length);
    // A copy: an observer may remove itself.
    const std::vector<IReceivedData*> observers = m_observers;
    for (IReceivedData* observer : observers) observer->OnReceived(data, length);
}

void CSession::OnConnectionClosed(int /*error*/) {
    if (AutoReconnect()) {
        // The connection is closed at once, so that it reports nothing more; the object
        // stays (it may name itself in the status) until the next attempt replaces it.
        const CClockTime now = m_platform.EventLoop().Now();
        m_bConnected = false;
        m_pConnection->Close();
        m_events.OnSessionEvent(ESessionEvent::Lost, now);
        AddSeparator(IDS_SEPARATOR_CLOSED, now);
        WaitForBoard(0, now);
        return;
    }
    // A reconnect below replaces the connection whose event this is; its deleter keeps it
    // until the event has returned, also through the nested loops of the boxes shown.
    SendConnectStatus(ConnectStatus::Disconnected);
    m_paste.Stop();  // the rest would go to a new connection
    const int answer = MessageBox(m_resources.LoadString(IDS_RECONNECT_PROMPT), MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES && Connect()) return;
    if (m_pHost) m_pHost->PostClose();
}

void CSession::WaitForBoard(int error, CClockTime now) {
    m_reconnect.OnFailure(now);
    SendConnectStatus(ConnectStatus::WaitConnect);
    if (error != 0) ShowMessage(FormatText(m_resources.LoadString(IDS_WAITING), {m_reconnect.Attempts(), error}));
}

void CSession::OnBoardReset() {
    const CClockTime now = m_platform.EventLoop().Now();
    m_events.OnSessionEvent(ESessionEvent::Began, now);
    if (!AutoReconnect()) {
        Disconnect();
        return;
    }
    // The wait starts now: should the reset fail, the attempts still catch the board when it
    // comes back; after a successful one the dialog's connect is the first attempt.
    CloseSocket();
    AddSeparator(IDS_SEPARATOR_RESET, now);
    WaitForBoard(0, now);
}

void CSession::StopWaiting() {
    if (!m_reconnect.IsWaiting()) return;
    m_reconnect.Stop();
    Disconnect();
    ShowMessage(m_resources.LoadString(IDS_WAIT_STOPPED));
}

void CSession::StartWaiting() {
    if (!m_bConnected && !m_reconnect.IsWaiting()) Connect();
}

void CSession::SetAutoReconnect(bool on) {
    m_settings.m_nAutoConnect = on ? 1 : 0;
    // Switched off while waiting: the wait ends as the user's stop would.
    if (!on) StopWaiting();
}

void CSession::AddSeparator(unsigned id, CClockTime time, const std::string& more) {
    m_events.OnSessionSeparator(FormatText(m_resources.LoadString(id), {FormatTimeOfDay(time.wallMs), more}), time);
}

void CSession::SendString(const void* data, int length) {
    if ((AutoReconnect() && !m_bConnected) || m_pDivert) {
        RefuseInput();
        return;
    }
    if (!m_pConnection) return;
    if (m_pConnection->SendAll(data, length) < 0)
        MessageBox(FormatString(IDS_SEND_ERROR, m_pConnection->GetLastError()), MB_ICONWARNING | MB_OK);
}

void CSession::StartPaste(std::vector<std::string> lines, int delayMs) { m_paste.Start(std::move(lines), delayMs); }

void CSession::OnPasteProgress() {
    const bool running = m_paste.Active();
    const std::string& format =
        m_resources.LoadString(running ? IDS_PASTE_PROGRESS : m_paste.WasStopped() ? IDS_PASTE_STOPPED : IDS_PASTE_DONE);
    ShowMessage(running || m_paste.WasStopped() ? FormatText(format, {m_paste.Sent(), m_paste.Total()})
                                                : FormatText(format, {m_paste.Total()}));
    if (!running) m_events.OnSessionEvent(ESessionEvent::PasteEnded, m_platform.EventLoop().Now());
}

void CSession::AddObserver(IReceivedData& observer) { m_observers.push_back(&observer); }

void CSession::RemoveObserver(IReceivedData& observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), &observer), m_observers.end());
}

void CSession::Divert(IReceivedData& taker) {
    m_paste.Stop();
    m_pDivert = &taker;
}

void CSession::EndDivert() { m_pDivert = nullptr; }

int CSession::SendDiverted(const void* data, int length) {
    if (!m_pConnection || !m_bConnected) return -1;
    return m_pConnection->SendAll(data, length);
}

void CSession::RefuseInput() {
    m_platform.MessageBoxes().MessageBeep(MB_ICONWARNING);
    ShowMessage(m_resources.LoadString(IDS_KEY_REFUSED));
}

void CSession::ShowMessage(const std::string& text) {
    if (m_pHost) m_pHost->ShowMessage(text);
}

int CSession::MessageBox(const std::string& text, UINT type) {
    return m_pHost ? m_pHost->MessageBox(text, type) : 0;
}

std::string CSession::FormatString(unsigned id, int number) const {
    return FormatText(m_resources.LoadString(id), {number});
}

void CSession::SendConnectStatus(ConnectStatus status) { OnConnectStatus(static_cast<UINT>(status), 0); }

int CSession::OnConnectStatus(UINT code, long /*lParam*/) {
    // Any other code leaves the pane as it is.
    if (code >= kConnectStatusCount || !m_pHost) return 0;
    auto status = static_cast<ConnectStatus>(code);
    // While waiting for the board, each attempt is part of the wait.
    if (status == ConnectStatus::Connecting && m_reconnect.IsWaiting()) status = ConnectStatus::WaitConnect;
    m_pHost->ShowConnectStatus(status, m_pConnection.get());
    return 0;
}
