/*
 * Implements CRegistry over two registry files: a machine-wide file that is only read, and a
 * per-user file that takes every write. Each file is parsed into a ValueView, and queries look in
 * the user view before the machine view; a file that is missing or unreadable gives an empty view.
 * A write locks a sibling ".lock" file, re-reads and parses the user file under that lock, applies
 * every value with SetValue, and replaces the file through a synced temporary file and a rename.
 * Only the user view is then rebuilt, from the document just written. A user file that does not
 * parse as text is linked aside under a ".damaged-" name before it is replaced.
 */
#include "platform/Registry.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/RegFileParser.h"

namespace {

// Appended to both the machine and the user config folder; its leading slash joins it straight
// onto either.
constexpr const char* kRelativePath = "/kestrel2/registry.reg";

// A null or relative value counts as unset.
bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// Falls back from $HOME to the password database; empty when neither gives an absolute path, which
// leaves the user file unset.
std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && IsAbsolute(entry->pw_dir) ? entry->pw_dir : "";
}

// The first absolute entry of $XDG_CONFIG_DIRS.
std::string MachineConfigDirectory() {
    const char* list = std::getenv("XDG_CONFIG_DIRS");
    std::string dirs = list != nullptr ? list : "";
    std::size_t start = 0;
    // The "<=" also visits the segment after the last colon; e.g. "rel::/opt/xdg" skips "rel" (not
    // absolute) and the empty segment, then returns "/opt/xdg".
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        if (end > start && dirs[start] == '/') return dirs.substr(start, end - start);
        start = end + 1;
    }
    // Used when the variable is unset, empty or lists no absolute entry.
    return "/etc/xdg";
}

std::string UserConfigDirectory() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (IsAbsolute(configHome)) return configHome;
    const std::string home = HomeDirectory();
    // An empty result leaves no user file, so reads use the machine file alone and every write
    // fails.
    return home.empty() ? "" : home + "/.config";
}

// "reg" gives ".", "/reg" gives "/", "/a/b/reg" gives "/a/b".
std::string Directory(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// Creates the folder and any missing parents with mode 0700.
bool MakeDirectories(const std::string& path) {
    // Starting the search at 1 skips the leading slash, so "/a/b" tries "/a" and then "/a/b" (npos
    // takes the whole string); EEXIST for parts already there is not an error.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // EEXIST also comes from a non-folder of that name, so the last component is checked to be a
    // folder.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

enum class ReadResult { Ok, Missing, Failed };

// Missing for an empty path or ENOENT, which callers treat as an empty file; Failed for any other
// open or read error. EINTR is retried.
ReadResult ReadFile(const std::string& path, std::string& out) {
    out.clear();
    if (path.empty()) return ReadResult::Missing;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            ::close(fd);
            return ReadResult::Ok;
        } else if (errno != EINTR) {
            ::close(fd);
            return ReadResult::Failed;
        }
    }
}

// Loops over short writes; a zero-byte write counts as failure, so the loop cannot spin forever.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The file a path names once its symbolic links are followed (also when the last one leads
// nowhere yet), so that a user file kept elsewhere and linked to stays linked.
std::string FollowLinks(std::string path) {
    // The 40-hop limit ends link cycles; the path reached by then is returned.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        // A link's st_size is its target length; 4096 is used when it reports 0. The extra byte
        // lets a full buffer (n equal to size) mark a possibly truncated target, since readlink
        // writes no NUL.
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) break;
        target.resize(static_cast<std::size_t>(n));
        // A relative target is taken from the link's own folder, e.g. "/c/k/registry.reg" pointing
        // to "../s/r.reg" becomes "/c/k/../s/r.reg".
        path = target[0] == '/' ? target : Directory(path) + "/" + target;
    }
    return path;
}

// Keeps a file that is not text under a new name; link() never replaces an earlier one.
// The new name, or empty when none could be made.
std::string KeepDamagedFile(const std::string& path) {
    // The name is the path, ".damaged-" and a local-time stamp to the second, then "-2" up to
    // "-999" when names from the same second are taken.
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        // The copy is a second hard link to the same file, so no bytes are copied; any error other
        // than EEXIST gives up at once.
        if (::link(path.c_str(), name.c_str()) == 0) return name;
        if (errno != EEXIST) return std::string();
    }
    return std::string();
}

