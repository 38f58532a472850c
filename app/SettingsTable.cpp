/*
 * Builds the instance-settings table once and derives the record's defaults, the reading of the
 * key and the values to write from it. Each row's member is a variant of pointers to members, and
 * std::visit with an overloaded Visitor picks the int, COLORREF or char-array branch, so one loop
 * serves every kind. ReadSettings checks each number read against its row's bound, falling back to
 * what the member held before, and SettingsToWrite filters rows by network mode and write rule.
 * The record's constructor depends on InstanceSettings, whose table is built on its first call.
 */
#include "app/SettingsTable.h"

#include <cstdio>
#include <cstring>

namespace {

using R = CSettingsRecord;

// The default is kept as its 32-bit pattern, so a negative default comes back unchanged through
// the int cast in SetDefault; such a row has no bound and is always written.
CSetting Number(const char* name, int R::*member, int def) { return CSetting{name, member, static_cast<std::uint32_t>(def)}; }

CSetting Bounded(const char* name, int R::*member, int def, SettingBound bound, int lowest, int highest) {
    CSetting s = Number(name, member, def);
    s.bound = bound;
    s.lowest = lowest;
    s.highest = highest;
    return s;
}

// A choice 0..highest, 0 by default, written only when it is not 0.
CSetting Optional(const char* name, int R::*member, int highest) {
    CSetting s = Bounded(name, member, 0, SettingBound::Range, 0, highest);
    s.write = SettingWrite::WhenChanged;
    return s;
}

// A colour row keeps its default in number as it is; ReadSettings applies no bound to it.
CSetting Colour(const char* name, COLORREF R::*member, COLORREF def) { return CSetting{name, member, def}; }

// A template so that rows for both the 64-byte and the 256-byte members can be made; the default
// is a pointer to the literal given.
template <typename Member>
CSetting Text(const char* name, Member member, const char* def) {
    return CSetting{name, member, 0, def};
}

// Takes the row by value, lets the lambda change its flags and returns the copy, so a row can be
// adjusted where the table lists it.
template <typename Change>
CSetting With(CSetting s, Change change) {
    change(s);
    return s;
}

// The settings of the instance key, in the order of the key.
std::vector<CSetting> MakeInstanceSettings() {
    // Rows marked this way are skipped in board mode by ReadSettings and SettingsToWrite.
    auto network = [](CSetting& s) { s.networkOnly = true; };
    auto whenChanged = [](CSetting& s) { s.write = SettingWrite::WhenChanged; };
    // FTYPE is written as "Terminal" when the face is empty; LOAD is read but never written;
    // RSVNUM below 1 falls back to what the member held.
    return {
        With(Text("FTYPE", &R::m_szFontFace, "Terminal"), [](CSetting& s) { s.emptyAsDefault = true; }),
        Bounded("FSIZE", &R::m_nFontSize, 10, SettingBound::Clamp, 1, kMaxFontSize),
        Number("FCSET", &R::m_nCharSet, 1),
        Colour("FCOL", &R::m_crText, 0x000000),
        Colour("BKCOL", &R::m_crBack, 0xFFFFFF),
        Bounded("SX", &R::m_nWindowX, 0, SettingBound::Clamp, 0, kMaxWindowPosition),
        Bounded("SY", &R::m_nWindowY, 0, SettingBound::Clamp, 0, kMaxWindowPosition),
        Bounded("W", &R::m_nClientWidth, 480, SettingBound::Clamp, 1, kMaxClientSize),
        Bounded("H", &R::m_nClientHeight, 520, SettingBound::Clamp, 1, kMaxClientSize),
        Bounded("BFXSZ", &R::m_nColumns, 100, SettingBound::Clamp, 1, kMaxColumns),
        Bounded("BFYSZ", &R::m_nMaxLines, 500, SettingBound::Clamp, 1, kMaxLines),
        Bounded("RSVNUM", &R::m_nHistoryMax, 5, SettingBound::Clamp, 1, INT_MAX),
        With(Text("IPADR", &R::m_szIPAddress, "192.168.0.205"), network),
        // A number that is no TCP port is as good as none.
        With(Bounded("PORT", &R::m_nPort, 30023, SettingBound::Range, 1, kMaxPort), network),
        Text("tc_ipaddr", &R::m_szTcIPAddress, "0.0.0.0"),
        Number("tc_ch", &R::m_nTcChannel, 1),
        Number("tc_port", &R::m_nTcPort, 30022),
        With(Number("LOAD", &R::m_nLoad, 0), [](CSetting& s) { s.write = SettingWrite::Never; }),
        Number("KeepAlive", &R::m_bKeepAlive, 1),
        Number("KeepAliveInterval", &R::m_nKeepAliveInterval, 1000),
        With(Number("ESCSEQ", &R::m_bEscapeSequences, 1), whenChanged),
        With(Number("LOGRAW", &R::m_bLogRaw, 0), whenChanged),
        // Written only when used, so that the stores of instances that never did stay as
        // they were; a number out of range is as good as none.
        Optional("AUTOCONN", &R::m_nAutoConnect, 1),
        Optional("TSVIEW", &R::m_nTimeView, 3),
        Optional("TSLOG", &R::m_nTimeLog, 2),
        Optional("LOGHEAD", &R::m_nLogHeader, 1),
        // The serial line: a store that never chose one keeps none of these.
        With(Text("SERDEV", &R::m_szSerialDevice, ""), whenChanged),
        With(Bounded("BAUD", &R::m_nBaud, 115200, SettingBound::Range, 1, INT_MAX), whenChanged),
        With(Text("SERFMT", &R::m_szSerialFormat, "8N1"), whenChanged),
        With(Bounded("FLOW", &R::m_nFlowControl, 0, SettingBound::Range, 0, kMaxFlowControl), whenChanged),
        With(Bounded("DTRRTS", &R::m_nModemLines, 3, SettingBound::Range, 0, kMaxModemLineBits), whenChanged),
        // Newer values: a store that never used their feature stays as it was.
        With(Bounded("PASTEPACE", &R::m_nPastePace, kPastePaceAsk, SettingBound::Range, kPastePaceAtOnce, kPastePaceAlways), whenChanged),
        With(Bounded("PASTEDLY", &R::m_nPasteDelay, 0, SettingBound::Range, 0, kMaxPasteDelay), whenChanged),
        With(Bounded("PASTECR", &R::m_nPasteLineEnds, 0, SettingBound::Range, 0, 1), whenChanged),
        With(Text("ATTN1", &R::m_szAttention1, ""), whenChanged),
        With(Text("ATTN2", &R::m_szAttention2, ""), whenChanged),
        With(Text("ATTN3", &R::m_szAttention3, ""), whenChanged),
        With(Text("ATTN4", &R::m_szAttention4, ""), whenChanged),
        With(Text("ATTN5", &R::m_szAttention5, ""), whenChanged),
        With(Text("ATTN6", &R::m_szAttention6, ""), whenChanged),
        With(Text("ATTN7", &R::m_szAttention7, ""), whenChanged),
        With(Text("ATTN8", &R::m_szAttention8, ""), whenChanged),
        With(Number("ATTNRE", &R::m_nAttentionRegex, 0), whenChanged),
        With(Colour("ATTNCOL", &R::m_crAttention, RGB(220, 0, 0)), whenChanged),
    };
}

// Overloaded lambdas for std::visit.
template <typename... F>
struct Visitor : F... {
    using F::operator()...;
};
// Deduction guide, so Visitor{lambda, lambda, lambda} deduces its bases from the lambdas given.
template <typename... F>
Visitor(F...) -> Visitor<F...>;

// For FSIZE, Clamp 1..72: a stored 0 gives the value held before the read (10, or 9 for English),
// and 100 gives 72. For PORT, Range 1..65535: 70000 gives the value held before.
int IntoRange(const CSetting& s, int value, int before) {
    switch (s.bound) {
    case SettingBound::None: return value;
    case SettingBound::Clamp: return value < s.lowest ? before : value > s.highest ? s.highest : value;
    case SettingBound::Range: return value < s.lowest || value > s.highest ? before : value;
    }
    // Reached only for a bound outside the three listed; the value is then kept as read.
    return value;
}

}  // namespace

