#include "platform/crash_stack_scan.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/memory_map.h"

namespace platform::debug {

namespace {

// The code mapped from files, and the stack: the mapping that holds the stack pointer, and when
// that one cannot be read, the one that follows it without a gap (an overflow leaves the pointer in
// a thread's guard page, just below the stack it used up). Read from the memory map with plain system calls into fixed tables (the
// loader's own lists need its lock).
struct ScanRange {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool readable = false;
};
constexpr int kScanMaxCode = 1024;
ScanRange g_scan_code[kScanMaxCode];
int g_scan_code_count = 0;
std::uintptr_t g_scan_code_low = 0;
std::uintptr_t g_scan_code_high = 0;
constexpr int kScanMaxStack = 2;
ScanRange g_scan_stack[kScanMaxStack];
int g_scan_stack_count = 0;
// At most this many words are read: a whole default stack of 8 MiB, and no more however large the
// mapping.
constexpr std::uintptr_t kScanMaxWords = std::uintptr_t{1} << 20;
// One line of /proc/self/maps: "start-end perms offset dev inode path" (the path may be cut: only
// its first character counts).
void scan_map_line(const char* line, std::uintptr_t sp)
{
    const char* p = line;
    const std::uintptr_t start = memory_map_hex(p);
    if (*p++ != '-')
        return;
    const std::uintptr_t end = memory_map_hex(p);
    if (*p++ != ' ')
        return;
    const bool readable = p[0] == 'r';
    const bool executable = readable && p[1] != '\0' && p[2] == 'x';
    const bool holds_sp = sp >= start && sp < end;
    const bool follows = g_scan_stack_count > 0 && !g_scan_stack[g_scan_stack_count - 1].readable &&
                         g_scan_stack[g_scan_stack_count - 1].end == start;
    if ((holds_sp || follows) && g_scan_stack_count < kScanMaxStack)
        g_scan_stack[g_scan_stack_count++] = {start, end, readable};
    // To the path, past the permissions, offset, device and inode.
    for (int field = 0; field < 4 && *p != '\0'; ++field) {
        while (*p != '\0' && *p != ' ')
            ++p;
        while (*p == ' ')
            ++p;
    }
    if (executable && *p == '/' && g_scan_code_count < kScanMaxCode) {
        g_scan_code[g_scan_code_count++] = {start, end, readable};
        g_scan_code_low = g_scan_code_count == 1 || start < g_scan_code_low ? start : g_scan_code_low;
        g_scan_code_high = end > g_scan_code_high ? end : g_scan_code_high;
    }
}

bool scan_read_maps(std::uintptr_t sp)
{
    g_scan_code_count = 0;
    g_scan_code_low = g_scan_code_high = 0;
    g_scan_stack_count = 0;
    read_memory_map([](char* line, void* context) { scan_map_line(line, *static_cast<std::uintptr_t*>(context)); },
                    &sp);
    return g_scan_stack_count > 0;
}

// The code range of a module's file that holds `address`; null when none does.
const ScanRange* scan_code_at(std::uintptr_t address)
{
    if (address < g_scan_code_low || address >= g_scan_code_high)
        return nullptr;
    for (int i = 0; i < g_scan_code_count; ++i)
        if (address >= g_scan_code[i].start && address < g_scan_code[i].end)
            return &g_scan_code[i];
    return nullptr;
}

// The length of an indirect call (FF /2) whose ModRM byte is `modrm`, without prefixes.
int scan_indirect_call_length(unsigned char modrm)
{
    const int mod = modrm >> 6;
    const int rm = modrm & 7;
    if (mod == 3)
        return 2;
    const int sib = rm == 4 ? 1 : 0;
    if (mod == 0)
        return rm == 5 ? 6 : 2 + sib; // rip-relative; SIB with no base is rare in calls
    return (mod == 1 ? 3 : 6) + sib;
}

// A byte of code and a word of a stack, read whatever the address sanitizer says of them: a stack
// holds its redzones, and the scan reads every word.
__attribute__((no_sanitize("address"))) unsigned char scan_code_byte(std::uintptr_t at)
{
    return *reinterpret_cast<const unsigned char*>(at);
}

__attribute__((no_sanitize("address"))) std::uintptr_t scan_stack_word(std::uintptr_t at)
{
    return *reinterpret_cast<const std::uintptr_t*>(at);
}

// Whether the instruction just before `address` in `code` is a call: a direct one (E8 rel32) or an
// indirect one (FF /2, with or without a REX prefix).
bool scan_after_call(std::uintptr_t address, const ScanRange& code)
{
    const auto byte = &scan_code_byte;
    if (address - code.start >= 5 && byte(address - 5) == 0xE8)
        return true;
    for (int length = 2; length <= 8; ++length) {
        if (address - code.start < static_cast<std::uintptr_t>(length))
            break;
        for (const int prefix : {0, 1}) {
            if (length - prefix < 2)
                continue;
            const std::uintptr_t at = address - static_cast<std::uintptr_t>(length);
            if (prefix == 1 && (byte(at) & 0xF0) != 0x40)
                continue;
            const std::uintptr_t op = at + static_cast<std::uintptr_t>(prefix);
            if (byte(op) == 0xFF && (byte(op + 1) & 0x38) == 0x10 &&
                scan_indirect_call_length(byte(op + 1)) == length - prefix)
                return true;
        }
    }
    return false;
}

} // namespace

int complete_stack_by_scan(void** frames, int first, int count, int capacity, std::uintptr_t sp)
{
    if (sp == 0 || first < 0 || count - first != 1 || count >= capacity || !scan_read_maps(sp))
        return count;
    if (scan_code_at(reinterpret_cast<std::uintptr_t>(frames[first])) != nullptr)
        return count; // the unwinder knew the code, and the stack ends there
    // Only readable mappings are read (a guard page is stepped over), and at most the bound's words.
    std::uintptr_t budget = kScanMaxWords;
    for (int i = 0; i < g_scan_stack_count && budget > 0; ++i) {
        const ScanRange& part = g_scan_stack[i];
        if (!part.readable)
            continue;
        const std::uintptr_t from = part.start > sp ? part.start : sp;
        const std::uintptr_t end = part.end & ~static_cast<std::uintptr_t>(7);
        for (std::uintptr_t slot = (from + 7) & ~static_cast<std::uintptr_t>(7);
             slot + 8 <= end && count < capacity && budget > 0; slot += 8, --budget) {
            const std::uintptr_t value = scan_stack_word(slot);
            const ScanRange* code = scan_code_at(value);
            if (code != nullptr && scan_after_call(value, *code))
                frames[count++] = reinterpret_cast<void*>(value);
        }
    }
    return count;
}

} // namespace platform::debug
