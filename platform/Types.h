// Basic value types and constants shared by the system's classes and the platform backends.
#pragma once

#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR

// BOOL is a plain int, so any nonzero value counts as true; compare against FALSE rather than
// TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Red goes in the low byte: RGB(0x12, 0x34, 0x56) is 0x00563412. Each channel is masked to 8 bits
// first, so RGB(256, 0, 0) gives 0.
constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
// These undo RGB: GetBValue(0x00563412) shifts right by 16 and masks, giving 0x56.
constexpr unsigned GetRValue(COLORREF c) { return c & 0xFF; }
constexpr unsigned GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr unsigned GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

struct CPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const CPoint& a, const CPoint& b) { return !(a == b); }
};

struct CSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
    friend bool operator!=(const CSize& a, const CSize& b) { return !(a == b); }
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // Width and Height go negative when right lies left of left or bottom above top; nothing here
    // normalises them.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // A zero or negative extent counts as empty, so {0, 0, 5, 0} is empty.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const CRect& a, const CRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const CRect& a, const CRect& b) { return !(a == b); }
};

// Scroll bars and scroll requests.
constexpr int SB_HORZ = 0;
// The bar argument of the scroll calls on CWnd and IWindowPort.
constexpr int SB_VERT = 1;
// The LEFT and UP names share one value, as do RIGHT and DOWN, PAGELEFT and PAGEUP, LEFT and TOP,
// RIGHT and BOTTOM. A handler can tell them apart only by which scroll handler was called,
// OnHScroll or OnVScroll.
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;

// Size event types.
constexpr UINT SIZE_RESTORED = 0;
// The type argument of CWnd::OnSize.
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// System metrics the views ask for.
constexpr int SM_CXVSCROLL = 2;
// Indexes for CWnd::GetSystemMetrics, which returns 0 while no port is attached.
constexpr int SM_CYHSCROLL = 3;

// Virtual-key codes.
constexpr UINT VK_BACK = 0x08;
// The key argument of CWnd::OnKeyDown.
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F5 = 0x74;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_F8 = 0x77;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_PROCESSKEY = 0xE5;  // a key the input method takes
constexpr UINT VK_PACKET = 0xE7;      // a typed character whose key has no code of its own

// Window placement flags.
constexpr UINT SWP_NOREDRAW = 0x0008;
// Placement flags are single bits and may be combined with |.
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Message box styles and answers.
constexpr UINT MB_OK = 0x00000000;
// Button styles fill the low four bits and icons the next four, so one of each can be combined.
// For example, MB_YESNO | MB_ICONWARNING is 0x34, which gives 4 under MB_TYPEMASK and 0x30 under
// MB_ICONMASK.
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONSTOP = MB_ICONERROR;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;

// The answers a message box returns, one for each button that the style shows.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Application message numbers.
constexpr UINT WM_APP = 0x8000;
