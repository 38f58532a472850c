/*
 * Tests the text-file registry: values come from a machine file overlaid by a user file, and
 * writes go to the user file only. Each RegistryTest has a scratch folder holding both paths. A
 * test writes file text with WriteText, opens a CRegistry with Open and reads through DwordOf and
 * StringOf, which turn a failed query into kUnset or nullopt. Write tests then reread the user
 * file's bytes, or open a fresh CRegistry, to see what reached the disk and not just memory.
 * Damaged, cut, random and concurrent inputs check that a user file that is not text is moved to a
 * stamped copy (found by DamagedCopies), while a text file keeps its bytes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "ScratchDir.h"
#include "platform/Registry.h"
#include "platform/posix/RegFileParser.h"
#include "ScopedEnv.h"

namespace fs = std::filesystem;

namespace {

// Sentinel for "no value read". No test stores it, so a DwordOf result equal to it can only mean
// the query failed.
constexpr int kUnset = -12345;

// Reads the whole file in binary mode, so CR LF pairs, NUL bytes and bytes above 0x7F come back
// exactly as stored.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the missing parent folders first, so tests can write into a scratch tree that does not
// exist yet. Binary mode plus truncation make the file hold exactly the given bytes.
void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// QueryDword reports failure by its result and leaves value as it was. Either way kUnset comes
// back, so a missing value and a wrong type look the same to the caller.
int DwordOf(const CRegistry& reg, HKEY_ROOT root, const std::string& path, const std::string& name) {
    int value = kUnset;
    return reg.QueryDword(root, path, name, value) ? value : kUnset;
}

// The 4096-byte buffer bounds what can be read. A longer stored string fails to read, which the
// huge-line test relies on.
std::optional<std::string> StringOf(const CRegistry& reg, HKEY_ROOT root, const std::string& path,
                                    const std::string& name) {
    std::vector<char> buffer(4096);
    if (!reg.QueryString(root, path, name, buffer.data(), buffer.size())) return std::nullopt;
    // The result stops at the first NUL. The registry refuses strings holding NUL, so this loses
    // nothing.
    return std::string(buffer.data());
}

// Copies kept as registry.reg.damaged-YYYYMMDD-HHMMSS, with "-N" added when the name was taken.
std::vector<std::string> DamagedCopies(const std::string& folder) {
    // A stamp is eight digits, a dash and six digits, optionally followed by a dash and one or
    // more digits. For example "12345678-123456" and "12345678-123456-2" match, while
    // "12345678-123456-" (size 16) does not.
    const std::string prefix = "registry.reg.damaged-";
    const auto isStamp = [](const std::string& s) {
        // Length 15 is the plain stamp. A longer name needs a dash at position 15 and at least one
        // more character, so a bare trailing dash is rejected.
        if (s.size() < 15 || s[8] != '-' || (s.size() > 15 && (s[15] != '-' || s.size() == 16))) return false;
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Positions 8 and 15 hold the dashes and every other position must be a digit. The
            // cast to unsigned char keeps bytes above 0x7F valid for std::isdigit.
            if (i != 8 && i != 15 && !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        }
        return true;
    };
    std::vector<std::string> names;
    // directory_iterator throws if the folder is missing, so callers call this only after the user
    // folder can exist.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0 && isStamp(name.substr(prefix.size()))) {
            names.push_back(entry.path().string());
        }
    }
    return names;
}

// Fixture placing a machine file and a user file under one scratch folder, so the tests never
// touch the real settings.
class RegistryTest : public ::testing::Test {
protected:
    // Each call builds a new CRegistry that reads both files again. Tests use a second Open to
    // tell persisted values from values held only in memory.
    CRegistry Open() const { return CRegistry(machine, user); }
    // The folder holding the user file, where damaged copies, the lock file and any temporary file
    // would appear.
    std::string UserFolder() const { return fs::path(user).parent_path().string(); }

    ScratchDir dir;
    // No test case creates this path's parent folders unless it writes a machine file, so most
    // tests read with the machine file absent.
    std::string machine = dir.Path() + "/etc/kestrel2/registry.reg";
    std::string user = dir.Path() + "/home/.config/kestrel2/registry.reg";
};

// ---------------------------------------------------------------------------------------------
// Reading

struct ReadCase {
    // Label shown through SCOPED_TRACE when a case fails.
    const char* what;
    std::string file;
    HKEY_ROOT root;
    std::string path;
    std::string name;
    // Exactly one of number and text is set per case. The unset one must read as missing, since a
    // value of the other type fails that query.
    std::optional<int> number;
    std::optional<std::string> text;
};

// Each case replaces the user file and reads one value. Only the user file exists, so every value
// comes from it.
TEST_F(RegistryTest, ReadsEveryAcceptedSyntax) {
    // Shared header and key for the short cases. The key line uses the abbreviated root and is
    // read back as HKEY_LOCAL_MACHINE with path "S".
    const std::string s = "REGEDIT4\n[HKLM\\S]\n";
    const std::vector<ReadCase> cases = {
        {"REGEDIT4, LF", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRAMBLE\\HALCYONX]\n\"User\"=dword:00000001\n",
         HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAMBLE\\HALCYONX", "User", 1, {}},
        {"version 5 header, CR LF",
         "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n\"ipaddr\"=\"10.0.0.7\"\r\n",
         HKEY_CURRENT_USER, "Software\\A", "ipaddr", {}, "10.0.0.7"},
        {"mixed-case hex digits", s + "\"n\"=DWORD:DeadBeeF\n", HKEY_LOCAL_MACHINE, "S", "n",
         static_cast<int>(0xDEADBEEFu), {}},
        {"lower-case abbreviated root", "REGEDIT4\n[hkcu\\S]\n\"n\"=dword:00000004\n", HKEY_CURRENT_USER, "S", "n",
         4, {}},
        {"comments, blank lines, blanks around", "REGEDIT4\n; c\n\n  ; indented\n[HKLM\\S]  \n;x\n\t\"n\" = dword:00000002 \n",
         HKEY_LOCAL_MACHINE, "S", "n", 2, {}},
        {"escapes in strings", s + "\"s\"=\"a\\\"b\\\\c\\\\\"\n", HKEY_LOCAL_MACHINE, "S", "s", {}, "a\"b\\c\\"},
        {"escapes in names", s + "\"we\\\"ird\\\\\"=dword:00000003\n", HKEY_LOCAL_MACHINE, "S", "we\"ird\\", 3, {}},
        {"@ is the unnamed value", s + "@=\"d\"\n", HKEY_LOCAL_MACHINE, "S", "", {}, "d"},
        {"empty string", s + "\"e\"=\"\"\n", HKEY_LOCAL_MACHINE, "S", "e", {}, ""},
        {"values of a root itself", "REGEDIT4\n[HKEY_CURRENT_USER]\n\"n\"=dword:00000005\n", HKEY_CURRENT_USER, "", "n",
         5, {}},
        {"last definition wins", s + "\"n\"=dword:00000001\n[HKLM\\s]\n\"N\"=dword:00000002\n", HKEY_LOCAL_MACHINE, "S",
         "n", 2, {}},
        {"last line without line end", s + "\"n\"=dword:00000006", HKEY_LOCAL_MACHINE, "S", "n", 6, {}},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF" + s + "\"n\"=dword:00000007\n", HKEY_LOCAL_MACHINE, "S", "n", 7, {}},
        {"code page 932 bytes kept", s + "\"\x95\\\\\"=\"\x83\\\\\x82\xa0\"\n", HKEY_LOCAL_MACHINE, "S", "\x95\\",
         {}, "\x83\x5c\x82\xa0"},
    };
    // Every case overwrites the same user file, so each Open sees only that case's text.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(user, c.file);
        const CRegistry reg = Open();
        EXPECT_TRUE(reg.KeyExists(c.root, c.path));
        // For a string case the dword query must fail, so value_or turns the absent number into
        // kUnset.
        EXPECT_EQ(DwordOf(reg, c.root, c.path, c.name), c.number.value_or(kUnset));
        EXPECT_EQ(StringOf(reg, c.root, c.path, c.name), c.text);
    }
}

// Each bad fragment sits between two good values of the same key. Reading them both proves the
// fragment neither ends the key nor hides the lines after it.
TEST_F(RegistryTest, LinesThatDoNotParseAreIgnoredAndKeptVerbatim) {
    struct Case {
        const char* what;
        std::string beforeKey;
        std::string fragment;
    };
    const std::vector<Case> cases = {
        {"garbage", "", "%%% not a line ]\n"},
        {"binary bytes", "", "\x01\x02\xff\xfe\x7f\n"},
        {"value before any key line", "\"bad\"=dword:00000009\n", ""},
        {"unknown escape", "", "\"bad\"=\"a\\nb\"\n"},
        {"unterminated string", "", "\"bad\"=\"abc\n"},
        {"text after the string", "", "\"bad\"=\"x\" y\n"},
        {"CR inside a string", "", "\"bad\"=\"a\rb\"\n"},
        {"short dword", "", "\"bad\"=dword:1234567\n"},
        {"long dword", "", "\"bad\"=dword:123456789\n"},
        {"dword that is not hex", "", "\"bad\"=dword:0000000g\n"},
        {"missing =", "", "\"bad\" dword:00000009\n"},
        {"unquoted name", "", "bad=dword:00000009\n"},
        {"continuation into a blank line", "", "\"bad\"=hex:01,\\\n\n"},
        {"continuation into a key line", "", "\"bad\"=hex:01,\\\n"},
        {"other root", "", "[HKEY_CLASSES_ROOT\\S]\n\"bad\"=dword:00000009\n"},
        {"key deletion", "", "[-HKEY_LOCAL_MACHINE\\S]\n\"bad\"=dword:00000009\n"},
        {"empty path component", "", "[HKLM\\S\\\\T]\n\"bad\"=dword:00000009\n"},
        {"trailing backslash", "", "[HKLM\\]\n\"bad\"=dword:00000009\n"},
        {"cut key line", "", "[HKLM\\S\n\"bad\"=dword:00000009\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The key [HKLM\S] appears twice. The second occurrence shows that values after a bad line
        // still land in the right key.
        const std::string original = "REGEDIT4\n" + c.beforeKey + "[HKLM\\S]\n\"before\"=dword:00000001\n" + c.fragment +
                                     "[HKLM\\S]\n\"after\"=dword:00000002\n";
        WriteText(user, original);
        CRegistry reg = Open();
        EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "S", "before"), 1);
        EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "S", "after"), 2);
        EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "S", "bad"), kUnset);
        EXPECT_EQ(StringOf(reg, HKEY_LOCAL_MACHINE, "S", "bad"), std::nullopt);

        // A write to a file that still parses as text must not treat the ignored lines as damage.
        ASSERT_TRUE(reg.SetDword(HKEY_LOCAL_MACHINE, "S", "new", 7));
        // The new value goes after the last line of the last [HKLM\S] section, which here is the
        // file's end. Every original byte, including the unparsed fragment, stays where it was.
        EXPECT_EQ(ReadText(user), original + "\"new\"=dword:00000007\n");
        EXPECT_TRUE(DamagedCopies(UserFolder()).empty());
    }
}

TEST_F(RegistryTest, FilesThatAreNotTextReadAsEmpty) {
    // The cases use explicit lengths where a C string would stop early. Length 39 keeps the NUL
    // and the LF after it, and length 8 keeps the UTF-16 zero bytes.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"NUL byte", std::string("REGEDIT4\n[HKLM\\S]\n\"n\"=dword:00000001\n\0\n", 39)},
        {"no first line", "[HKLM\\S]\n\"n\"=dword:00000001\n"},
        {"first line below a blank line", "\nREGEDIT4\n[HKLM\\S]\n\"n\"=dword:00000001\n"},
        {"UTF-16", std::string("\xFF\xFER\0E\0G\0", 8)},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        WriteText(user, text);
        const CRegistry reg = Open();
        // A file that is not text contributes nothing, not even the keys named before the bad
        // byte.
        EXPECT_FALSE(reg.KeyExists(HKEY_LOCAL_MACHINE, "S"));
        EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "S", "n"), kUnset);
    }
}

// A 32-bit all-ones dword, a string, binary data, a multi-string spread over a continuation line,
// a deletion marker and a missing name. Only a value of the requested type can be read.
TEST_F(RegistryTest, WrongTypesAndShortBuffersReadAsMissing) {
    WriteText(user,
              "REGEDIT4\n[HKLM\\S]\n\"num\"=dword:ffffffff\n\"str\"=\"hello\"\n\"blob\"=hex:01,02\n"
              "\"multi\"=hex(7):41,00,\\\n  00,00\n\"gone\"=-\n\"next\"=dword:00000007\n");
    const CRegistry reg = Open();
    // dword:ffffffff comes back through the int out-parameter as -1.
    EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "S", "num"), -1);
    EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "S", "next"), 7) << "continuation lines belong to the value above";
    for (const char* name : {"str", "blob", "multi", "gone", "missing"}) {
        // The preset 99 shows that a failed QueryDword leaves its out-parameter untouched.
        int out = 99;
        EXPECT_FALSE(reg.QueryDword(HKEY_LOCAL_MACHINE, "S", name, out)) << name;
        EXPECT_EQ(out, 99) << name;
    }
    for (const char* name : {"num", "blob", "multi", "gone", "missing"}) {
        EXPECT_EQ(StringOf(reg, HKEY_LOCAL_MACHINE, "S", name), std::nullopt) << name;
    }

    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // "hello" needs six bytes with its terminating NUL, so a five-byte buffer fails rather than
    // truncating.
    EXPECT_FALSE(reg.QueryString(HKEY_LOCAL_MACHINE, "S", "str", buffer, 5));
    EXPECT_EQ(std::string(buffer, sizeof buffer), "########") << "a failed read leaves the buffer alone";
    // A null buffer of size zero is also a failed read, not a crash or a length query.
    EXPECT_FALSE(reg.QueryString(HKEY_LOCAL_MACHINE, "S", "str", nullptr, 0));
    ASSERT_TRUE(reg.QueryString(HKEY_LOCAL_MACHINE, "S", "str", buffer, 6));
    EXPECT_STREQ(buffer, "hello");
}

// Case folding applies to ASCII letters only, and only outside two-byte characters.
TEST_F(RegistryTest, KeysAndNamesIgnoreAsciiCase) {
    WriteText(user, "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRAMBLE\\HALCYONX\\Device3]\n\"Start\"=dword:00000001\n"
                    "\"\x83\x41\"=dword:00000002\n");
    const CRegistry reg = Open();
    EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "software\\bramble\\halcyonx\\DEVICE3", "START"), 1);
    // The name is a two-byte character whose second byte equals ASCII 'A'. As a trail byte it is
    // not folded, so the 0x61 spelling in the next check does not match.
    EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAMBLE\\HALCYONX\\Device3", "\x83\x41"), 2);
    EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAMBLE\\HALCYONX\\Device3", "\x83\x61"), kUnset)
        << "the trail byte of a two-byte character is not a letter";

    // A key exists when it, or any key below it, is named in a file. A root with an empty path
    // exists even with no key under it. A partial component ("BRAM") or a trailing backslash never
    // matches.
    const std::vector<std::tuple<HKEY_ROOT, const char*, bool>> keys = {
        {HKEY_LOCAL_MACHINE, "software\\bramble\\halcyonx\\device3", true},
        {HKEY_LOCAL_MACHINE, "Software\\Bramble", true},
        {HKEY_LOCAL_MACHINE, "SOFTWARE", true},
        {HKEY_LOCAL_MACHINE, "", true},
        {HKEY_CURRENT_USER, "", true},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAM", false},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAMBLE\\HALCYONX\\Device3\\Sub", false},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\", false},
        {HKEY_CURRENT_USER, "SOFTWARE\\BRAMBLE", false},
    };
    for (const auto& [root, path, exists] : keys) EXPECT_EQ(reg.KeyExists(root, path), exists) << path;
}

// Values merge name by name: a user value replaces the machine value of the same name, ignoring
// ASCII case, and machine values the user file lacks still show.
TEST_F(RegistryTest, UserFileOverlaysMachineFile) {
    WriteText(machine, "REGEDIT4\n[HKLM\\S]\n\"a\"=dword:00000001\n\"b\"=dword:00000002\n\"t\"=dword:00000003\n"
                       "[HKCU\\OnlyMachine]\n\"c\"=\"machine\"\n");
    WriteText(user, "REGEDIT4\n[hklm\\s]\n\"B\"=dword:00000014\n\"d\"=dword:00000004\n\"t\"=\"text\"\n");
    const CRegistry reg = Open();
    EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "S", "a"), 1);
    // The user's "B"=dword:00000014 replaces the machine's "b", giving 0x14 = 20.
    EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "S", "b"), 20);
    EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "S", "d"), 4);
    EXPECT_EQ(StringOf(reg, HKEY_CURRENT_USER, "OnlyMachine", "c"), "machine");
    // The user's string "t" hides the machine's dword "t" entirely, so the dword read fails
    // instead of falling back.
    EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "S", "t"), kUnset) << "the user's value wins even of another type";
    EXPECT_EQ(StringOf(reg, HKEY_LOCAL_MACHINE, "S", "t"), "text");
}

// The machine file goes under the first absolute entry of XDG_CONFIG_DIRS, else /etc/xdg. The user
// file goes under an absolute XDG_CONFIG_HOME, else HOME/.config.
TEST(RegistryLocations, FollowTheEnvironment) {
    struct Case {
        const char* dirs;
        const char* configHome;
        const char* home;
        const char* machine;
        const char* user;
    };
    // The last case shows that relative or empty entries are skipped. In ":relative:/opt/c" the
    // first two entries are passed over for /opt/c, and the relative XDG_CONFIG_HOME falls back to
    // HOME.
    const std::vector<Case> cases = {
        {nullptr, nullptr, "/home/u", "/etc/xdg", "/home/u/.config"},
        {"", "", "/home/u", "/etc/xdg", "/home/u/.config"},
        {"/opt/a:/opt/b", "/cfg", "/home/u", "/opt/a", "/cfg"},
        {":relative:/opt/c", "relative", "/home/u", "/opt/c", "/home/u/.config"},
    };
    for (const Case& c : cases) {
        // Each CScopedEnv sets one variable for the current iteration, with nullptr and "" both
        // expected to produce the defaults.
        const CScopedEnv dirs("XDG_CONFIG_DIRS", c.dirs);
        const CScopedEnv configHome("XDG_CONFIG_HOME", c.configHome);
        const CScopedEnv home("HOME", c.home);
        const CRegistry reg = CRegistry::FromEnvironment();
        EXPECT_EQ(reg.MachineFile(), std::string(c.machine) + "/kestrel2/registry.reg");
        EXPECT_EQ(reg.UserFile(), std::string(c.user) + "/kestrel2/registry.reg");
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(RegistryTest, WritesGoToTheUserFileOnly) {
    // Although the key is under HKEY_LOCAL_MACHINE and read from the machine file, the write below
    // must not touch that file.
    const std::string machineText = "REGEDIT4\n[HKLM\\SOFTWARE\\BRAMBLE\\HALCYONX\\Device3]\n\"start\"=dword:00000001\n";
    WriteText(machine, machineText);
    CRegistry reg = Open();
    ASSERT_TRUE(reg.SetDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAMBLE\\HALCYONX\\Device3", "start", 0));
    ASSERT_TRUE(reg.SetString(HKEY_CURRENT_USER, "Software\\Kestrel2", "font", "MS Gothic"));

    EXPECT_EQ(ReadText(machine), machineText);
    struct stat info {};
    ASSERT_EQ(::stat(UserFolder().c_str(), &info), 0);
    // The user folder is created readable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The writing instance sees its own value at once, before any reread.
    EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAMBLE\\HALCYONX\\Device3", "start"), 0);

    const CRegistry fresh = Open();
    EXPECT_EQ(DwordOf(fresh, HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAMBLE\\HALCYONX\\Device3", "start"), 0);
    EXPECT_EQ(StringOf(fresh, HKEY_CURRENT_USER, "Software\\Kestrel2", "font"), "MS Gothic");
    // A new file starts with the REGEDIT4 header. Keys are written with full root names and
    // separated by a blank line, and values keep the spelling the caller gave.
    EXPECT_EQ(ReadText(user),
              "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRAMBLE\\HALCYONX\\Device3]\n\"start\"=dword:00000000\n\n"
              "[HKEY_CURRENT_USER\\Software\\Kestrel2]\n\"font\"=\"MS Gothic\"\n");
}

// A rewrite keeps the file's header, comments, line ends, unparsed lines and the spelling of
// existing keys and names, and changes only the lines of the values written.
TEST_F(RegistryTest, RewritingChangesOnlyTheValuesWritten) {
    WriteText(user,
              "Windows Registry Editor Version 5.00\r\n\r\n; keep me\r\n[HKEY_LOCAL_MACHINE\\Software\\Bramble]\r\n"
              "\"Start\"=dword:00000001\r\n\"blob\"=hex:01,\\\r\n  02\r\nnot a line\r\n\"Name\"=\"x\"\r\n\r\n"
              "[HKCU\\Other]\r\n\"v\"=dword:00000002");
    CRegistry reg = Open();
    // The name's spelling in the file ("Start") is kept and only the dword digits change, giving
    // 0x10.
    ASSERT_TRUE(reg.SetDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAMBLE", "start", 0x10));
    ASSERT_TRUE(reg.SetString(HKEY_LOCAL_MACHINE, "software\\bramble", "New", "y"));
    ASSERT_TRUE(reg.SetDword(HKEY_CURRENT_USER, "other", "w", 3));
    ASSERT_TRUE(reg.SetDword(HKEY_CURRENT_USER, "Third", "BLOB", 4));
    // The multi-line hex value "blob" is replaced, both physical lines, by one dword line that
    // keeps the file's lower-case spelling.
    ASSERT_TRUE(reg.SetDword(HKEY_LOCAL_MACHINE, "Software\\Bramble", "BLOB", 5));
    // New values go after the section's last value and before its blank line. The final line,
    // which had no line end, gets CR LF first, and the new key Third is appended with the full
    // root name.
    EXPECT_EQ(ReadText(user),
              "Windows Registry Editor Version 5.00\r\n\r\n; keep me\r\n[HKEY_LOCAL_MACHINE\\Software\\Bramble]\r\n"
              "\"Start\"=dword:00000010\r\n\"blob\"=dword:00000005\r\nnot a line\r\n\"Name\"=\"x\"\r\n\"New\"=\"y\"\r\n\r\n"
              "[HKCU\\Other]\r\n\"v\"=dword:00000002\r\n\"w\"=dword:00000003\r\n\r\n"
              "[HKEY_CURRENT_USER\\Third]\r\n\"BLOB\"=dword:00000004\r\n");
}

// Every byte value except CR and LF, starting at 1 so no NUL is included. CR, LF and NUL are
// refused by the writer.
TEST_F(RegistryTest, StringBytesRoundTripExactly) {
    std::string everyByte;
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n') everyByte += static_cast<char>(b);
    }
    const std::vector<std::string> values = {
        "",
        "\x95\x5c",                  // a character whose trail byte is a backslash
        "\x83\x5c\x83\x5c",          // two of them
        "\x95\x5c\"",                // trail backslash before a quote
        "C:\\boards\\",              // ends with a backslash
        "\\\"\\\\\"",                // escapes as data
        "\x82\xa0\x82\xa2 \xb1\xb2",  // two-byte and half-width characters
        everyByte,
    };
    CRegistry reg = Open();
    std::vector<RegValue> batch;
    for (std::size_t i = 0; i < values.size(); ++i) batch.push_back(RegValue::String("s" + std::to_string(i), values[i]));
    // SetValues stores the whole batch in one write under one key.
    ASSERT_TRUE(reg.SetValues(HKEY_CURRENT_USER, "Software\\Kestrel2", batch));
    // The trail byte 0x5C is written as the escape "\\", so reading the escape back yields the
    // same single byte.
    EXPECT_NE(ReadText(user).find("\"s1\"=\"\x95\\\\\""), std::string::npos) << "0x5C is written escaped";

    const CRegistry fresh = Open();
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(StringOf(fresh, HKEY_CURRENT_USER, "Software\\Kestrel2", "s" + std::to_string(i)), values[i]) << i;
    }
}

// Each case pairs a valid value with an invalid one. The whole batch is refused, the user file
// keeps its bytes and no part is applied.
TEST_F(RegistryTest, RefusesWhatCannotBeStoredAndWritesNothing) {
    struct Case {
        const char* what;
        std::string path;
        RegValue value;
    };
    const std::vector<Case> cases = {
        {"empty component", "A\\\\B", RegValue::Dword("n", 1)},
        {"leading backslash", "\\A", RegValue::Dword("n", 1)},
        {"trailing backslash", "A\\", RegValue::Dword("n", 1)},
        {"line end in the path", "A\nB", RegValue::Dword("n", 1)},
        {"line end in the name", "A", RegValue::Dword("n\n", 1)},
        {"NUL in the string", "A", RegValue::String("n", std::string("a\0b", 3))},
        {"CR in the string", "A", RegValue::String("n", "a\rb")},
    };
    const std::string original = "REGEDIT4\n[HKLM\\A]\n\"n\"=dword:00000001\n";
    WriteText(user, original);
    CRegistry reg = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(reg.SetValues(HKEY_LOCAL_MACHINE, c.path, {RegValue::Dword("ok", 2), c.value}));
        EXPECT_EQ(ReadText(user), original);
    }
    // Checked after all cases on the same instance: the valid "ok" of the refused batches never
    // reached memory either.
    EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "A", "ok"), kUnset);
}

// A user file that is not text is kept as a stamped copy, and the write then starts a fresh file.
TEST_F(RegistryTest, FileThatIsNotTextIsMovedAsideAtTheFirstWrite) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"NUL bytes", "REGEDIT4\n[HKLM\\S]\n\"a\"=dword:00000001\n" + std::string(3, '\0')},
        {"no first line", "[HKLM\\S]\n\"a\"=dword:00000001\n"},
    };
    // Counts copies across all cases, since the folder is never cleared between them.
    std::size_t kept = 0;
    for (const auto& [what, text] : cases) {
        // Two rounds per case can produce the same stamp. The second must get a new name, with the
        // "-N" suffix, instead of overwriting the first copy.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(what);
            WriteText(user, text);
            CRegistry reg = Open();
            ASSERT_TRUE(reg.SetDword(HKEY_LOCAL_MACHINE, "S", "b", 2));
            ++kept;

            const std::vector<std::string> copies = DamagedCopies(UserFolder());
            ASSERT_EQ(copies.size(), kept) << "a copy is never replaced";
            EXPECT_EQ(std::count_if(copies.begin(), copies.end(),
                                    [&, t = text](const std::string& p) { return ReadText(p) == t; }),
                      round + 1);
            // The new file holds only the written value. The old "a" lives on only in the copy, as
            // the next line checks.
            EXPECT_EQ(ReadText(user), "REGEDIT4\n[HKEY_LOCAL_MACHINE\\S]\n\"b\"=dword:00000002\n");
            EXPECT_EQ(DwordOf(Open(), HKEY_LOCAL_MACHINE, "S", "a"), kUnset);
        }
    }
}

// A user file kept elsewhere and linked into the settings folder (dotfiles in a repository):
// the value is written where the links lead, and every link stays a link. A link that leads
// nowhere yet gets its file there.
TEST_F(RegistryTest, UserFileThatIsALinkIsWrittenWhereItLeads) {
    // Folder outside the settings folder that the links lead into.
    const std::string shared = dir.Path() + "/dotfiles";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // (link, what it holds), in order
        std::string target;
    };
    // The relative link is resolved from the link's own folder (home/.config/kestrel2), so three
    // levels up reach the scratch root. In the chain, the second link holds a name relative to the
    // shared folder.
    const Case cases[] = {
        {"absolute link", {{user, shared + "/a.reg"}}, shared + "/a.reg"},
        {"relative link", {{user, "../../../dotfiles/b.reg"}}, shared + "/b.reg"},
        {"chain of links", {{user, shared + "/c-link"}, {shared + "/c-link", "c.reg"}}, shared + "/c.reg"},
        {"link that leads nowhere yet", {{user, shared + "/new/d.reg"}}, shared + "/new/d.reg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty settings folder so the links of one case never meet the
        // next.
        fs::remove_all(UserFolder());
        fs::create_directories(UserFolder());
        fs::create_directories(shared);
        // Only the last case leaves the target absent, and its folder shared/new too, so the write
        // must create both.
        if (std::string(c.what) != "link that leads nowhere yet") WriteText(c.target, "REGEDIT4\n[HKLM\\S]\n\"a\"=dword:00000001\n");
        for (const auto& [link, held] : c.links) ASSERT_EQ(::symlink(held.c_str(), link.c_str()), 0) << link;
        CRegistry reg = Open();
        ASSERT_TRUE(reg.SetDword(HKEY_LOCAL_MACHINE, "S", "b", 2));
        // The write replaced the file the links lead to and did not replace any link with a
        // regular file.
        for (const auto& [link, held] : c.links) EXPECT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_NE(ReadText(c.target).find("\"b\"=dword:00000002"), std::string::npos) << ReadText(c.target);
        EXPECT_EQ(DwordOf(Open(), HKEY_LOCAL_MACHINE, "S", "b"), 2);
        // The replace happened beside the target: nothing but the link in the settings folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(UserFolder()), fs::directory_iterator()), 1);
        // Removing the shared folder leaves the next case's links to be made fresh.
        fs::remove_all(shared);
    }
}

// A user file its owner made read-only is left as it is, bytes and mode, and the write says why.
TEST_F(RegistryTest, ReadOnlyUserFileIsLeftAsItIs) {
    // Mode 0444 makes the user file unwritable by its owner.
    const std::string text = "REGEDIT4\n[HKLM\\S]\n\"a\"=dword:00000001\n";
    WriteText(user, text);
    ASSERT_EQ(::chmod(user.c_str(), 0444), 0);
    CRegistry reg = Open();
    EXPECT_FALSE(reg.SetDword(HKEY_LOCAL_MACHINE, "S", "a", 2));
    // LastWriteError tells the caller why the write failed, so the user can be told.
    EXPECT_EQ(reg.LastWriteError(), CRegistry::kReadOnly);
    EXPECT_EQ(ReadText(user), text);
    struct stat info {};
    ASSERT_EQ(::stat(user.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    ASSERT_EQ(::chmod(user.c_str(), 0644), 0);
    // Once the mode allows it, the same instance writes, and LastWriteError goes back to 0.
    EXPECT_TRUE(reg.SetDword(HKEY_LOCAL_MACHINE, "S", "a", 2));
    EXPECT_EQ(reg.LastWriteError(), 0);
}

// At start-up a user file that is not text is moved aside at once, so that the user can be
// told where the copy is; a text file, a missing one or a read-only one stays.
TEST_F(RegistryTest, DamagedUserFileIsSetAsideAtStartUp) {
    // The explicit length keeps the embedded NUL and the byte after it, which mark the file as not
    // text.
    const std::string damaged = std::string("REGEDIT4\n\0\x01junk", 16);
    struct Case {
        const char* what;
        std::optional<std::string> text;
        mode_t mode;
        bool setAside;
    };
    // Only a writable file that is not text is set aside. A text file, a missing file and a
    // read-only damaged file stay put.
    const Case cases[] = {
        {"not text", damaged, 0600, true},
        {"text", std::string("REGEDIT4\n"), 0600, false},
        {"missing", std::nullopt, 0600, false},
        {"not text, read-only", damaged, 0400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(UserFolder());
        if (c.text) {
            WriteText(user, *c.text);
            ::chmod(user.c_str(), c.mode);
        }
        CRegistry reg = Open();
        const std::string copy = reg.SetAsideDamagedUserFile();
        // A missing file has no folder, and DamagedCopies would throw on it, so that case checks
        // no copies.
        const std::vector<std::string> copies = c.text ? DamagedCopies(UserFolder()) : std::vector<std::string>();
        if (!c.setAside) {
            // An empty path means nothing was set aside.
            EXPECT_EQ(copy, "");
            EXPECT_TRUE(copies.empty());
            EXPECT_EQ(fs::exists(user), c.text.has_value());
            continue;
        }
        ASSERT_EQ(copies, std::vector<std::string>{copy});
        // The copy holds the damaged bytes unchanged and the user file is gone, so the next write
        // starts a fresh file.
        EXPECT_EQ(ReadText(copy), damaged);
        EXPECT_FALSE(fs::exists(user));
        ASSERT_TRUE(reg.SetDword(HKEY_LOCAL_MACHINE, "S", "a", 1));
        // Because the file was already moved, the first write finds nothing to set aside.
        EXPECT_EQ(DamagedCopies(UserFolder()).size(), 1u) << "the write made no second copy";
    }
}

// A user path that cannot be read as a file makes writes fail without removing or replacing what
// is there.
TEST_F(RegistryTest, UserFileThatCannotBeReadIsNeverReplaced) {
    // The user file's path is a directory.
    fs::create_directories(user);
    CRegistry reg = Open();
    EXPECT_FALSE(reg.SetDword(HKEY_LOCAL_MACHINE, "S", "n", 1));
    EXPECT_TRUE(fs::is_directory(user));

    const std::string blocked = dir.Path() + "/file";
    WriteText(blocked, "x");
    // A regular file stands where a folder on the user path must be, so the folder cannot be
    // created.
    CRegistry underFile(machine, blocked + "/kestrel2/registry.reg");
    EXPECT_FALSE(underFile.SetDword(HKEY_LOCAL_MACHINE, "S", "n", 1));
    EXPECT_EQ(ReadText(blocked), "x");
}

// ---------------------------------------------------------------------------------------------
// Damage of any kind

TEST_F(RegistryTest, FileCutAtEveryOffsetKeepsWhatCameBeforeTheCut) {
    struct Expect {
        HKEY_ROOT root;
        const char* path;
        const char* name;
        std::optional<int> number;
        std::optional<std::string> text;
        // The value's line as written in the sample, used both to build the sample and to find
        // where the line ends.
        std::string line;
    };
    const std::vector<Expect> expected = {
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAMBLE\\HALCYONX", "User", 0, {}, "\"User\"=dword:00000000"},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAMBLE\\HALCYONX", "After", 42, {}, "\"After\"=dword:0000002a"},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAMBLE\\HALCYONX\\Device3", "start", 0xABCD, {}, "\"start\"=dword:0000ABcd"},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAMBLE\\HALCYONX\\Device3", "ipaddr", {}, "10.0.0.7", "\"ipaddr\"=\"10.0.0.7\""},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAMBLE\\HALCYONX\\Device3", "path", {}, "C:\\boards\\\"3\"",
         "\"path\"=\"C:\\\\boards\\\\\\\"3\\\"\""},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAMBLE\\HALCYONX\\Device3", "kanji", {}, "\x95\\", "\"kanji\"=\"\x95\\\\\""},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\BRAMBLE\\HALCYONX\\Device3", "", {}, "default", "@=\"default\""},
        {HKEY_CURRENT_USER, "Software\\Bramble", "Width", 640, {}, "\"Width\"=dword:00000280"},
    };
    // The sample mixes a comment, a blank line, a hex value with a continuation line, an
    // abbreviated root, escapes and the unnamed value. Every expected line is unique, so find
    // locates it.
    const std::string lf =
        "REGEDIT4\n\n; board installation\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRAMBLE\\HALCYONX]\n" + expected[0].line +
        "\n\"Big\"=hex:00,01,02,\\\n  03,04\n" + expected[1].line + "\n\n[HKLM\\SOFTWARE\\BRAMBLE\\HALCYONX\\Device3]\n" +
        expected[2].line + "\n" + expected[3].line + "\n" + expected[4].line + "\n" + expected[5].line + "\n" +
        expected[6].line + "\n\n[HKEY_CURRENT_USER\\Software\\Bramble]\n" + expected[7].line + "\n";
    std::string crlf;
    // The CR LF form turns each LF into CR LF, shifting every offset.
    for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

    for (const bool useCrlf : {false, true}) {
        const std::string& sample = useCrlf ? crlf : lf;
        for (std::size_t cut = 0; cut <= sample.size(); ++cut) {
            SCOPED_TRACE("cut at " + std::to_string(cut) + (useCrlf ? " (CR LF)" : " (LF)"));
            const std::string prefix = sample.substr(0, cut);
            WriteText(user, prefix);
            const auto check = [&](const CRegistry& reg) {
                for (const Expect& e : expected) {
                    // For example, a value whose line starts at offset 100 and is 22 bytes long is
                    // expected only when cut is 122 or more. Its line end may still be cut off.
                    const bool whole = sample.find(e.line) + e.line.size() <= cut;
                    EXPECT_EQ(DwordOf(reg, e.root, e.path, e.name), whole ? e.number.value_or(kUnset) : kUnset) << e.name;
                    EXPECT_EQ(StringOf(reg, e.root, e.path, e.name), whole ? e.text : std::nullopt) << e.name;
                }
            };
            CRegistry reg = Open();
            check(reg);

            // The cut offset itself is written as a value, so each round's write is distinct and
            // can be checked after a reread.
            ASSERT_TRUE(reg.SetDword(HKEY_CURRENT_USER, "Software\\Kestrel2", "Cut", static_cast<std::uint32_t>(cut)));
            const CRegistry after = Open();
            // The same checks after the write show that values before the cut survive the rewrite.
            check(after);
            EXPECT_EQ(DwordOf(after, HKEY_CURRENT_USER, "Software\\Kestrel2", "Cut"), static_cast<int>(cut));
            const std::vector<std::string> copies = DamagedCopies(UserFolder());
            // The parser is the measure of whether the registry treats the prefix as text. A text
            // prefix must stay byte for byte at the file's start, and any other prefix must be
            // kept in exactly one copy.
            if (regfile::Parse(prefix).text) {
                EXPECT_EQ(ReadText(user).compare(0, prefix.size(), prefix), 0) << "the text before the cut survives";
                EXPECT_TRUE(copies.empty());
            } else {
                ASSERT_EQ(copies.size(), 1u);
                EXPECT_EQ(ReadText(copies[0]), prefix);
                // Removing the copy keeps the next cut's count at one.
                fs::remove(copies[0]);
            }
        }
    }
}

TEST_F(RegistryTest, SurvivesHugeLinesAndRandomBytes) {
    // 16 << 20 is 16,777,216 bytes, on an unparsed line and inside a string value.
    const std::string huge(16 << 20, 'x');
    const std::string withHuge = "REGEDIT4\n[HKLM\\S]\n\"a\"=dword:00000001\n" + huge + "\n\"b\"=\"" + huge + "\"\n";
    WriteText(user, withHuge);
    CRegistry reg = Open();
    EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, "S", "a"), 1);
    // The string parses but cannot be read, because StringOf's 4096-byte buffer is too small.
    EXPECT_EQ(StringOf(reg, HKEY_LOCAL_MACHINE, "S", "b"), std::nullopt) << "longer than the caller's buffer";
    ASSERT_TRUE(reg.SetDword(HKEY_LOCAL_MACHINE, "S", "c", 3));
    // The huge lines are kept verbatim and the new value is appended after them.
    EXPECT_EQ(ReadText(user), withHuge + "\"c\"=dword:00000003\n");

    // A fixed seed makes every round's bytes the same on each run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    // The alphabet favours the syntax's own characters, so random text often forms partial keys,
    // names and escapes rather than plain noise.
    const std::string alphabet = "\"\\[]=@;:,-\r\n HKLMCUdwordhex()0123456789abcdefABCDEF\x81\x95\x5c\xff";
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        // Every third round has no header. Even rounds draw from the alphabet and odd rounds take
        // any byte value, with up to 399 bytes per round.
        std::string text = round % 3 == 0 ? "" : "REGEDIT4\n[HKLM\\S]\n";
        const std::size_t length = random() % 400;
        for (std::size_t i = 0; i < length; ++i) {
            text += round % 2 == 0 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
        }
        WriteText(user, text);
        CRegistry garbage = Open();
        // Whatever the bytes, a write must succeed and be readable by a fresh instance.
        ASSERT_TRUE(garbage.SetDword(HKEY_CURRENT_USER, "Software\\Kestrel2", "n", 9));
        EXPECT_EQ(DwordOf(Open(), HKEY_CURRENT_USER, "Software\\Kestrel2", "n"), 9);
        const std::vector<std::string> copies = DamagedCopies(UserFolder());
        if (regfile::Parse(text).text) {
            EXPECT_EQ(ReadText(user).compare(0, text.size(), text), 0);
        } else {
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(ReadText(copies[0]), text);
        }
        // Copies are removed every round so the next round's count starts at zero.
        for (const std::string& copy : copies) fs::remove(copy);
    }
}

// ---------------------------------------------------------------------------------------------
// Several instances exiting at once

std::vector<RegValue> InstanceValues(int instance) {
    std::vector<RegValue> values;
    for (int i = 0; i < 19; ++i) {
        const std::string name = "value" + std::to_string(i);
        if (i % 2 == 0) {
            values.push_back(RegValue::Dword(name, static_cast<std::uint32_t>(instance * 100 + i)));
        } else {
            values.push_back(RegValue::String(name, "10.0." + std::to_string(instance) + "." + std::to_string(i)));
        }
    }
    return values;
}

// One key per instance, so no two writers touch the same values and every value can be checked
// afterwards.
std::string InstanceKey(int instance) { return "SOFTWARE\\BRAMBLE\\HALCYONX\\Device" + std::to_string(instance); }

// Sixteen forked processes write at once to one user file. None may lose another's keys or leave a
// broken line or a temporary file.
TEST_F(RegistryTest, ConcurrentWritersKeepEachOthersKeys) {
    constexpr int kInstances = 16;
    // The batch mode makes one write per instance. The other makes 19 writes per instance, so many
    // more writes overlap.
    for (const bool batch : {true, false}) {
        SCOPED_TRACE(batch ? "one write per instance" : "one write per value");
        fs::remove_all(UserFolder());
        int gate[2];
        // The pipe is a start gate. Each child blocks reading it until the parent closes the write
        // end, then all children start together.
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> children;
        for (int instance = 0; instance < kInstances; ++instance) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            // Child process: it closes its own copy of the write end first, since otherwise its
            // read would never see end of file.
            if (pid == 0) {
                ::close(gate[1]);
                char c;
                // read returns 0 only after every write end is closed, which releases all children
                // at the same moment.
                while (::read(gate[0], &c, 1) > 0) {
                }
                // Each child opens its own CRegistry, as separate program instances would.
                CRegistry reg(machine, user);
                const std::vector<RegValue> values = InstanceValues(instance);
                bool ok = true;
                if (batch) {
                    ok = reg.SetValues(HKEY_LOCAL_MACHINE, InstanceKey(instance), values);
                } else {
                    for (const RegValue& v : values) {
                        ok = ok && (v.type == RegValue::Type::Dword
                                        ? reg.SetDword(HKEY_LOCAL_MACHINE, InstanceKey(instance), v.name, v.number)
                                        : reg.SetString(HKEY_LOCAL_MACHINE, InstanceKey(instance), v.name, v.text));
                    }
                }
                ::_exit(ok ? 0 : 1);
            }
            // ASSERT_GE above runs only in the parent, since the child never returns from its
            // branch.
            children.push_back(pid);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        // Each child's exit status carries whether all its writes succeeded.
        for (const pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }

        // The final file must parse as text with no unparsed or bad key lines, so no interleaved
        // write corrupted it.
        const regfile::Document doc = regfile::Parse(ReadText(user));
        ASSERT_TRUE(doc.text);
        for (const regfile::Line& line : doc.lines) {
            EXPECT_NE(line.kind, regfile::LineKind::Unparsed) << line.raw;
            EXPECT_NE(line.kind, regfile::LineKind::BadKey) << line.raw;
        }
        // A fresh instance must find every value of every instance.
        const CRegistry reg = Open();
        for (int instance = 0; instance < kInstances; ++instance) {
            for (const RegValue& v : InstanceValues(instance)) {
                if (v.type == RegValue::Type::Dword) {
                    EXPECT_EQ(DwordOf(reg, HKEY_LOCAL_MACHINE, InstanceKey(instance), v.name), static_cast<int>(v.number));
                } else {
                    EXPECT_EQ(StringOf(reg, HKEY_LOCAL_MACHINE, InstanceKey(instance), v.name), v.text);
                }
            }
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(UserFolder())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        // Only the file and its lock remain, so no write left a temporary file behind.
        EXPECT_EQ(names, (std::vector<std::string>{"registry.reg", "registry.reg.lock"})) << "no temporary file left";
    }
}

}  // namespace
