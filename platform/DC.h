// A device context for painting one window: the background fill, colours, the window
// origin (document point shown at the client's top-left corner) and text on the cell grid.
#pragma once

#include "platform/Font.h"
#include "platform/Types.h"

class CDC {
public:
    virtual ~CDC() = default;

    // The area that needs painting, in logical coordinates (after the window origin).
    virtual CRect GetClipBox() const = 0;
    virtual void SetWindowOrg(CPoint origin) = 0;

    virtual void FillSolidRect(const CRect& rect, COLORREF colour) = 0;
    virtual COLORREF SetBkColor(COLORREF colour) = 0;
    virtual COLORREF SetTextColor(COLORREF colour) = 0;
    virtual const IFont* SelectFont(const IFont* font) = 0;
    // How the text drawn next looks besides its colours; none until set.
    enum : unsigned { kTextBold = 1, kTextItalic = 2, kTextUnderline = 4 };
    virtual void SetTextAttributes(unsigned attributes) = 0;

    // Draws code page 932 bytes at logical point (x, y) on the character grid: each
    // single-byte character takes one cell of cellWidth pixels, a double-byte character
    // two cells, and a tab reaches the next multiple of tabStop pixels counted from
    // tabOrigin. The cells are filled with the background colour (opaque drawing).
    virtual void TextOutCells(int x, int y, const char* text, int length, int cellWidth,
                              int tabStop, int tabOrigin) = 0;
};

// A solid brush: the colour a background is filled with.
struct CBrush {
    COLORREF m_crColor = 0;
    bool m_bCreated = false;
    void CreateSolidBrush(COLORREF colour) {
        m_crColor = colour;
        m_bCreated = true;
    }
    void DeleteObject() { m_bCreated = false; }
};
