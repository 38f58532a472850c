/*
 * Reads a module file in 32- or 64-bit ELF of either byte order and reports the memory span of its
 * loadable segments and the addresses of the symbols asked for. ReadElfModule checks the
 * identification bytes and picks a field layout for the class. CElfParser then reads the file
 * header, the section header table, the program headers and the symbols, in that order, because
 * the first section header may carry the real segment count. Every file read goes through
 * CModuleFile::Fetch, which rejects ranges outside the file, and fields are decoded byte by byte
 * at layout offsets, whatever the host's byte order.
 */
#include "tools/board_lib_sim/ElfReader.h"

#include "tools/board_lib_sim/SimErrors.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Where the fields this reader needs sit in one ELF class. Fields of type Addr, Off and
// Xword/Word-as-size are `wordSize` bytes wide; the rest have fixed widths.
struct ElfLayout {
    // Taken from e_entry's width: 4 bytes for ELF32, 8 for ELF64.
    size_t wordSize;
    size_t ehdrSize, ePhoff, eShoff, ePhentsize, ePhnum, eShentsize, eShnum;
    size_t phdrSize, pType, pOffset, pVaddr, pFilesz, pMemsz;
    size_t shdrSize, shType, shOffset, shSize, shLink, shInfo, shEntsize;
    size_t symSize, stName, stValue, stShndx;
};

// The system's ELF structs describe the on-disk layout, so their sizes and field offsets say where
// each field sits in the file's bytes.
template <typename Ehdr, typename Phdr, typename Shdr, typename Sym>
constexpr ElfLayout MakeLayout() {
    return ElfLayout{sizeof(Ehdr::e_entry),
                     sizeof(Ehdr), offsetof(Ehdr, e_phoff), offsetof(Ehdr, e_shoff),
                     offsetof(Ehdr, e_phentsize), offsetof(Ehdr, e_phnum),
                     offsetof(Ehdr, e_shentsize), offsetof(Ehdr, e_shnum),
                     sizeof(Phdr), offsetof(Phdr, p_type), offsetof(Phdr, p_offset),
                     offsetof(Phdr, p_vaddr), offsetof(Phdr, p_filesz), offsetof(Phdr, p_memsz),
                     sizeof(Shdr), offsetof(Shdr, sh_type), offsetof(Shdr, sh_offset),
                     offsetof(Shdr, sh_size), offsetof(Shdr, sh_link), offsetof(Shdr, sh_info),
                     offsetof(Shdr, sh_entsize),
                     sizeof(Sym), offsetof(Sym, st_name), offsetof(Sym, st_value),
                     offsetof(Sym, st_shndx)};
}

constexpr ElfLayout kLayout32 = MakeLayout<Elf32_Ehdr, Elf32_Phdr, Elf32_Shdr, Elf32_Sym>();
constexpr ElfLayout kLayout64 = MakeLayout<Elf64_Ehdr, Elf64_Phdr, Elf64_Shdr, Elf64_Sym>();

// Bytes = count * entrySize, or false when that does not fit in 64 bits.
bool Multiply(uint64_t count, uint64_t entrySize, uint64_t* bytes) {
    return !__builtin_mul_overflow(count, entrySize, bytes);
}

// Whether the string table holds `name` and its terminating NUL at `offset`.
bool NameIs(const std::vector<uint8_t>& strings, size_t offset, const std::string& name) {
    // Callers pass offset below strings.size(), so the subtraction cannot wrap; with 14 bytes and
    // offset 10, four bytes remain and "main" plus its NUL needs five, so 4 >= 4 gives false.
    if (name.size() >= strings.size() - offset) return false;
    return std::memcmp(strings.data() + offset, name.data(), name.size()) == 0 &&
           strings[offset + name.size()] == '\0';
}

// Owns one file descriptor and closes it on destruction; copying is disabled so it is closed once.
class CModuleFile {
public:
    CModuleFile() = default;
    ~CModuleFile() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CModuleFile(const CModuleFile&) = delete;
    CModuleFile& operator=(const CModuleFile&) = delete;

