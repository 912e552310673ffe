/*
 * Keeps a lock-guarded map from allocation address to the size, file and line that made it.
 * `Enter` and `Remove` update the map, and `WriteReport` prints what remains, in address order, to
 * a file and to the debugger output. The tracker is a function-local static, and its destructor
 * can write the exit report before it disables itself.
 */
#include "framework/debug/memory_leak_tracker.h"

#include <cstdio>
#include <ctime>

#include "framework/app/app_data.h"
#include "platform/debug.h"

namespace Wren {

MemoryLeakTracker::~MemoryLeakTracker()
{
    if (reportAtExit)
        WriteReport(GetAppDataFolder() + "mem_leaks.txt");
    // Cleared after the report so that any `WriteReport` reached later during shutdown writes
    // nothing.
    enabled = false;
}

void MemoryLeakTracker::Enter(const void* address, std::int32_t size, const char* file, std::int32_t line)
{
    std::lock_guard<std::mutex> hold(mLock);
    // Entering an address that is already present replaces its record, and a null file is kept as
    // the empty text.
    mAllocations[address] = Allocation{size, file != nullptr ? file : "", line};
}

void MemoryLeakTracker::Remove(const void* address)
{
    std::lock_guard<std::mutex> hold(mLock);
    // Removing an address that was never entered leaves the map unchanged.
    mAllocations.erase(address);
}

void MemoryLeakTracker::WriteReport(const std::string& path)
{
    if (!enabled)
        return;
    std::lock_guard<std::mutex> hold(mLock);
    std::FILE* file = std::fopen(path.c_str(), "wt");
    if (file == nullptr)
        return;
    const std::time_t now = std::time(nullptr);
    // `localtime` returns a shared buffer, so its fields are copied at once.
    const std::tm local = *std::localtime(&now);
    char when[64];
    std::strftime(when, sizeof when, "%a %b %e %H:%M:%S %Y\n", &local); // the asctime form
    const std::string head = std::string("Memory Leak Report for ") + when;
    std::fputs(head.c_str(), file);
    platform::debug::output_debug_string(("\n" + head).c_str());
    // Summed in 64 bits so that many 32-bit sizes cannot overflow. The kilobytes printed below are
    // rounded down, so 1500 bytes print as 1KB.
    std::int64_t total = 0;
    char line[1024];
    for (const auto& [address, allocation] : mAllocations) {
        std::snprintf(line, sizeof line, "%s(%d) : Leak %d byte%s\n", allocation.file.c_str(), allocation.line,
                      allocation.size, allocation.size > 1 ? "s" : "");
        platform::debug::output_debug_string(line);
        std::fputs(line, file);
        total += allocation.size;
    }
    const char* rule = "-----------------------------------------------------------\n";
    std::fputs(rule, file);
    platform::debug::output_debug_string(rule);
    std::snprintf(line, sizeof line, "Total Unfreed: %lld bytes (%lldKB)\n\n", static_cast<long long>(total),
                  static_cast<long long>(total / 1024));
    platform::debug::output_debug_string(line);
    std::fputs(line, file);
    std::fclose(file);
}

MemoryLeakTracker& GetMemoryLeakTracker()
{
    // Lives to the end of the process, so that the exit report sees every
    // allocation removed by other static objects' destructors.
    static MemoryLeakTracker tracker;
    return tracker;
}

void WriteMemoryLeakReport() { GetMemoryLeakTracker().WriteReport(GetAppDataFolder() + "mem_leaks.txt"); }

} // namespace Wren
