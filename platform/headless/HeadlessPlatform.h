// The headless backend's services in one object, with their concrete types for tests.
#pragma once

#include "platform/Platform.h"
#include "platform/headless/HeadlessEventLoop.h"
#include "platform/headless/HeadlessFonts.h"
#include "platform/headless/HeadlessMessageBoxes.h"

class CHeadlessPlatform : public IPlatform {
public:
    IEventLoop& EventLoop() override { return m_loop; }
    IMessageBoxes& MessageBoxes() override { return m_boxes; }
    IFontSystem& Fonts() override { return m_fonts; }

    CHeadlessEventLoop& Loop() { return m_loop; }
    CHeadlessMessageBoxes& Boxes() { return m_boxes; }
    CHeadlessFontSystem& FontSystem() { return m_fonts; }

private:
    CHeadlessEventLoop m_loop;
    CHeadlessMessageBoxes m_boxes;
    CHeadlessFontSystem m_fonts;
};