    bool Open(const std::string& path) {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        // A failed open leaves m_fd negative and the destructor skips it; only regular files are
        // accepted, and ReadElfModule reports false as kSimFileUnreadable.
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        m_size = static_cast<uint64_t>(st.st_size);
        return true;
    }

    uint64_t Size() const { return m_size; }

    bool Contains(uint64_t offset, uint64_t length) const {
        // Written as length <= size - offset so the sum cannot overflow: size 100, offset 90,
        // length 20 gives 20 > 10, outside; offset equal to size with length 0 is inside.
        return offset <= m_size && length <= m_size - offset;
    }

    // kSimDamagedElf when the range lies outside the file, kSimFileUnreadable when reading it
    // fails or comes up short (the file shrank meanwhile).
    int32_t Fetch(uint64_t offset, uint64_t length, std::vector<uint8_t>& out) const {
        if (!Contains(offset, length)) return kSimDamagedElf;
        // The range was checked against the file size, so the buffer never grows past the file.
        out.resize(static_cast<size_t>(length));
        size_t done = 0;
        // pread may return fewer bytes than asked, so reading resumes where it stopped; EINTR is
        // retried and 0 means the file ended early.
        while (done < out.size()) {
            ssize_t n = ::pread(m_fd, out.data() + done, out.size() - done,
                                static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return kSimFileUnreadable;
            done += static_cast<size_t>(n);
        }
        return kSimOk;
    }

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};

// Parse must run first: it fills the counts and offsets the other steps use, and ReadSectionTable
// fills m_sections before any Section call.
class CElfParser {
public:
    CElfParser(const CModuleFile& file, const ElfLayout& layout, bool bigEndian)
        : m_file(file), m_layout(layout), m_bigEndian(bigEndian) {}

    int32_t Parse(const std::vector<std::string>& names, ElfModuleInfo* info) {
        std::vector<uint8_t> ehdr;
        int32_t rc = m_file.Fetch(0, m_layout.ehdrSize, ehdr);
        if (rc != kSimOk) return rc;
        const uint8_t* e = ehdr.data();
        // The counts and entry sizes are 2 bytes wide in both classes; offsets take the class's
        // word size.
        m_phoff = Word(e + m_layout.ePhoff);
        m_phentsize = Read(e + m_layout.ePhentsize, 2);
        m_phnum = Read(e + m_layout.ePhnum, 2);
        m_shoff = Word(e + m_layout.eShoff);
        m_shentsize = Read(e + m_layout.eShentsize, 2);
        m_shnum = Read(e + m_layout.eShnum, 2);

        if ((rc = ReadSectionTable()) != kSimOk) return rc;
        if ((rc = ReadSegments(info)) != kSimOk) return rc;
        return ReadSymbols(names, info);
    }

private:
    // Builds the value most significant byte first, taking bytes from the end for little-endian:
    // bytes 34 12 at width 2 give 0x1234.
    uint64_t Read(const uint8_t* p, size_t width) const {
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            size_t index = m_bigEndian ? i : width - 1 - i;
            value = (value << 8) | p[index];
        }
        return value;
    }
    uint64_t Word(const uint8_t* p) const { return Read(p, m_layout.wordSize); }

    // No bounds check here: callers pass an index below m_shnum, and m_sections holds m_shnum
    // entries of m_shentsize bytes.
    const uint8_t* Section(uint64_t index) const {
        return m_sections.data() + index * m_shentsize;
    }

    // The first section of that type wins; with no section table m_shnum is 0 and the result is
    // nullptr.
    const uint8_t* FindSection(uint32_t type) const {
        for (uint64_t i = 0; i < m_shnum; ++i) {
            if (Read(Section(i) + m_layout.shType, 4) == type) return Section(i);
        }
        return nullptr;
    }

