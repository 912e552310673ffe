// The memory-leak tracker: a table of live allocations with the source file
// and line that made them, and the report of those still live
// ("mem_leaks.txt" in the application-data folder, and the debugger output).
//
// Producers enter and remove allocations (`Enter` / `Remove`); nothing in the
// framework does yet, so the table stays empty unless a caller fills it. The
// table is guarded by a lock, taken while the report is written. Process-wide:
// enabled from the start; at exit the report is written when `reportAtExit`
// is set.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace Wren {

class MemoryLeakTracker {
public:
    struct Allocation {
        std::int32_t size = 0;
        std::string file;
        std::int32_t line = 0;
    };

    MemoryLeakTracker() = default;
    // Writes the report when `reportAtExit` is set; then disabled.
    ~MemoryLeakTracker();

    void Enter(const void* address, std::int32_t size, const char* file, std::int32_t line);
    void Remove(const void* address);

    // Writes the live allocations to `path` (mode "wt") and the debugger
    // output; nothing when disabled or when the file cannot be opened.
    void WriteReport(const std::string& path);

    bool enabled = true;
    bool reportAtExit = false;

private:
    std::mutex mLock;
    std::map<const void*, Allocation> mAllocations;
};

MemoryLeakTracker& GetMemoryLeakTracker();
// The process's report: "mem_leaks.txt" in GetAppDataFolder().
void WriteMemoryLeakReport();

} // namespace Wren
