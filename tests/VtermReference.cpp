/*
 * Wraps a libvterm terminal and its screen layer so that a test can feed it bytes and read the
 * screen back. The constructor hooks three callbacks that write into this object: property changes
 * set the alternate-screen and cursor flags, lines pushed off the top are kept as text, and the
 * bytes the terminal answers with collect until TakeReplies. Reads go through
 * vterm_screen_get_cell and the shared helpers that turn a cell into UTF-8 text and a colour into
 * one int, so Row, Screen, ScreenText and ScrolledOff all read text the same way.
 */
#include "VtermReference.h"

#include <cstdio>
#include <vterm.h>

namespace {

// Encodes one code point as 1 to 4 UTF-8 bytes; U+2500, the box line, takes the three-byte branch:
// 0xE2 0x94 0x80.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The right half of a wide character.
bool IsContinuation(const VTermScreenCell& cell) { return cell.chars[0] == static_cast<uint32_t>(-1); }

// Appends each code point of the cell, base character first and then combining ones, stopping at
// the first 0 or at the cell's limit; a blank cell gives an empty string.
std::string CellText(const VTermScreenCell& cell) {
    std::string text;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) AppendUtf8(text, cell.chars[i]);
    return text;
}

// The default check comes first, so a default colour never reads as an index. Direct colours keep
// their bytes under the kDirectColour bit: red 255, green 128, blue 0 gives 0x1FF8000.
int Colour(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return VtermReference::kDefaultColour;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return VtermReference::kDirectColour | (colour.rgb.red << 16) | (colour.rgb.green << 8) | colour.rgb.blue;
}

