#pragma once
// For tests of the crash path, whose scenarios run as child processes: a crashing child names a
// test of its own program as its reporting program (framework/debug/crash_handler.h), which is
// started with the crash record's path last. Not part of the product.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/crash_handler.h"
#include "support/files.h"

namespace testsupport {

// The crash record's path when this process was started as a crash's reporting program (its last
// argument names a crash record); empty otherwise.
inline std::string crash_record_argument()
{
    const std::string line = read_file("/proc/self/cmdline");
    if (line.empty())
        return {};
    const std::size_t end = line.back() == '\0' ? line.size() - 1 : line.size();
    const std::size_t start = line.rfind('\0', end - 1);
    const std::string last = line.substr(start == std::string::npos ? 0 : start + 1, end - (start + 1));
    const std::string name = std::string("/") + platform::debug::crash_record_name;
    return last.size() > name.size() && last.compare(last.size() - name.size(), name.size(), name) == 0 ? last
                                                                                                        : std::string();
}

// The signal the crashed process ended by, as its reporting program is given it (the argument
// before the crash record's path); 0 when there is none.
inline int crash_signal_argument()
{
    const std::string line = read_file("/proc/self/cmdline");
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < line.size();) {
        const std::size_t end = line.find('\0', start);
        arguments.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? line.size() : end + 1;
    }
    if (arguments.size() < 3 || crash_record_argument().empty())
        return 0;
    const std::string& signal = arguments[arguments.size() - 2];
    return !signal.empty() && signal.find_first_not_of("0123456789") == std::string::npos ? std::stoi(signal) : 0;
}

// Whether the process `pid` has ended (gone, or a zombie nobody reaped yet).
inline bool process_ended(int pid)
{
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return stat.empty() || close == std::string::npos || stat.compare(close + 2, 1, "Z") == 0;
}

// Waits up to `limit` for `condition`; its last value.
template <typename Condition>
bool wait_for(Condition condition, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace testsupport