// The owner made the file read-only: it is left as it is.
bool IsReadOnly(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
}

// Writes a synced temporary file beside `path` and renames it over `path`.
bool ReplaceFile(const std::string& path, const std::string& text) {
    // The temporary file sits beside the target so that the rename stays within one file system.
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // Keeps the permission bits of the file being replaced; a new file gets 0600.
    const mode_t mode = ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0600;
    const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    // close is checked too because a write error can first show there; on any failure the
    // temporary is removed and the target keeps its old contents.
    if (::close(fd) != 0 || !written || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable; a failure here is ignored because the
    // file is already replaced.
    const int dir = ::open(Directory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Holds an exclusive flock on the sibling lock file for the life of the object.
class WriteLock {
public:
    // The lock is on a separate file because the registry file is replaced by rename, and a lock
    // on the old file would not stop a writer that opened the new one. Held() is false when the
    // lock file cannot be opened or flock fails.
    explicit WriteLock(const std::string& file) {
        m_fd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) return;
        int result;
        do {
            result = ::flock(m_fd, LOCK_EX);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~WriteLock() {
        if (m_fd >= 0) ::close(m_fd);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

regfile::Document LoadDocument(const std::string& path) {
    std::string text;
    if (ReadFile(path, text) != ReadResult::Ok) return {};
    return regfile::Parse(text);
}

}  // namespace

RegValue RegValue::Dword(std::string name, std::uint32_t value) {
    RegValue v;
    v.name = std::move(name);
    v.type = Type::Dword;
    v.number = value;
    return v;
}

RegValue RegValue::String(std::string name, std::string value) {
    RegValue v;
    v.name = std::move(name);
    v.type = Type::String;
    v.text = std::move(value);
    return v;
}

// Both files are read at once, so queries work straight after construction.
CRegistry::CRegistry(std::string machineFile, std::string userFile)
    : m_machineFile(std::move(machineFile)),
      m_userFile(std::move(userFile)),
      m_machine(std::make_unique<regfile::ValueView>()),
      m_user(std::make_unique<regfile::ValueView>()) {
    Reload();
}

CRegistry CRegistry::FromEnvironment() {
    const std::string userDir = UserConfigDirectory();
    return CRegistry(MachineConfigDirectory() + kRelativePath, userDir.empty() ? "" : userDir + kRelativePath);
}

CRegistry::CRegistry(CRegistry&&) noexcept = default;
CRegistry& CRegistry::operator=(CRegistry&&) noexcept = default;
CRegistry::~CRegistry() = default;

// Each view is rebuilt from scratch, so a value removed from its file disappears here too.
void CRegistry::Reload() {
    *m_machine = regfile::ValueView();
    m_machine->Add(LoadDocument(m_machineFile));
    *m_user = regfile::ValueView();
    m_user->Add(LoadDocument(m_userFile));
}

bool CRegistry::KeyExists(HKEY_ROOT root, const std::string& path) const {
    // Only this query checks the path; the others pass it to Find as given.
    if (!regfile::IsValidKeyPath(path)) return false;
    return m_user->HasKey(root, path) || m_machine->HasKey(root, path);
}

bool CRegistry::QueryDword(HKEY_ROOT root, const std::string& path, const std::string& name, int& out) const {
    // The user view wins even when its type differs: with a user String "X" over a machine Dword
    // "X", QueryDword fails.
    const regfile::Data* data = m_user->Find(root, path, name);
    if (data == nullptr) data = m_machine->Find(root, path, name);
    if (data == nullptr || data->type != regfile::DataType::Dword) return false;
    // The 32-bit number is stored as int, so values from 0x80000000 up come out negative.
    out = static_cast<int>(data->number);
    return true;
}

bool CRegistry::QueryString(HKEY_ROOT root, const std::string& path, const std::string& name, char* buffer,
                            std::size_t size) const {
    const regfile::Data* data = m_user->Find(root, path, name);
    if (data == nullptr) data = m_machine->Find(root, path, name);
    if (data == nullptr || data->type != regfile::DataType::String || buffer == nullptr ||
        data->text.size() >= size) {
        return false;
    }
    data->text.copy(buffer, data->text.size());
    buffer[data->text.size()] = '\0';
    return true;
}

bool CRegistry::ValueExists(HKEY_ROOT root, const std::string& path, const std::string& name) const {
    return m_user->Find(root, path, name) != nullptr || m_machine->Find(root, path, name) != nullptr;
}

bool CRegistry::SetDword(HKEY_ROOT root, const std::string& path, const std::string& name, std::uint32_t value) {
    return SetValues(root, path, {RegValue::Dword(name, value)});
}

bool CRegistry::SetString(HKEY_ROOT root, const std::string& path, const std::string& name,
                          const std::string& value) {
    return SetValues(root, path, {RegValue::String(name, value)});
}

bool CRegistry::SetValues(HKEY_ROOT root, const std::string& path, const std::vector<RegValue>& values) {
    // Reset for every call; kReadOnly is set inside WriteValues, any other failure takes errno, or
    // EINVAL when no system call failed.
    m_nWriteError = 0;
    const bool written = WriteValues(root, path, values);
    if (!written && m_nWriteError == 0) m_nWriteError = errno != 0 ? errno : EINVAL;
    return written;
}

bool CRegistry::WriteValues(HKEY_ROOT root, const std::string& path, const std::vector<RegValue>& values) {
    // Cleared so that a refusal with no system call behind it, such as an invalid path or value,
    // ends up as EINVAL.
    errno = 0;
    if (!regfile::IsValidKeyPath(path)) return false;
    // An empty list succeeds without touching any file, but only after the path is checked.
    if (values.empty()) return true;
    if (m_userFile.empty() || !MakeDirectories(Directory(m_userFile))) return false;
    // Written where a symbolic link leads; the lock, the temporary file and a damaged file's
    // copy lie beside the file itself.
    const std::string file = FollowLinks(m_userFile);
    if (file != m_userFile && !MakeDirectories(Directory(file))) return false;
    // Taken before the read, so two writers cannot both start from the old contents and lose one
    // change.
    const WriteLock lock(file);
    if (!lock.Held()) return false;
    if (IsReadOnly(file)) {
        m_nWriteError = kReadOnly;
        return false;
    }

    std::string text;
    const ReadResult read = ReadFile(file, text);
    // A missing file reads as empty, so the first write creates it; a file that cannot be read is
    // not overwritten.
    if (read == ReadResult::Failed) return false;
    regfile::Document doc = regfile::Parse(text);
    const bool damaged = !doc.text;
    // Started afresh because SetValue refuses a document that is not text.
    if (damaged) doc = regfile::Document();

    for (const RegValue& value : values) {
        regfile::Data data;
        data.type = value.type == RegValue::Type::Dword ? regfile::DataType::Dword : regfile::DataType::String;
        data.number = value.number;
        data.text = value.text;
        // One refused value stops the whole batch before anything is written, so either every
        // value lands or none does.
        if (!regfile::SetValue(doc, root, path, value.name, data)) return false;
    }
    // The damaged original is linked aside before the rename replaces it; without a copy nothing
    // is written.
    if (damaged && KeepDamagedFile(file).empty()) return false;
    if (!ReplaceFile(file, regfile::Serialize(doc))) return false;
    *m_user = regfile::ValueView();
    m_user->Add(doc);
    return true;
}

std::string CRegistry::SetAsideDamagedUserFile() {
    if (m_userFile.empty()) return std::string();
    const std::string file = FollowLinks(m_userFile);
    // Read-only files are never set aside; the check runs once without the lock and again under
    // it, since a writer may have replaced the file in between.
    const auto damaged = [&file] {
        std::string text;
        return !IsReadOnly(file) && ReadFile(file, text) == ReadResult::Ok && !regfile::Parse(text).text;
    };
    // The lock only when there is something to move: a start-up does not wait for the writers.
    if (!damaged()) return std::string();
    const WriteLock lock(file);
    if (!lock.Held() || !damaged()) return std::string();
    const std::string copy = KeepDamagedFile(file);
    // The copy keeps the contents, so removing the name lets the next write start anew; a symbolic
    // link to it is left leading nowhere, which FollowLinks still resolves.
    if (!copy.empty()) ::unlink(file.c_str());
    return copy;
}