// The text of a row of cells, trailing blanks dropped.
std::string RowText(const VTermScreenCell* cells, int cols) {
    std::string text;
    for (int col = 0; col < cols; ++col) {
        // The right half of a wide character is skipped, so the character counts once; an empty
        // cell reads as a space, and only the spaces at the end are cut off. An all-blank row
        // gives npos + 1 = 0 and so an empty string.
        if (IsContinuation(cells[col])) continue;
        const std::string cell = CellText(cells[col]);
        text += cell.empty() ? " " : cell;
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

// The user pointer is this object, registered in the constructor; each callback returns 1 so
// libvterm takes the event as handled.
struct VtermReference::Callbacks {
    static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<VtermReference*>(user);
        if (prop == VTERM_PROP_ALTSCREEN) self->m_bAltScreen = value->boolean != 0;
        if (prop == VTERM_PROP_CURSORVISIBLE) self->m_bCursorVisible = value->boolean != 0;
        return 1;
    }
    static int PushLine(int cols, const VTermScreenCell* cells, void* user) {
        static_cast<VtermReference*>(user)->m_scrolledOff.push_back(RowText(cells, cols));
        return 1;
    }
    // Collects what the terminal sends back (answers to queries) until TakeReplies empties it.
    static void Output(const char* bytes, size_t length, void* user) {
        static_cast<VtermReference*>(user)->m_strReplies.append(bytes, length);
    }
};

bool VtermReference::Cell::operator==(const Cell& other) const {
    return text == other.text && width == other.width && bold == other.bold && underline == other.underline &&
           italic == other.italic && blink == other.blink && inverse == other.inverse && strike == other.strike &&
           fg == other.fg && bg == other.bg;
}

std::string VtermReference::Cell::Describe() const {
    std::string out = "'" + text + "'";
    if (width != 1) out += " width=" + std::to_string(width);
    // Each attribute that is set adds its name in this order, so the text is stable for failure
    // messages.
    for (const auto& [on, name] : {std::pair{bold, "bold"}, {underline, "underline"}, {italic, "italic"},
                                   {blink, "blink"}, {inverse, "inverse"}, {strike, "strike"}})
        if (on) out += std::string(" ") + name;
    for (const auto& [colour, name] : {std::pair{fg, " fg="}, {bg, " bg="}}) {
        out += name;
        if (colour == kDefaultColour)
            out += "default";
        else if (colour & kDirectColour) {
            // Eight bytes: '#', six hex digits and the terminating NUL; a direct colour 0x1FF8000
            // prints as "#ff8000".
            char rgb[8];
            std::snprintf(rgb, sizeof rgb, "#%06x", colour & 0xFFFFFF);
            out += rgb;
        }
        else
            out += std::to_string(colour);
    }
    return out;
}

VtermReference::VtermReference(int rows, int cols) : m_nRows(rows), m_nCols(cols) {
    // One static table serves every instance, since the user pointer tells them apart; its
    // positions follow the order of VTermScreenCallbacks' fields.
    static const VTermScreenCallbacks screenCallbacks = {
        nullptr, nullptr, nullptr, &Callbacks::SetTermProp, nullptr, nullptr, &Callbacks::PushLine, nullptr,
    };
    m_pVterm = vterm_new(rows, cols);
    vterm_set_utf8(m_pVterm, 1);
    vterm_output_set_callback(m_pVterm, &Callbacks::Output, this);
    m_pScreen = vterm_obtain_screen(m_pVterm);
    vterm_screen_set_callbacks(m_pScreen, &screenCallbacks, this);
    // With the alternate screen enabled, modes such as ?1049 switch screens, and AltScreen follows
    // them through SetTermProp.
    vterm_screen_enable_altscreen(m_pScreen, 1);
    vterm_screen_reset(m_pScreen, 1);
}

VtermReference::~VtermReference() { vterm_free(m_pVterm); }

void VtermReference::Feed(std::string_view bytes) {
    vterm_input_write(m_pVterm, bytes.data(), bytes.size());
    // Pending damage is flushed after each write, so nothing stays queued between feeds.
    vterm_screen_flush_damage(m_pScreen);
}

std::string VtermReference::Row(int row, int fromCol) const {
    // Reads only the columns from fromCol on; fromCol must lie in 0..m_nCols for the vector's size
    // to be valid.
    std::vector<VTermScreenCell> cells(static_cast<size_t>(m_nCols - fromCol));
    for (int col = fromCol; col < m_nCols; ++col)
        vterm_screen_get_cell(m_pScreen, VTermPos{row, col}, &cells[static_cast<size_t>(col - fromCol)]);
    return RowText(cells.data(), m_nCols - fromCol);
}

std::vector<std::string> VtermReference::Screen() const {
    std::vector<std::string> rows;
    for (int row = 0; row < m_nRows; ++row) rows.push_back(Row(row));
    return rows;
}

std::string VtermReference::ScreenText() const {
    std::string text;
    // A newline goes before every row but the first: 24 rows give 23 newlines, and blank rows at
    // the end are kept.
    for (int row = 0; row < m_nRows; ++row) text += (row ? "\n" : "") + Row(row);
    return text;
}

VtermReference::Cell VtermReference::CellAt(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(m_pScreen, VTermPos{row, col}, &cell);
    Cell out;
    // A continuation cell keeps an empty text but still reports its width and attributes.
    if (!IsContinuation(cell)) out.text = CellText(cell);
    out.width = cell.width;
    out.bold = cell.attrs.bold;
    out.underline = cell.attrs.underline != VTERM_UNDERLINE_OFF;
    out.italic = cell.attrs.italic;
    out.blink = cell.attrs.blink;
    out.inverse = cell.attrs.reverse;
    out.strike = cell.attrs.strike;
    out.fg = Colour(cell.fg, true);
    out.bg = Colour(cell.bg, false);
    return out;
}

VtermReference::Position VtermReference::Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(m_pVterm), &pos);
    return {pos.row, pos.col};
}

std::string VtermReference::TakeReplies() {
    std::string replies;
    // The swap hands over what has collected and leaves the buffer empty for the next call.
    replies.swap(m_strReplies);
    return replies;
}
