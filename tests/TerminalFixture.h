// A terminal view in a main frame on the headless backend, with an 8 by 16 cell and,
// by default, a client area of 664 by 480 pixels (30 whole rows), 648 once more lines than
// that bring the vertical bar.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "BufferSnapshot.h"
#include "frame/MainFrame.h"
#include "net/SockClient.h"
#include "platform/headless/HeadlessFrame.h"
#include "platform/headless/RecordingDC.h"
#include "terminal/KestrelView.h"

// The view's connection as the TCP socket it is in these tests.
inline CSockClient& SocketOf(const CKestrelView& view) { return dynamic_cast<CSockClient&>(*view.Session().Connection()); }

struct TerminalOptions {
    int columns = 80;
    int lines = 500;
    int viewWidth = 664;  // the view's window, scroll bars included
    int viewHeight = 480;
    // The bare interpreter unless a test asks for escape sequences.
    bool escapeSequences = false;
};

class TerminalFixture : public AppFixture {
public:
    explicit TerminalFixture(TerminalOptions options = {}) {
        app.m_settings.m_nColumns = options.columns;
        app.m_settings.m_nMaxLines = options.lines;
        app.m_settings.m_bEscapeSequences = options.escapeSequences ? 1 : 0;
        view = std::make_unique<CKestrelView>(platform, resources, app.m_settings);
        frame.SetActiveView(view.get());
        view->SetHost(&frame);
        host = std::make_unique<CHeadlessFrame>(frame, *view, options.viewWidth + 2 * CHeadlessFrame::kBorder,
                                                options.viewHeight + CHeadlessFrame::kTop + CHeadlessFrame::kBottom);
        view->OnCreate();
        view->CreateTerminalFont();
        Window().TakeOps();
    }

    CHeadlessWindow& Window() { return host->View(); }
    // Scrolls horizontally to x as the thumb does; the operations that makes are dropped.
    void ScrollToX(int x) {
        Window().SetTrackPos(SB_HORZ, x);
        view->OnHScroll(SB_THUMBPOSITION, 0);
        Window().TakeOps();
    }
    void Out(const std::string& bytes) { view->OutputText(bytes.c_str(), static_cast<int>(bytes.size())); }

    // What the view draws in its whole client area, background first.
    CRecordingDC Paint() {
        CRecordingDC dc(view->GetClientRect());
        view->OnEraseBkgnd(dc);
        view->OnPaint(dc);
        return dc;
    }

    // The buffer as text: each line in brackets, then the cursor state.
    std::string Snapshot() const { return BufferSnapshot(view->Buffer()); }

    CMainFrame frame{app};
    std::unique_ptr<CKestrelView> view;
    std::unique_ptr<CHeadlessFrame> host;
};
