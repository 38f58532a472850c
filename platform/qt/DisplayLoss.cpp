#include "platform/qt/DisplayLoss.h"

#include <QApplication>
#include <QWidget>
#include <memory>
#include <stdlib.h>

// The exit handler's argument: it outlives the watcher, which only disarms it.
struct CDisplayLossWatcher::Hook {
    std::function<void()> onLoss;
    bool armed = true;

    static void AtExit(int /*status*/, void* arg) {
        const std::unique_ptr<Hook> hook(static_cast<Hook*>(arg));
        if (!hook->armed) return;
        // Nothing can be drawn any more: a widget that paints at once (a status pane does)
        // would paint through the broken connection and crash.
        for (QWidget* window : QApplication::topLevelWidgets()) window->setUpdatesEnabled(false);
        hook->onLoss();
    }
};

CDisplayLossWatcher::CDisplayLossWatcher(std::function<void()> onLoss) : m_pHook(new Hook{std::move(onLoss)}) {
    // on_exit hands the handler its argument, so no global is needed to reach the program.
    if (::on_exit(&Hook::AtExit, m_pHook) != 0) {
        delete m_pHook;
        m_pHook = nullptr;
    }
}

CDisplayLossWatcher::~CDisplayLossWatcher() {
    if (m_pHook) m_pHook->armed = false;
}