    // Loads the section header table. The first entry carries the real section count when
    // e_shnum is 0 and the real segment count when e_phnum is PN_XNUM.
    int32_t ReadSectionTable() {
        // Without a section table both counts must be their real values, since an extended count
        // would have nowhere to live.
        if (m_shoff == 0) {
            if (m_shnum != 0 || m_phnum == PN_XNUM) return kSimDamagedElf;
            return kSimOk;
        }
        // Each entry must hold a whole header so the field offsets stay inside it.
        if (m_shentsize < m_layout.shdrSize) return kSimDamagedElf;
        std::vector<uint8_t> first;
        int32_t rc = m_file.Fetch(m_shoff, m_shentsize, first);
        if (rc != kSimOk) return rc;
        if (m_shnum == 0) m_shnum = Word(first.data() + m_layout.shSize);
        if (m_phnum == PN_XNUM) m_phnum = Read(first.data() + m_layout.shInfo, 4);
        uint64_t bytes = 0;
        // A product that overflows is damage; one that fits but exceeds the file is caught by
        // Fetch.
        if (!Multiply(m_shnum, m_shentsize, &bytes)) return kSimDamagedElf;
        if ((rc = m_file.Fetch(m_shoff, bytes, m_sections)) != kSimOk) return rc;
        for (uint64_t i = 0; i < m_shnum; ++i) {
            const uint8_t* s = Section(i);
            uint64_t type = Read(s + m_layout.shType, 4);
            // Null sections and SHT_NOBITS sections take no file bytes, so their offset and size
            // are not checked.
            if (type == SHT_NULL || type == SHT_NOBITS) continue;
            if (!m_file.Contains(Word(s + m_layout.shOffset), Word(s + m_layout.shSize)))
                return kSimDamagedElf;
        }
        return kSimOk;
    }

    int32_t ReadSegments(ElfModuleInfo* info) const {
        // A module without program headers has nothing to load and counts as damaged.
        if (m_phnum == 0 || m_phentsize < m_layout.phdrSize) return kSimDamagedElf;
        uint64_t bytes = 0;
        if (!Multiply(m_phnum, m_phentsize, &bytes)) return kSimDamagedElf;
        std::vector<uint8_t> table;
        int32_t rc = m_file.Fetch(m_phoff, bytes, table);
        if (rc != kSimOk) return rc;
        // memsz > limit - vaddr keeps vaddr + memsz within the class's address width: a 32-bit
        // segment at 0xFFFFF000 of size 0x2000 is rejected.
        const uint64_t addressLimit = m_layout.wordSize == 8 ? UINT64_MAX : UINT32_MAX;
        bool found = false;
        uint64_t low = 0;
        uint64_t high = 0;
        for (uint64_t i = 0; i < m_phnum; ++i) {
            const uint8_t* p = table.data() + i * m_phentsize;
            if (Read(p + m_layout.pType, 4) != PT_LOAD) continue;
            uint64_t vaddr = Word(p + m_layout.pVaddr);
            uint64_t filesz = Word(p + m_layout.pFilesz);
            uint64_t memsz = Word(p + m_layout.pMemsz);
            if (!m_file.Contains(Word(p + m_layout.pOffset), filesz) || filesz > memsz ||
                memsz > addressLimit - vaddr)
                return kSimDamagedElf;
            // The span covers all loadable segments, gaps included: 0x1000 size 0x500 and 0x3000
            // size 0x200 give address 0x1000, size 0x2200.
            if (!found || vaddr < low) low = vaddr;
            if (!found || vaddr + memsz > high) high = vaddr + memsz;
            found = true;
        }
        if (!found) return kSimDamagedElf;
        info->loadAddress = low;
        info->loadSize = high - low;
        return kSimOk;
    }

