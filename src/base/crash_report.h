#pragma once
// The crash report: the crashing thread's call stack in the log. (The Windows minidump has no
// counterpart here: write_minidump writes only the call stack and returns false.)
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "base/log.h"

namespace ravel {

// What the crash handler hands to the report: the signal (0 for an uncaught exception), a short
// description, and the crashing thread's return addresses from the faulting frame on.
struct CrashReportInfo {
    int signal = 0;
    const char* description = nullptr;
    void* const* frames = nullptr;
    int frame_count = 0;
};

// A call stack of the current thread (or of given frames), written as one line per frame.
class CallStack {
public:
    static constexpr int max_frames = 512;
    static constexpr std::uint32_t walk_timeout_ms = 5000;

    // The calling thread's stack, leaving out this constructor.
    CallStack();
    // Given frames (the crashing thread's, captured by the crash handler).
    CallStack(void* const* frames, int count);

    // Walks and names the frames on a walker thread given `walk_timeout_ms`.
    void write(std::ostream& out) const;

    const std::vector<void*>& frames() const { return frames_; }
    const std::map<std::string, std::string>& type_aliases() const { return aliases_; }

private:
    std::vector<void*> frames_;
    std::map<std::string, std::string> aliases_;
};

// Writes the stack as one entry of the channel.
LogEntry operator<<(LogChannel& channel, const CallStack& stack);
std::ostream& operator<<(std::ostream& os, const CallStack& stack);

// Writes the frames in the call-stack format (what the walker thread does); returns the number of
// frame lines. Type names of the alias table are shortened ("string").
int walk_stack(const std::vector<void*>& frames, std::ostream& out);
int walk_stack(const std::vector<void*>& frames, std::ostream& out, const std::map<std::string, std::string>& aliases);

// The executable's file name without folder and extension; "minidump" when unknown.
std::string crash_dump_name();
std::string crash_dump_name(const std::string& module_path);
// Writes the crash report of `info`; false (no dump file on this platform).
bool write_crash_report(const CrashReportInfo& info);
bool write_minidump(const std::string& file_name, const CrashReportInfo& info);

} // namespace ravel
