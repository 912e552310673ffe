#pragma once
// The frame profiler and its clock.
//
//   void GameScreen::on_calculate() { ravel::ProfileScope scope("GameScreen::on_calculate()"); ... }
//
// Each scope adds the time until its destruction to a node named after it, under the node of the
// scope that was open around it. ravel::profile_write_report writes the tree to "profile.log".
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ravel {

// The one-time processor probe.
class CpuInfo {
public:
    enum : std::uint8_t { has_fpu = 1, has_tsc = 2, has_mmx = 4, has_fxsave = 8, has_sse = 16 };

    CpuInfo(); // not probed
    // Probes the processor on a thread pinned to the first processor; without pinning nothing is
    // probed.
    void probe();

    int cpu_class = -1;
    int vendor_code = -1;
    std::uint64_t tsc_frequency = 0;
    std::uint32_t leaf_count = 0;               // number of rows of `leaves`
    std::unique_ptr<std::uint32_t[][4]> leaves; // EAX, EBX, EDX, ECX of every basic leaf
    std::uint8_t features = 0;

    // The vendor code of a 12-character CPUID vendor text.
    static int vendor_from_text(const char* text12);

private:
    void probe_on_this_thread();
    void measure_tsc_frequency();
};

CpuInfo& cpu_info();

std::uint64_t clock_ticks();
std::uint64_t clock_frequency();
std::uint64_t cached_clock_frequency();

class Stopwatch {
public:
    Stopwatch() : start_(clock_ticks()) {}
    void start(std::uint64_t offset = 0) { start_ = clock_ticks() + offset; }
    std::uint64_t elapsed() const { return clock_ticks() - start_; }
    void restart(std::uint64_t offset = 0)
    {
        const std::uint64_t now = clock_ticks();
        start_ = now <= offset ? 0 : now - offset;
    }
    std::uint64_t start_ticks() const { return start_; }

private:
    std::uint64_t start_;
};

class ProfileScope;

struct ProfileNode {
    std::map<const char*, ProfileNode> children; // by the identity of the name text
    std::uint64_t total = 0;
    std::uint64_t lost = 0;
    std::uint64_t lost_subtree = 0;
    double percent = 0.0;
    int calls = 0;
    bool always_report = false;
    bool report_children = false;
    ProfileScope* running = nullptr;
};

class ProfileScope {
public:
    explicit ProfileScope(const char* name, bool top_level = false, bool always_report = false);
    ~ProfileScope() { stop(); }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

    void enter(bool top_level, bool always_report);
    void stop();

    ProfileNode* node = nullptr;
    ProfileScope* parent = nullptr;
    Stopwatch watch;
    const char* name;
    bool active = false;
};

ProfileNode& profile_root();
ProfileScope*& current_profile_scope();
std::uint64_t profile_overhead();

void profile_reset();
// Writes "profile.log" beside the process log file (base/log.h: where it was opened, else the
// folder the program set for it); nothing when the log has no folder (never the current folder).
// Nodes under `threshold` percent are left out unless marked.
void profile_write_report(float threshold);
// Where that report goes; empty when nowhere.
std::string profile_report_path();
// The same into another file (tests, tools).
void profile_write_report(float threshold, const std::string& path);

} // namespace ravel
