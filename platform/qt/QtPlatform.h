// The Qt backend's services in one object.
#pragma once

#include "platform/Platform.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtPaintScheduler.h"

class CQtPlatform : public IPlatform {
public:
    CQtPlatform() : m_loop(m_paints) {}

    IEventLoop& EventLoop() override { return m_loop; }
    IMessageBoxes& MessageBoxes() override { return m_boxes; }
    IFontSystem& Fonts() override { return m_fonts; }

    CQtPaintScheduler& Paints() { return m_paints; }
    CQtMessageBoxes& Boxes() { return m_boxes; }

private:
    CQtPaintScheduler m_paints;
    CQtEventLoop m_loop;
    CQtMessageBoxes m_boxes;
    CQtFontSystem m_fonts;
};