// Each member is set from its row, so the table's defaults are the ones the record starts with.
CSettingsRecord::CSettingsRecord() {
    for (const CSetting& s : InstanceSettings()) s.SetDefault(*this);
}

// Row 0 gives ATTN1 and row 7 gives ATTN8; the caller keeps row within 0..7.
char* CSettingsRecord::AttentionPattern(int row) {
    char* const rows[] = {m_szAttention1, m_szAttention2, m_szAttention3, m_szAttention4,
                          m_szAttention5, m_szAttention6, m_szAttention7, m_szAttention8};
    return rows[row];
}

// A function-local static: built once on the first call, and the same vector is returned every
// time after.
const std::vector<CSetting>& InstanceSettings() {
    static const std::vector<CSetting> table = MakeInstanceSettings();
    return table;
}

void CSetting::SetDefault(CSettingsRecord& record) const {
    // The int and COLORREF branches are not templates and are chosen over the generic one; the
    // generic one is used only for the text arrays, where snprintf cuts the default to the array's
    // size and always ends it with a null.
    std::visit(Visitor{[&](int R::*m) { record.*m = static_cast<int>(number); },
                       [&](COLORREF R::*m) { record.*m = number; },
                       [&](auto R::*m) { std::snprintf(record.*m, sizeof(record.*m), "%s", text); }},
               member);
}

