/*
 * Parses text in registry export format into lines that each keep their raw bytes, so Serialize
 * returns the input unchanged. Parse sorts each physical line into a kind, and hex data continued
 * over several lines is joined into its value line. SetValue edits the parsed lines in place,
 * either rewriting the last matching value line or inserting a new one. ValueView folds documents
 * into maps keyed by root and case-folded path. Names and paths compare without regard to ASCII
 * case, and FoldCase steps over two-byte characters.
 */
#include "platform/posix/RegFileParser.h"

#include <cstdio>

#include "platform/Cp932.h"

namespace regfile {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";

// '\r' counts as blank, so lines ending in CRLF trim the same as lines ending in LF.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The content of a physical line: without its line end and surrounding blanks.
std::string_view Content(std::string_view physical) {
    if (!physical.empty() && physical.back() == '\n') physical.remove_suffix(1);
    return Trim(physical);
}

bool IsHeader(std::string_view first) {
    // A leading UTF-8 byte order mark is skipped before the header is compared.
    if (first.substr(0, kBom.size()) == kBom) first.remove_prefix(kBom.size());
    first = Content(first);
    return EqualsNoCase(first, kHeader4) || EqualsNoCase(first, kHeader5);
}

// Reads the quoted text starting at s[pos]; pos ends past the closing quote. Escapes are
// byte-wise so that a 0x5C trail byte of a two-byte character reads back as itself.
bool ReadQuoted(std::string_view s, std::size_t& pos, std::string& out) {
    // Fails on a missing opening quote, a CR, an escape of anything but a backslash or quote, or a
    // missing closing quote. The text is appended to out, which is not cleared first.
    if (pos >= s.size() || s[pos] != '"') return false;
    ++pos;
    while (pos < s.size()) {
        const char c = s[pos++];
        if (c == '"') return true;
        if (c == '\r') return false;
        if (c == '\\') {
            if (pos >= s.size() || (s[pos] != '\\' && s[pos] != '"')) return false;
            out += s[pos++];
        } else {
            out += c;
        }
    }
    return false;
}

// The inverse of ReadQuoted: a"b becomes "a\"b".
std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

bool ParseRoot(std::string_view name, HKEY_ROOT& root) {
    if (EqualsNoCase(name, "HKEY_LOCAL_MACHINE") || EqualsNoCase(name, "HKLM")) {
        root = HKEY_LOCAL_MACHINE;
        return true;
    }
    if (EqualsNoCase(name, "HKEY_CURRENT_USER") || EqualsNoCase(name, "HKCU")) {
        root = HKEY_CURRENT_USER;
        return true;
    }
    return false;
}

LineKind ParseKey(std::string_view content, Line& line) {
    // The caller has already seen the '['. "[HKCU]" gives the root with an empty path, while
    // "[HKCU\]" is refused because its path is empty.
    if (content.size() < 2 || content.back() != ']') return LineKind::BadKey;
    const std::string_view inner = content.substr(1, content.size() - 2);
    const std::size_t slash = inner.find('\\');
    if (!ParseRoot(inner.substr(0, slash), line.root)) return LineKind::BadKey;
    if (slash != std::string_view::npos) {
        const std::string_view path = inner.substr(slash + 1);
        if (path.empty() || !IsValidKeyPath(path)) return LineKind::BadKey;
        line.path = std::string(path);
    }
    return LineKind::Key;
}

enum class DataParse { Bad, Complete, Continued };

// A list of hex bytes as in hex: data; a final backslash continues it on the next line.
DataParse ParseHexList(std::string_view list) {
    // Only the characters are checked. The bytes are neither paired nor stored.
    const bool continued = !list.empty() && list.back() == '\\';
    if (continued) list.remove_suffix(1);
    for (const char c : list) {
        if (HexValue(c) < 0 && c != ',' && c != ' ' && c != '\t') return DataParse::Bad;
    }
    return continued ? DataParse::Continued : DataParse::Complete;
}

DataParse ParseData(std::string_view s, Data& data) {
    if (!s.empty() && s.front() == '"') {
        std::size_t pos = 0;
        std::string text;
        if (!ReadQuoted(s, pos, text) || pos != s.size()) return DataParse::Bad;
        data = Data{DataType::String, 0, std::move(text)};
        return DataParse::Complete;
    }
    if (StartsWithNoCase(s, "dword:")) {
        const std::string_view digits = s.substr(6);
        // Exactly eight hex digits are required; each one shifts in four bits, so "0000001f" gives
        // 31.
        if (digits.size() != 8) return DataParse::Bad;
        std::uint32_t number = 0;
        for (const char c : digits) {
            const int v = HexValue(c);
            if (v < 0) return DataParse::Bad;
            number = number << 4 | static_cast<std::uint32_t>(v);
        }
        data = Data{DataType::Dword, number, {}};
        return DataParse::Complete;
    }
    // The "-" form and all hex forms leave the data at its default value.
    data = Data{};
    if (s == "-") return DataParse::Complete;
    if (!StartsWithNoCase(s, "hex")) return DataParse::Bad;
    std::size_t pos = 3;
    // An optional type in parentheses must be non-empty hex: "hex(7):" is accepted, "hex():" is
    // refused.
    if (pos < s.size() && s[pos] == '(') {
        const std::size_t close = s.find(')', pos);
        if (close == std::string_view::npos || close == pos + 1) return DataParse::Bad;
        for (std::size_t i = pos + 1; i < close; ++i) {
            if (HexValue(s[i]) < 0) return DataParse::Bad;
        }
        pos = close + 1;
    }
    if (pos >= s.size() || s[pos] != ':') return DataParse::Bad;
    return ParseHexList(s.substr(pos + 1));
}

// A value line: "name"=data or @=data.
DataParse ParseValue(std::string_view content, Line& line) {
    std::size_t pos = 0;
    std::string name;
    // content is never empty here, because empty lines are already Blank.
    if (content.front() == '@') {
        pos = 1;
    } else if (!ReadQuoted(content, pos, name)) {
        return DataParse::Bad;
    }
    const std::string_view rest = Trim(content.substr(pos));
    // Blanks are allowed on both sides of '='.
    if (rest.empty() || rest.front() != '=') return DataParse::Bad;
    line.name = std::move(name);
    return ParseData(Trim(rest.substr(1)), line.data);
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        // Each piece keeps its '\n', so joining the pieces gives back the input; only the last
        // piece may lack one.
        const std::size_t length = end == std::string_view::npos ? bytes.size() : end + 1;
        lines.push_back(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    return lines;
}

std::string LineEnd(const Document& doc) {
    // The line end is taken from the header line. lines must not be empty.
    const std::string& first = doc.lines.front().raw;
    return first.size() >= 2 && first.compare(first.size() - 2, 2, "\r\n") == 0 ? "\r\n" : "\n";
}

std::string FormatValue(std::string_view name, const Data& data) {
    std::string out = name.empty() ? std::string("@") : Quote(name);
    out += '=';
    if (data.type == DataType::Dword) {
        char digits[16];
        // Lowercase, eight digits, so ParseData reads the same number back.
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(data.number));
        out += "dword:";
        out += digits;
    } else {
        out += Quote(data.text);
    }
    return out;
}

Line MakeLine(LineKind kind, std::string raw) {
    Line line;
    line.kind = kind;
    line.raw = std::move(raw);
    return line;
}

// Inserts before `index`, first ending the line before it (a cut last line has no line end).
void InsertLine(Document& doc, std::size_t index, Line line, const std::string& eol) {
    std::string& previous = doc.lines[index - 1].raw;
    if (previous.empty() || previous.back() != '\n') previous += eol;
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
}

std::string KeyId(HKEY_ROOT root, std::string_view path) {
    // The prefix keeps the two roots apart, and the folded path makes lookups ignore ASCII case.
    return (root == HKEY_LOCAL_MACHINE ? "M" : "U") + FoldCase(path);
}

}  // namespace

