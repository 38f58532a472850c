// Feeds arbitrary bytes to the registry file parser. For a text file it checks that writing it
// back gives the same bytes, that rewriting every value in the written form and adding one
// more reads back the same values, and that the edits keep every other line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/RegFileParser.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::vector<std::string> UntouchedLines(const regfile::Document& doc) {
    std::vector<std::string> lines;
    for (const regfile::Line& line : doc.lines) {
        if (line.kind != regfile::LineKind::Unparsed && line.kind != regfile::LineKind::Comment) continue;
        std::string text = line.raw;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        lines.push_back(text);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const regfile::Document doc = regfile::Parse(bytes);
    if (!doc.text) return 0;
    Check(regfile::Serialize(doc) == bytes);

    regfile::ValueView expected;
    expected.Add(doc);

    // Rewrite each value the file defines through the editor, which formats it anew.
    regfile::Document edited = doc;
    HKEY_ROOT root = HKEY_LOCAL_MACHINE;
    std::string path;
    bool inKey = false;
    for (const regfile::Line& line : doc.lines) {
        if (line.kind == regfile::LineKind::Key) {
            root = line.root;
            path = line.path;
            inKey = true;
        } else if (line.kind == regfile::LineKind::BadKey) {
            inKey = false;
        } else if (line.kind == regfile::LineKind::Value && inKey) {
            const regfile::Data* current = expected.Find(root, path, line.name);
            Check(current != nullptr);
            if (current->type != regfile::DataType::Other) {
                Check(regfile::SetValue(edited, root, path, line.name, *current));
            }
        }
    }
    // Add one value whose path and name need escaping and case folding.
    constexpr std::string_view kPath = "Software\\Fuzz\\\x95";
    constexpr std::string_view kName = "\x83\\\"";
    regfile::Data added;
    added.type = regfile::DataType::String;
    added.text = std::string(bytes.substr(0, 64));
    const bool storable = regfile::IsStorableText(added.text);
    Check(regfile::SetValue(edited, HKEY_CURRENT_USER, kPath, kName, added) == storable);
    if (storable) {
        regfile::Document addedAlone;
        Check(regfile::SetValue(addedAlone, HKEY_CURRENT_USER, "SOFTWARE\\fuzz\\\x95", kName, added));
        expected.Add(addedAlone);
    }

    const regfile::Document reparsed = regfile::Parse(regfile::Serialize(edited));
    Check(reparsed.text);
    regfile::ValueView actual;
    actual.Add(reparsed);
    Check(actual == expected);

    // Lines the editor did not touch are written back as they were (a last line may gain a line end).
    Check(UntouchedLines(doc) == UntouchedLines(reparsed));
    return 0;
}
