// The settings of one terminal instance, one member per value of its settings key, with
// their defaults. The application object holds the record; the terminal view works on a
// copy and hands it back when it is destroyed.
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

struct CSettingsRecord {
    char m_szFontFace[64] = "Terminal";       // FTYPE
    int m_nFontSize = 10;                      // FSIZE
    int m_nCharSet = 1;                        // FCSET
    COLORREF m_crText = 0x000000;              // FCOL
    COLORREF m_crBack = 0xFFFFFF;              // BKCOL
    int m_nWindowX = 0;                        // SX
    int m_nWindowY = 0;                        // SY
    int m_nClientWidth = 480;                  // W
    int m_nClientHeight = 520;                 // H
    int m_nColumns = 100;                      // BFXSZ
    int m_nMaxLines = 500;                     // BFYSZ
    int m_nHistoryMax = 5;                     // RSVNUM
    char m_szIPAddress[64] = "192.168.0.205";  // IPADR
    int m_nPort = 30023;                       // PORT
    char m_szTcIPAddress[64] = "0.0.0.0";      // tc_ipaddr
    int m_nTcChannel = 1;                      // tc_ch
    int m_nTcPort = 30022;                     // tc_port
    int m_nLoad = 0;                           // LOAD
    int m_bKeepAlive = 1;                      // KeepAlive
    int m_nKeepAliveInterval = 1000;           // KeepAliveInterval
    int m_bEscapeSequences = 1;                // ESCSEQ
    int m_bLogRaw = 0;                         // LOGRAW
};
