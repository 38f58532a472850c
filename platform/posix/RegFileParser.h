// The registry file as a list of lines: parsing, editing one value, writing it back. Lines
// the editor does not change are written back byte for byte, so Serialize(Parse(x)) == x for
// any text file x.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace regfile {

enum class DataType { Dword, String, Other };

struct Data {
    DataType type = DataType::Other;
    std::uint32_t number = 0;
    std::string text;
    friend bool operator==(const Data& a, const Data& b) {
        return a.type == b.type && a.number == b.number && a.text == b.text;
    }
};

enum class LineKind {
    Header,
    Blank,
    Comment,
    Key,
    BadKey,  // starts with "[" but names no key of ours: the values below it are not read
    Value,   // a value of the key line above it, possibly spanning continuation lines
    Unparsed,
};

struct Line {
    LineKind kind = LineKind::Unparsed;
    std::string raw;  // the bytes of the line(s) with their line ends
    HKEY_ROOT root = HKEY_LOCAL_MACHINE;  // Key
    std::string path;                     // Key: as spelled in the file
    std::string name;                     // Value: unescaped, as spelled in the file
    Data data;                            // Value
};

struct Document {
    bool text = true;  // false: holds NUL bytes or lacks the first line; nothing is read from it
    std::vector<Line> lines;
};

Document Parse(std::string_view bytes);
std::string Serialize(const Document& doc);

// Changes the value that reads as (root, path, name) in place, or adds it to the last section
// of that key, or appends the key. Starts an empty document with a first line. False (and the
// document unchanged) for a document that is not text, an invalid path, name or string, or
// DataType::Other.
bool SetValue(Document& doc, HKEY_ROOT root, std::string_view path, std::string_view name, const Data& data);

// Folds ASCII letters to lower case, leaving the trail bytes of code page 932 characters alone.
std::string FoldCase(std::string_view s);
// Empty (the root itself) or components separated by single backslashes, none empty, with no
// NUL, CR or LF.
bool IsValidKeyPath(std::string_view path);
// Holds no NUL, CR or LF.
bool IsStorableText(std::string_view s);

// The values of one or more documents as read: later definitions win.
class ValueView {
public:
    void Add(const Document& doc);
    const Data* Find(HKEY_ROOT root, std::string_view path, std::string_view name) const;
    bool HasKey(HKEY_ROOT root, std::string_view path) const;
    friend bool operator==(const ValueView& a, const ValueView& b) { return a.m_keys == b.m_keys; }

private:
    std::map<std::string, std::map<std::string, Data>> m_keys;  // root letter + folded path
};

}  // namespace regfile
