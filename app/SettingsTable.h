// The instance settings as one table: each row names a value of the instance key, the
// member of the settings record that holds it, its default, the rule that brings a number
// read into range, and when it is written. Reading and writing the key, and the record's
// defaults, all follow the table, so a new setting is a member of the record and a row.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "settings/SettingsRecord.h"
#include "platform/Registry.h"

using CSettingText = char[64];
using CSettingPath = char[256];

// The member a row fills; its type is the value's kind: a number (REG_DWORD) or a text
// (REG_SZ, code page 932) of up to 63 or, for a path, 255 bytes.
using CSettingMember = std::variant<int CSettingsRecord::*, COLORREF CSettingsRecord::*, CSettingText CSettingsRecord::*,
                                    CSettingPath CSettingsRecord::*>;

// How a number read is brought into range. The value it falls back to is the one the
// member held before the read: its default (for FSIZE, the language's).
enum class SettingBound {
    None,
    Clamp,  // below the lowest: the default; above the highest: the highest
    Range,  // outside lowest..highest: the default
};

enum class SettingWrite {
    Always,
    // When it differs from its default, or the store holds it: a store that never used it
    // stays as it was, and a value set back to its default replaces the one stored.
    WhenChanged,
    Never,
};

struct CSetting {
    const char* name;
    CSettingMember member;
    std::uint32_t number = 0;    // default of a number, as stored
    const char* text = nullptr;  // default of a text
    SettingBound bound = SettingBound::None;
    int lowest = INT_MIN;
    int highest = INT_MAX;
    SettingWrite write = SettingWrite::Always;
    bool networkOnly = false;    // read and written in network mode only (board mode takes the board's)
    bool emptyAsDefault = false; // an empty text is written as the default

    bool IsText() const {
        return std::holds_alternative<CSettingText CSettingsRecord::*>(member) ||
               std::holds_alternative<CSettingPath CSettingsRecord::*>(member);
    }
    void SetDefault(CSettingsRecord& record) const;
    bool IsDefault(const CSettingsRecord& record) const;
};

// The rows of the instance key, in the order they are read and written.
const std::vector<CSetting>& InstanceSettings();

// Reads each row's value that is present into the record and applies its bound; values
// missing, of another type or too long leave the member as it was.
void ReadSettings(const CRegistry& registry, HKEY_ROOT root, const std::string& key, bool network,
                  const std::vector<CSetting>& table, CSettingsRecord& record);
// Whether the store holds a value of the key, by name.
using SettingStored = std::function<bool(const std::string& name)>;

// The values to write, in table order; `stored` tells for the rows written when changed
// (none is held when it is empty).
std::vector<RegValue> SettingsToWrite(const CSettingsRecord& record, bool network, const std::vector<CSetting>& table,
                                      const SettingStored& stored = nullptr);
