/*
 * Captures the calling thread's return addresses with backtrace and turns each address into a
 * module, a function and an offset. symbolize finds the loaded module holding an address by
 * walking program headers with dl_iterate_phdr. It then looks the address up in that module's
 * function symbols, which load_elf_symbols reads from the file on first use and keeps in a
 * process-wide cache keyed by path. symbolize_in_modules skips the module search and uses the
 * given file and relative address. Both symbolizers hold one mutex for their whole run because
 * they share the cache, and symbolize falls back to dladdr when no cached symbol covers an
 * address.
 */
#include "platform/stack_trace.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/debug.h"

namespace platform::debug {

int capture_stack(void** frames, int max_frames, int skip)
{
    if (max_frames <= 0)
        return 0;
    // The buffer takes skip + 1 extra entries, so that after dropping this function's own frame
    // and the skipped ones up to max_frames remain. For example, max_frames 4 and skip 1 give 6
    // slots, copied from index 2.
    std::vector<void*> all(static_cast<std::size_t>(max_frames + skip + 1));
    int n = ::backtrace(all.data(), static_cast<int>(all.size()));
    // On a stack shallower than the frames to drop, first equals n and count becomes 0, so nothing
    // is copied.
    const int first = std::min(n, skip + 1); // this function too
    const int count = std::min(n - first, max_frames);
    for (int i = 0; i < count; ++i)
        frames[i] = all[static_cast<std::size_t>(first + i)];
    return count;
}

namespace {

// value and size are the file's st_value and st_size, in the same units as the bias-relative
// addresses that find is given; size 0 means the extent is unknown.
struct Symbol {
    std::uintptr_t value;
    std::uintptr_t size;
    std::string name;
};

// The function symbols of one ELF file (its full symbol table when present, else the dynamic
// one), sorted by address.
struct ElfSymbols {
    bool loaded = false;
    std::vector<Symbol> symbols;

    const Symbol* find(std::uintptr_t value) const
    {
        // upper_bound gives the first symbol starting above value, and the step back takes the
        // last one starting at or below it. For example, with symbols at 0x1000 (size 0x40) and
        // 0x1040 (size 0x20), 0x1050 finds 0x1040, while 0x1070 lies past its end and gives null.
        auto it = std::upper_bound(symbols.begin(), symbols.end(), value,
                                   [](std::uintptr_t v, const Symbol& s) { return v < s.value; });
        if (it == symbols.begin())
            return nullptr;
        --it;
        // A symbol of size 0 covers every address up to the next symbol.
        if (it->size != 0 && value >= it->value + it->size)
            return nullptr;
        return &*it;
    }
};

// Loops because pread may return fewer bytes than asked; end of file (0) or any error gives false,
// leaving the buffer partly filled.
bool read_at(int fd, void* buf, std::size_t size, std::uint64_t offset)
{
    auto* p = static_cast<char*>(buf);
    while (size > 0) {
        ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

void load_elf_symbols(const std::string& path, ElfSymbols& out)
{
    // Marked before any check, so a file that cannot be opened or parsed is tried once and
    // afterwards gives an empty table instead of being reread on every lookup.
    out.loaded = true;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    Elf64_Ehdr eh{};
    // Only 64-bit ELF files whose section header size matches Elf64_Shdr are read, and the section
    // count is capped so a corrupt header cannot ask for a huge allocation.
    if (!read_at(fd, &eh, sizeof eh, 0) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 ||
        eh.e_shnum > 65000) {
        ::close(fd);
        return;
    }
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    if (!read_at(fd, sections.data(), sections.size() * sizeof(Elf64_Shdr), eh.e_shoff)) {
        ::close(fd);
        return;
    }
    // The full symbol table, which also names static functions, is preferred; the dynamic table is
    // used only when the file has none. If several match, the last one wins.
    const Elf64_Shdr* table = nullptr;
    for (const auto& s : sections)
        if (s.sh_type == SHT_SYMTAB)
            table = &s;
    if (!table)
        for (const auto& s : sections)
            if (s.sh_type == SHT_DYNSYM)
                table = &s;
    // Both tables are capped at 512 MiB, and sh_link must name an existing section, because it
    // indexes sections for the string table.
    constexpr std::uint64_t max_table = 512ull << 20;
    if (!table || table->sh_link >= sections.size() || table->sh_entsize != sizeof(Elf64_Sym) ||
        table->sh_size > max_table || sections[table->sh_link].sh_size > max_table) {
        ::close(fd);
        return;
    }
    const Elf64_Shdr& strtab = sections[table->sh_link];
    std::vector<Elf64_Sym> syms(table->sh_size / sizeof(Elf64_Sym));
    // One extra zero byte keeps the last name terminated even if the string table does not end in
    // one.
    std::vector<char> strings(strtab.sh_size + 1, '\0');
    const bool ok = read_at(fd, syms.data(), syms.size() * sizeof(Elf64_Sym), table->sh_offset) &&
                    read_at(fd, strings.data(), strtab.sh_size, strtab.sh_offset);
    ::close(fd);
    if (!ok)
        return;
    out.symbols.reserve(syms.size() / 2);
    for (const auto& s : syms) {
        // Only defined function symbols with a nonzero address and a name offset inside the string
        // table are kept.
        if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_value == 0 || s.st_shndx == SHN_UNDEF ||
            s.st_name >= strtab.sh_size)
            continue;
        out.symbols.push_back({static_cast<std::uintptr_t>(s.st_value), static_cast<std::uintptr_t>(s.st_size),
                               std::string(&strings[s.st_name])});
    }
    // Among symbols at the same address the larger size sorts first, so find, which takes the last
    // of equal addresses, examines the smallest.
    std::sort(out.symbols.begin(), out.symbols.end(), [](const Symbol& a, const Symbol& b) {
        return a.value < b.value || (a.value == b.value && a.size > b.size);
    });
}

struct ModuleHit {
    std::uintptr_t address;
    std::string name;
    std::uintptr_t bias = 0;
    bool found = false;
};

// dl_iterate_phdr callback: returning 1 stops the walk at the first module with a loadable segment
// containing the address.
int find_module(dl_phdr_info* info, size_t, void* data)
{
    auto* hit = static_cast<ModuleHit*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        // dlpi_addr is the module's load bias, so adding p_vaddr gives the segment's address in
        // memory.
        const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (hit->address >= start && hit->address < start + ph.p_memsz) {
            hit->found = true;
            hit->bias = info->dlpi_addr;
            hit->name = info->dlpi_name ? info->dlpi_name : "";
            return 1;
        }
    }
    return 0;
}

std::string program_file()
{
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<std::size_t>(n));
}

std::mutex& symbols_mutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, ElfSymbols>& symbol_cache()
{
    // Allocated and never destroyed, so the cache and its tables stay valid for the whole process.
    static auto* cache = new std::map<std::string, ElfSymbols>();
    return *cache;
}

} // namespace