bool CSetting::IsDefault(const CSettingsRecord& record) const {
    // An int is compared as the same 32-bit pattern as its stored default, so a default of -1
    // matches 0xFFFFFFFF in number.
    return std::visit(Visitor{[&](int R::*m) { return static_cast<std::uint32_t>(record.*m) == number; },
                              [&](COLORREF R::*m) { return record.*m == number; },
                              [&](auto R::*m) { return std::strcmp(record.*m, text) == 0; }},
                      member);
}

void ReadSettings(const CRegistry& registry, HKEY_ROOT root, const std::string& key, bool network,
                  const std::vector<CSetting>& table, CSettingsRecord& record) {
    for (const CSetting& s : table) {
        // In board mode the network-only rows are skipped, so the board's address set before the
        // read stays.
        if (s.networkOnly && !network) continue;
        std::visit(Visitor{[&](int R::*m) {
                               // The value held before the read is kept so that IntoRange can fall
                               // back to it when the stored number is out of range.
                               const int before = record.*m;
                               registry.QueryDword(root, key, s.name, record.*m);
                               record.*m = IntoRange(s, record.*m, before);
                           },
                           [&](COLORREF R::*m) {
                               // A colour is read into a local and assigned only when the read
                               // succeeds; no bound applies.
                               int value = 0;
                               if (registry.QueryDword(root, key, s.name, value)) record.*m = static_cast<COLORREF>(value);
                           },
                           [&](auto R::*m) { registry.QueryString(root, key, s.name, record.*m, sizeof(record.*m)); }},
                   s.member);
    }
}

std::vector<RegValue> SettingsToWrite(const CSettingsRecord& record, bool network, const std::vector<CSetting>& table,
                                      const SettingStored& stored) {
    std::vector<RegValue> values;
    for (const CSetting& s : table) {
        // Rows marked Never, and network-only rows in board mode, are never written.
        if ((s.networkOnly && !network) || s.write == SettingWrite::Never) continue;
        // ESCSEQ with default 1: when the record holds 1 and the key has no ESCSEQ, it is skipped;
        // when the key holds 0 and the record is back at 1, 1 is written over it. An empty stored
        // counts as the key holding none.
        if (s.write == SettingWrite::WhenChanged && s.IsDefault(record) && !(stored && stored(s.name))) continue;
        values.push_back(std::visit(
            Visitor{[&](int R::*m) { return RegValue::Dword(s.name, static_cast<std::uint32_t>(record.*m)); },
                    [&](COLORREF R::*m) { return RegValue::Dword(s.name, record.*m); },
                    [&](auto R::*m) {
                        const char* value = record.*m;
                        // Only rows marked emptyAsDefault turn an empty text into the row's
                        // default; other rows write the empty text.
                        return RegValue::String(s.name, value[0] == '\0' && s.emptyAsDefault ? s.text : value);
                    }},
            s.member));
    }
    return values;
}