    // The symbol table, else the dynamic symbol table; without either every name stays 0.
    int32_t ReadSymbols(const std::vector<std::string>& names, ElfModuleInfo* info) const {
        // Every requested name starts at 0 and keeps it if not found.
        info->symbols.assign(names.size(), 0);
        const uint8_t* table = FindSection(SHT_SYMTAB);
        if (table == nullptr) table = FindSection(SHT_DYNSYM);
        if (table == nullptr) return kSimOk;

        uint64_t entsize = Word(table + m_layout.shEntsize);
        uint64_t link = Read(table + m_layout.shLink, 4);
        // sh_link names the symbol names' string table, which must be a section within the table
        // and of type SHT_STRTAB.
        if (entsize < m_layout.symSize || link >= m_shnum) return kSimDamagedElf;
        const uint8_t* strtab = Section(link);
        if (Read(strtab + m_layout.shType, 4) != SHT_STRTAB) return kSimDamagedElf;

        std::vector<uint8_t> symbols;
        std::vector<uint8_t> strings;
        int32_t rc = m_file.Fetch(Word(table + m_layout.shOffset), Word(table + m_layout.shSize),
                                  symbols);
        if (rc != kSimOk) return rc;
        rc = m_file.Fetch(Word(strtab + m_layout.shOffset), Word(strtab + m_layout.shSize),
                          strings);
        if (rc != kSimOk) return rc;

        std::vector<bool> found(names.size(), false);
        // Integer division drops a trailing partial entry.
        const uint64_t count = symbols.size() / entsize;
        for (uint64_t i = 0; i < count; ++i) {
            const uint8_t* sym = symbols.data() + i * entsize;
            uint64_t nameOffset = Read(sym + m_layout.stName, 4);
            // One bad name offset rejects the whole module, even for a symbol nobody asked for.
            if (nameOffset >= strings.size()) return kSimDamagedElf;
            // Undefined symbols are skipped so a reference never stands in for a definition.
            if (Read(sym + m_layout.stShndx, 2) == SHN_UNDEF) continue;
            for (size_t n = 0; n < names.size(); ++n) {
                // The first definition of each name is kept; a name requested twice, as "main" can
                // be when a caller asks for it, gets filled from the same symbol both times.
                if (found[n] || !NameIs(strings, static_cast<size_t>(nameOffset), names[n]))
                    continue;
                info->symbols[n] = Word(sym + m_layout.stValue);
                found[n] = true;
            }
        }
        return kSimOk;
    }

    const CModuleFile& m_file;
    const ElfLayout& m_layout;
    const bool m_bigEndian;
    uint64_t m_phoff = 0, m_phentsize = 0, m_phnum = 0;
    uint64_t m_shoff = 0, m_shentsize = 0, m_shnum = 0;
    std::vector<uint8_t> m_sections;
};

}  // namespace

int32_t ReadElfModule(const std::string& path, const std::vector<std::string>& names,
                      ElfModuleInfo* info) {
    CModuleFile file;
    if (!file.Open(path)) return kSimFileUnreadable;

    std::vector<uint8_t> ident;
    // A file shorter than EI_NIDENT is read whole: 3 bytes fail the magic check as kSimNotElf,
    // while 10 bytes starting with the magic are kSimDamagedElf.
    int32_t rc = file.Fetch(0, file.Size() < EI_NIDENT ? file.Size() : EI_NIDENT, ident);
    if (rc != kSimOk) return rc;
    if (ident.size() < SELFMAG || std::memcmp(ident.data(), ELFMAG, SELFMAG) != 0)
        return kSimNotElf;
    if (ident.size() < EI_NIDENT) return kSimDamagedElf;

    const uint8_t elfClass = ident[EI_CLASS];
    const uint8_t data = ident[EI_DATA];
    if ((elfClass != ELFCLASS32 && elfClass != ELFCLASS64) ||
        (data != ELFDATA2LSB && data != ELFDATA2MSB))
        return kSimDamagedElf;

    ElfModuleInfo result;
    result.is64 = elfClass == ELFCLASS64;
    result.bigEndian = data == ELFDATA2MSB;
    // Both layouts are namespace-scope constants, so the references the parser keeps stay valid.
    CElfParser parser(file, result.is64 ? kLayout64 : kLayout32, result.bigEndian);
    rc = parser.Parse(names, &result);
    // On failure info is left untouched.
    if (rc == kSimOk) *info = std::move(result);
    return rc;
}