std::vector<FrameInfo> symbolize(void* const* frames, int count)
{
    std::vector<FrameInfo> out;
    if (!frames || count <= 0)
        return out;
    // Held across the loop because symbol_cache and the tables load_elf_symbols fills are shared
    // by both symbolizers.
    std::lock_guard<std::mutex> hold(symbols_mutex());
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        FrameInfo f;
        f.address = reinterpret_cast<std::uintptr_t>(frames[i]);
        // Frames after the first hold return addresses, which can point just past the end of the
        // calling function; one byte back lands inside the call instruction.
        const std::uintptr_t lookup = (i > 0 && f.address > 0) ? f.address - 1 : f.address;
        ModuleHit hit{lookup, {}, 0, false};
        dl_iterate_phdr(&find_module, &hit);
        if (hit.found) {
            f.module = hit.name.empty() ? program_file() : hit.name;
            // Module-relative offset, kept when no symbol is found.
            f.offset = f.address - hit.bias;
            ElfSymbols& syms = symbol_cache()[f.module];
            if (!syms.loaded)
                load_elf_symbols(f.module, syms);
            if (const Symbol* s = syms.find(lookup - hit.bias)) {
                f.function = demangle(s->name.c_str());
                // The +1 makes the offset count from the real address again. For example, address
                // 0x5010, bias 0x4000 and symbol value 0x1000 give lookup 0x500f and offset 0x500f
                // − 0x4000 − 0x1000 + 1 = 0x10.
                f.offset = lookup - hit.bias - s->value + (lookup != f.address ? 1 : 0);
            }
        }
        // dladdr sees only dynamically exported symbols; its offset is taken from the real
        // address, not the lookup.
        if (f.function.empty()) {
            Dl_info dl{};
            if (dladdr(reinterpret_cast<void*>(lookup), &dl) && dl.dli_sname) {
                f.function = demangle(dl.dli_sname);
                f.offset = f.address - reinterpret_cast<std::uintptr_t>(dl.dli_saddr);
                if (f.module.empty() && dl.dli_fname)
                    f.module = dl.dli_fname;
            }
        }
        out.push_back(std::move(f));
    }
    return out;
}

std::vector<FrameInfo> symbolize_in_modules(const std::vector<ModuleAddress>& addresses)
{
    std::vector<FrameInfo> out;
    std::lock_guard<std::mutex> hold(symbols_mutex());
    out.reserve(addresses.size());
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const ModuleAddress& at = addresses[i];
        FrameInfo f;
        f.address = at.address;
        f.module = at.module;
        f.offset = at.relative;
        if (!at.module.empty()) {
            // Same one-byte step back as symbolize, applied to the relative address; a relative
            // address of 0 is not stepped back.
            const std::uintptr_t before = (i > 0 && at.relative > 0) ? 1 : 0;
            const std::uintptr_t lookup = at.relative - before;
            ElfSymbols& syms = symbol_cache()[at.module];
            if (!syms.loaded)
                load_elf_symbols(at.module, syms);
            if (const Symbol* s = syms.find(lookup)) {
                f.function = demangle(s->name.c_str());
                f.offset = lookup - s->value + before;
            }
        }
        out.push_back(std::move(f));
    }
    return out;
}

} // namespace platform::debug
