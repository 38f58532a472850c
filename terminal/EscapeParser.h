// The bytes that follow an ESC, up to where the sequence ends: an escape sequence, a control
// sequence (CSI) with its numbers, or a control string (OSC, DCS, SOS, PM, APC) up to its
// terminator. Its state lasts from one write to the next, so a sequence split across reads
// stays whole. Text and the control bytes outside a sequence are the screen buffer's.
//
// Why not the parser layer of the terminal library the distribution offers (libvterm 0.1.4):
// fed `ESC [` with 17 or more numbers it crashes, and a board's output is not to be trusted
// that far; guarding it would need a scan of every sequence before it, which is this parser.
// It is also several times slower (docs/ARCHITECTURE.md has the figures).
#pragma once

#include <cstdint>

class CEscapeParser {
public:
    // What a byte fed inside a sequence did.
    enum class EStep : std::uint8_t {
        Pending,    // the sequence goes on
        Csi,        // a control sequence ended: Final() and the numbers describe it
        Ignored,    // a sequence nothing acts on ended, or was cut short by CAN or SUB
        Execute,    // a control byte inside the sequence: it acts as outside, the sequence goes on
        Reprocess,  // the sequence was broken off before this byte, which starts afresh
    };
    static constexpr int kMaxParams = 16;    // more numbers are read and dropped
    static constexpr int kMaxValue = 65535;  // larger numbers are taken as this

    // Inside a sequence: the next byte is to be fed.
    bool Busy() const { return m_state != EState::Ground; }
    // An ESC outside a sequence.
    void Start() { m_state = EState::Escape; }
    // Feeds bytes from bytes[at] on until the sequence ends or does something, and moves
    // `at` past the bytes taken (a byte to reprocess is not taken).
    EStep Feed(const char* bytes, int& at, int length);
    void Reset() { m_state = EState::Ground; }

    // The control sequence that ended last.
    char Final() const { return m_chFinal; }
    // A private marker (such as "?") or intermediate bytes: a sequence of another family.
    bool IsPrivate() const { return m_bPrivate; }
    int ParamCount() const { return m_nParams; }
    // Number `index`, or `fallback` when it was left out.
    int Param(int index, int fallback) const {
        return index < m_nParams && m_params[index] >= 0 ? m_params[index] : fallback;
    }
    // Number `index` as a count: 1 when it was left out or is 0.
    int Count(int index) const { return Param(index, 0) > 0 ? Param(index, 0) : 1; }
    // Number `index` is followed by a sub-parameter (a colon, not a semicolon).
    bool HasSubParam(int index) const { return index < m_nParams && (m_subParams >> index & 1u) != 0; }

private:
    enum class EState : std::uint8_t {
        Ground,
        Escape,              // after ESC
        EscapeIntermediate,  // after ESC and bytes 0x20-0x2F
        Csi,                 // after ESC [: a private marker, numbers and separators
        CsiIntermediate,     // bytes 0x20-0x2F after the numbers
        CsiIgnore,           // a malformed control sequence, read up to its final byte
        String,              // a control string
        StringEscape,        // ESC inside a control string: a terminator if "\" follows
    };
    EStep FeedByte(unsigned char b);
    EStep InEscape(unsigned char b);
    EStep InCsi(unsigned char b);
    EStep InString(unsigned char b);
    void StartCsi();
    EStep EndCsi(unsigned char final);
    void NextParam(bool sub);

    EState m_state = EState::Ground;
    char m_chFinal = 0;
    bool m_bPrivate = false;
    bool m_bParamStarted = false;  // a digit or separator was read for the current number
    int m_nParams = 0;
    std::uint32_t m_subParams = 0;
    int m_params[kMaxParams] = {};  // -1: left out
};
