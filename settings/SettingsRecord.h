// The settings of one terminal instance, one member per value of its settings key. The
// application object holds the record; the terminal view works on a copy and hands it back
// when it is destroyed. Each value's name, default and rules are declared once, in the table
// of app/SettingsTable.cpp.
#pragma once

#include "platform/Types.h"

// The largest numbers the program can use. Larger stored values are brought down to them
// when the store is read, and the buffer dialog offers no more.
// Window positions: the window system's 16-bit coordinates.
constexpr int kMaxWindowPosition = 32767;
// Client area: larger than any screen, and the window's pixel buffer still fits in memory.
constexpr int kMaxClientSize = 8192;
// Font size in points: the cell times the column and line counts below stays far inside int.
constexpr int kMaxFontSize = 72;
// Columns of the scrollable area and lines kept (about 100 MB of text at most).
constexpr int kMaxColumns = 100000;
constexpr int kMaxLines = 1000000;
constexpr int kMaxPort = 65535;
// Serial line settings as the store keeps them (see SerialSettingsFromStore).
constexpr int kMaxFlowControl = 2;
constexpr int kMaxModemLineBits = 3;

struct CSettingsRecord {
    // Every member at the default of its table row.
    CSettingsRecord();

    char m_szFontFace[64];       // FTYPE
    int m_nFontSize;             // FSIZE
    int m_nCharSet;              // FCSET
    COLORREF m_crText;           // FCOL
    COLORREF m_crBack;           // BKCOL
    int m_nWindowX;              // SX
    int m_nWindowY;              // SY
    int m_nClientWidth;          // W
    int m_nClientHeight;         // H
    int m_nColumns;              // BFXSZ
    int m_nMaxLines;             // BFYSZ
    int m_nHistoryMax;           // RSVNUM
    char m_szIPAddress[64];      // IPADR
    int m_nPort;                 // PORT
    char m_szTcIPAddress[64];    // tc_ipaddr
    int m_nTcChannel;            // tc_ch
    int m_nTcPort;               // tc_port
    int m_nLoad;                 // LOAD
    int m_bKeepAlive;            // KeepAlive
    int m_nKeepAliveInterval;    // KeepAliveInterval
    int m_bEscapeSequences;      // ESCSEQ
    int m_bLogRaw;               // LOGRAW
    int m_nAutoConnect;          // AUTOCONN: 1 waits for the board after a close instead of asking
    int m_nTimeView;             // TSVIEW: the time gutter (TimeView)
    int m_nTimeLog;              // TSLOG: the time before each log line (0 none, 1 absolute, 2 relative)
    int m_nLogHeader;            // LOGHEAD: 1 writes a header line at each log start
    // The serial device; empty: the TCP address above. A by-id path may be long.
    char m_szSerialDevice[256];  // SERDEV
    int m_nBaud;                 // BAUD
    char m_szSerialFormat[64];   // SERFMT
    int m_nFlowControl;          // FLOW
    int m_nModemLines;           // DTRRTS
    int m_nPastePace;            // PASTEPACE: 0 at once, 1 ask for more than one line, 2 a line at a time
    int m_nPasteDelay;           // PASTEDLY: ms between lines; 0 waits for the echo
    int m_nPasteLineEnds;        // PASTECR: 0 as they are, 1 CR for each LF or CR LF
    // ATTN1 .. ATTN8: the patterns of lines that call for attention (empty: none), ATTNRE
    // the rows that are regular expressions (bit 0 for ATTN1), ATTNCOL their colour.
    char m_szAttention1[64];
    char m_szAttention2[64];
    char m_szAttention3[64];
    char m_szAttention4[64];
    char m_szAttention5[64];
    char m_szAttention6[64];
    char m_szAttention7[64];
    char m_szAttention8[64];
    int m_nAttentionRegex;       // ATTNRE
    COLORREF m_crAttention;      // ATTNCOL

    // The attention patterns' members in row order.
    char* AttentionPattern(int row);
    const char* AttentionPattern(int row) const { return const_cast<CSettingsRecord*>(this)->AttentionPattern(row); }
};

// The paste settings' values.
constexpr int kPastePaceAtOnce = 0;
constexpr int kPastePaceAsk = 1;
constexpr int kPastePaceAlways = 2;
constexpr int kMaxPasteDelay = 60000;