std::string FoldCase(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A lead byte's trail byte is skipped so that it is never lowered as if it were a letter.
        if (IsLeadByte(static_cast<unsigned char>(out[i]))) {
            ++i;
        } else {
            out[i] = AsciiLower(out[i]);
        }
    }
    return out;
}

// NUL, CR and LF cannot be stored inside a single line.
bool IsStorableText(std::string_view s) { return s.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos; }

bool IsValidKeyPath(std::string_view path) {
    if (!IsStorableText(path)) return false;
    if (path.empty()) return true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('\\', start);
        // Rejects empty segments: a leading backslash, a doubled one, or a trailing one (start
        // reaches the end).
        if (end == start || start == path.size()) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

Document Parse(std::string_view bytes) {
    Document doc;
    if (bytes.empty()) return doc;
    const std::vector<std::string_view> physical = SplitLines(bytes);
    // A NUL anywhere or a missing header marks the data as not text and keeps no lines, so
    // SetValue refuses the document.
    if (bytes.find('\0') != std::string_view::npos || !IsHeader(physical.front())) {
        doc.text = false;
        return doc;
    }
    doc.lines.push_back(MakeLine(LineKind::Header, std::string(physical.front())));
    bool inKey = false;
    for (std::size_t i = 1; i < physical.size(); ++i) {
        const std::string_view content = Content(physical[i]);
        Line line = MakeLine(LineKind::Unparsed, std::string(physical[i]));
        if (content.empty()) {
            line.kind = LineKind::Blank;
        } else if (content.front() == ';') {
            line.kind = LineKind::Comment;
        } else if (content.front() == '[') {
            line.kind = ParseKey(content, line);
            // Values after a bad key line or before any key line stay Unparsed.
            inKey = line.kind == LineKind::Key;
        } else if (inKey) {
            DataParse result = ParseValue(content, line);
            std::size_t last = i;
            // A continued hex list takes in the following lines. A blank line or the end of input
            // makes it Bad; the first line then stays Unparsed, and the following lines are parsed
            // on their own.
            while (result == DataParse::Continued) {
                const std::string_view next = last + 1 < physical.size() ? Content(physical[last + 1]) : "";
                result = next.empty() ? DataParse::Bad : ParseHexList(next);
                ++last;
            }
            if (result == DataParse::Complete) {
                line.kind = LineKind::Value;
                for (std::size_t j = i + 1; j <= last; ++j) line.raw += physical[j];
                i = last;
            }
        }
        doc.lines.push_back(std::move(line));
    }
    return doc;
}

std::string Serialize(const Document& doc) {
    std::string out;
    for (const Line& line : doc.lines) out += line.raw;
    return out;
}

bool SetValue(Document& doc, HKEY_ROOT root, std::string_view path, std::string_view name, const Data& data) {
    // Refuses binary documents, data of type Other, invalid paths, and names or text containing
    // line breaks.
    if (!doc.text || data.type == DataType::Other || !IsValidKeyPath(path) || !IsStorableText(name) ||
        !IsStorableText(data.text)) {
        return false;
    }
    // An empty document gets a REGEDIT4 header with an LF line end.
    if (doc.lines.empty()) doc.lines.push_back(MakeLine(LineKind::Header, std::string(kHeader4) + "\n"));
    const std::string eol = LineEnd(doc);
    const std::string foldedPath = FoldCase(path);
    const std::string foldedName = FoldCase(name);

    // The value read is the last definition under any key line of that key.
    bool inKey = false;
    std::size_t insertAt = 0;
    std::size_t existing = 0;
    // Across every block of the key, insertAt ends after that block's last key or value line, and
    // existing ends at the last value with the name, matching ValueView::Add, where later
    // definitions win.
    for (std::size_t i = 1; i < doc.lines.size(); ++i) {
        const Line& line = doc.lines[i];
        if (line.kind == LineKind::Key) {
            inKey = line.root == root && FoldCase(line.path) == foldedPath;
            if (inKey) insertAt = i + 1;
        } else if (line.kind == LineKind::BadKey) {
            inKey = false;
        } else if (line.kind == LineKind::Value && inKey) {
            insertAt = i + 1;
            if (FoldCase(line.name) == foldedName) existing = i;
        }
    }

    if (existing != 0) {
        Line& line = doc.lines[existing];
        line.data = data;
        // The original spelling of the name is kept. A value that spanned several lines is
        // replaced by a single line.
        line.raw = FormatValue(line.name, data) + eol;
        return true;
    }
    Line value = MakeLine(LineKind::Value, FormatValue(name, data) + eol);
    value.name = std::string(name);
    value.data = data;
    if (insertAt != 0) {
        InsertLine(doc, insertAt, std::move(value), eol);
        return true;
    }
    // A new key block is set off by a blank line unless the document holds only the header or
    // already ends blank.
    if (doc.lines.size() > 1 && doc.lines.back().kind != LineKind::Blank) {
        InsertLine(doc, doc.lines.size(), MakeLine(LineKind::Blank, eol), eol);
    }
    Line key = MakeLine(LineKind::Key, "[" + std::string(root == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE"
                                                                                    : "HKEY_CURRENT_USER") +
                                           (path.empty() ? "" : "\\") + std::string(path) + "]" + eol);
    key.root = root;
    key.path = std::string(path);
    InsertLine(doc, doc.lines.size(), std::move(key), eol);
    // Appended directly, because the key line just added already ends with eol.
    doc.lines.push_back(std::move(value));
    return true;
}

void ValueView::Add(const Document& doc) {
    std::map<std::string, Data>* values = nullptr;
    for (const Line& line : doc.lines) {
        if (line.kind == LineKind::Key) {
            // Repeated blocks of one key share one map, so a later value overrides an earlier one.
            values = &m_keys[KeyId(line.root, line.path)];
        } else if (line.kind == LineKind::BadKey) {
            values = nullptr;
        } else if (line.kind == LineKind::Value && values != nullptr) {
            (*values)[FoldCase(line.name)] = line.data;
        }
    }
}

const Data* ValueView::Find(HKEY_ROOT root, std::string_view path, std::string_view name) const {
    const auto key = m_keys.find(KeyId(root, path));
    if (key == m_keys.end()) return nullptr;
    const auto value = key->second.find(FoldCase(name));
    return value == key->second.end() ? nullptr : &value->second;
}

bool ValueView::HasKey(HKEY_ROOT root, std::string_view path) const {
    // An empty path names the root itself, which always exists.
    if (path.empty()) return true;
    const std::string id = KeyId(root, path);
    if (m_keys.count(id) != 0) return true;
    // A key also exists when only a subkey was recorded: lower_bound finds the first id with the
    // prefix "id\". With only "Ua\b" stored, HasKey for path "a" under the current user is true.
    const std::string below = id + "\\";
    const auto next = m_keys.lower_bound(below);
    return next != m_keys.end() && next->first.compare(0, below.size(), below) == 0;
}

}  // namespace regfile
