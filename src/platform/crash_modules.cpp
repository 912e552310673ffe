#include "platform/crash_modules.h"

#include <elf.h>

#include <cstddef>
#include <cstring>

#include "platform/memory_map.h"

namespace platform::debug {

namespace {

// The modules found in the process's memory map: file names in one pool, load addresses.
constexpr int kCrashMaxModules = 512;
constexpr std::size_t kCrashModulePathBytes = 128 * 1024;
struct CrashMapModule {
    const char* path = nullptr;
    std::uintptr_t base = 0; // the lowest address mapped from the file's start; 0 when none
};
CrashMapModule g_crash_module_table[kCrashMaxModules];
int g_crash_module_count = 0;
char g_crash_module_paths[kCrashModulePathBytes];
std::size_t g_crash_module_paths_used = 0;

const char* crash_maps_skip(const char* p)
{
    while (*p != '\0' && *p != ' ')
        ++p;
    while (*p == ' ')
        ++p;
    return p;
}

int crash_module_index(const char* path)
{
    for (int i = 0; i < g_crash_module_count; ++i)
        if (std::strcmp(g_crash_module_table[i].path, path) == 0)
            return i;
    const std::size_t length = std::strlen(path);
    if (g_crash_module_count >= kCrashMaxModules || g_crash_module_paths_used + length + 1 > kCrashModulePathBytes)
        return -1;
    char* copy = g_crash_module_paths + g_crash_module_paths_used;
    std::memcpy(copy, path, length + 1);
    g_crash_module_paths_used += length + 1;
    g_crash_module_table[g_crash_module_count] = {copy, 0};
    return g_crash_module_count++;
}

// One line of /proc/self/maps: "start-end perms offset dev inode path".
void crash_maps_line(char* line, std::uintptr_t pc, int& pc_module, const std::uintptr_t* lookups, int* frame_modules,
                     int count)
{
    const char* p = line;
    const std::uintptr_t start = memory_map_hex(p);
    if (*p++ != '-')
        return;
    const std::uintptr_t end = memory_map_hex(p);
    p = crash_maps_skip(p); // to the permissions
    p = crash_maps_skip(p); // to the offset
    const std::uintptr_t offset = memory_map_hex(p);
    p = crash_maps_skip(p); // to the device
    p = crash_maps_skip(p); // to the inode
    p = crash_maps_skip(p); // to the path
    if (*p != '/')
        return; // anonymous memory, the stack, the kernel's page
    const int index = crash_module_index(p);
    if (index < 0)
        return;
    CrashMapModule& module = g_crash_module_table[index];
    if (offset == 0 && (module.base == 0 || start < module.base))
        module.base = start;
    if (pc >= start && pc < end)
        pc_module = index;
    for (int i = 0; i < count; ++i)
        if (lookups[i] >= start && lookups[i] < end)
            frame_modules[i] = index;
}

} // namespace

void find_crash_modules(std::uintptr_t pc, CrashModuleAddress& pc_out, void* const* frames, int count,
                        CrashModuleAddress* out)
{
    static std::uintptr_t lookups[crash_max_frames];
    static int frame_modules[crash_max_frames];
    if (count > crash_max_frames)
        count = crash_max_frames;
    for (int i = 0; i < count; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        // A return address may lie just past its module's end: the call is one byte earlier.
        lookups[i] = i > 0 && address > 0 ? address - 1 : address;
        frame_modules[i] = -1;
        out[i] = CrashModuleAddress{};
    }
    int pc_module = -1;
    g_crash_module_count = 0;
    g_crash_module_paths_used = 0;
    struct Lookup {
        std::uintptr_t pc;
        int& pc_module;
        const std::uintptr_t* lookups;
        int* frame_modules;
        int count;
    } lookup{pc, pc_module, lookups, frame_modules, count};
    read_memory_map(
        [](char* line, void* context) {
            const Lookup& l = *static_cast<const Lookup*>(context);
            crash_maps_line(line, l.pc, l.pc_module, l.lookups, l.frame_modules, l.count);
        },
        &lookup);
    const auto relative_to = [](int index, std::uintptr_t address) {
        CrashModuleAddress at;
        if (index < 0)
            return at;
        const CrashMapModule& module = g_crash_module_table[index];
        at.path = module.path;
        std::uintptr_t bias = module.base;
        // A program linked at a fixed address names absolute addresses in its symbol table.
        if (bias != 0 && reinterpret_cast<const Elf64_Ehdr*>(bias)->e_type == ET_EXEC)
            bias = 0;
        at.relative = address - bias;
        return at;
    };
    pc_out = relative_to(pc_module, pc);
    for (int i = 0; i < count; ++i)
        out[i] = relative_to(frame_modules[i], reinterpret_cast<std::uintptr_t>(frames[i]));
}

} // namespace platform::debug
