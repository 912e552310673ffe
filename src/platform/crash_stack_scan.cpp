#include "platform/crash_stack_scan.h"

#include <cstddef>

#include "platform/memory_map.h"

namespace platform::debug {

namespace {

// The code mapped from files, and the mapping that holds the stack pointer: read from the memory
// map with plain system calls into fixed tables (the loader's own lists need its lock).
struct ScanRange {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
};
constexpr int kScanMaxCode = 1024;
ScanRange g_scan_code[kScanMaxCode];
int g_scan_code_count = 0;
ScanRange g_scan_stack;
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
    const bool executable = p[0] != '\0' && p[1] != '\0' && p[2] == 'x';
    if (sp >= start && sp < end)
        g_scan_stack = {start, end};
    // To the path, past the permissions, offset, device and inode.
    for (int field = 0; field < 4 && *p != '\0'; ++field) {
        while (*p != '\0' && *p != ' ')
            ++p;
        while (*p == ' ')
            ++p;
    }
    if (executable && *p == '/' && g_scan_code_count < kScanMaxCode)
        g_scan_code[g_scan_code_count++] = {start, end};
}

bool scan_read_maps(std::uintptr_t sp)
{
    g_scan_code_count = 0;
    g_scan_stack = {};
    read_memory_map([](char* line, void* context) { scan_map_line(line, *static_cast<std::uintptr_t*>(context)); },
                    &sp);
    return g_scan_stack.end > sp;
}

// The code range of a module's file that holds `address`; null when none does.
const ScanRange* scan_code_at(std::uintptr_t address)
{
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
    const std::uintptr_t end = g_scan_stack.end & ~static_cast<std::uintptr_t>(7);
    for (std::uintptr_t slot = (sp + 7) & ~static_cast<std::uintptr_t>(7); slot + 8 <= end && count < capacity;
         slot += 8) {
        const std::uintptr_t value = scan_stack_word(slot);
        const ScanRange* code = scan_code_at(value);
        if (code != nullptr && scan_after_call(value, *code))
            frames[count++] = reinterpret_cast<void*>(value);
    }
    return count;
}

} // namespace platform::debug
