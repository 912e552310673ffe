/*
 * Probes the processor once to choose a clock, times nested named scopes into a tree of
 * ProfileNode entries, and writes that tree as a report. A ProfileScope links itself into the
 * chain of open scopes through current_profile_scope(), finds or makes its node under its parent's
 * node or the root, and on stop adds its elapsed time and unlinks. Each node also gathers lost,
 * the time spent on the profiler's own bookkeeping. The report folds in scopes still running,
 * takes children's lost time out of totals, computes shares of the root's total, and writes the
 * nodes that pass the threshold.
 */
#include "base/profile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <sstream>

#include "base/host_file.h"
#include "base/log.h"
#include "base/paths.h"
#include "platform/clock.h"
#include "platform/thread.h"

namespace ravel {

// ---- Processor probe ------------------------------------------------------------

CpuInfo::CpuInfo() = default;

// Compares exactly 12 bytes, so the text needs no terminator; several texts share one code, and an
// unknown or null text gives -1.
int CpuInfo::vendor_from_text(const char* text12)
{
    static const struct {
        const char* text;
        int code;
    } vendors[] = {{"GenuineIntel", 0}, {"AuthenticAMD", 1}, {"AMD ISBETTER", 1},
                   {"CyrixInstead", 2}, {"CentaurHauls", 3}, {"UMC UMC UMC ", 4},
                   {"NexGenDriven", 5}, {"RiseRiseRise", 6}, {"GenuineTMx86", 7}};
    if (!text12)
        return -1;
    for (const auto& v : vendors)
        if (std::memcmp(v.text, text12, 12) == 0)
            return v.code;
    return -1;
}

void CpuInfo::probe()
{
    if (!platform::thread::run_pinned_to_first_processor([this] { probe_on_this_thread(); }))
        return; // not pinned: nothing probed, the clock uses the performance counter
}

void CpuInfo::probe_on_this_thread()
{
    const std::int64_t max_leaf = platform::clock::cpuid_max_leaf();
    cpu_class = max_leaf >= 0 ? 4 : 3;
    // The cap keeps the leaf table small; each leaf takes four 32-bit words.
    if (max_leaf >= 0 && max_leaf < 4096) {
        const auto count = static_cast<std::uint32_t>(max_leaf + 1);
        std::unique_ptr<std::uint32_t[][4]> table(new (std::nothrow) std::uint32_t[count][4]);
        if (table) {
            bool ok = true;
            for (std::uint32_t leaf = 0; leaf < count && ok; ++leaf) {
                std::uint32_t r[4]; // EAX, EBX, ECX, EDX
                ok = platform::clock::cpuid(leaf, r);
                table[leaf][0] = r[0];
                table[leaf][1] = r[1];
                // EDX is stored before ECX so that words 1 to 3 of leaf 0 spell the vendor text in
                // order.
                table[leaf][2] = r[3];
                table[leaf][3] = r[2];
            }
            // One failed query discards the whole table, which leaves leaves empty and only the
            // FPU flag set below.
            if (ok) {
                leaves = std::move(table);
                leaf_count = count;
            }
        }
    }
    if (leaves) {
        char vendor[12];
        std::memcpy(vendor, &leaves[0][1], 4);     // EBX
        std::memcpy(vendor + 4, &leaves[0][2], 4); // EDX
        std::memcpy(vendor + 8, &leaves[0][3], 4); // ECX
        vendor_code = vendor_from_text(vendor);
        if (leaf_count > 1) {
            const std::uint32_t eax = leaves[1][0];
            const std::uint32_t edx = leaves[1][2];
            if (edx & 1u)
                features |= has_fpu;
            if (edx & (1u << 4)) {
                (void)platform::clock::read_time_stamp();
                features |= has_tsc;
            }
            if (edx & (1u << 23)) {
                const unsigned family = (eax >> 8) & 0xF, model = (eax >> 4) & 0xF, stepping = eax & 0xF;
                // The MMX bit is taken as it stands except for vendor code 0, family 6, model
                // below 3, where the stepping must also be at least 3.
                if (!(vendor_code == 0 && family == 6 && model < 3) || stepping >= 3)
                    features |= has_mmx;
            }
            if (edx & (1u << 25)) {
                if (edx & (1u << 24))
                    features |= has_fxsave;
                // Bit 25 alone is not enough for has_sse; the platform must also report SSE as
                // usable.
                if (platform::clock::sse_usable())
                    features |= has_sse;
            }
        }
    } else {
        features |= has_fpu; // every processor this runs on has one
    }
    measure_tsc_frequency();
}

void CpuInfo::measure_tsc_frequency()
{
    const std::uint64_t counter_frequency = platform::clock::performance_frequency();
    if (!(features & has_tsc) || counter_frequency == 0) {
        tsc_frequency = 100000000;
        return;
    }
    // Each of the 20 rounds spans 1000 counter reads and converts stamp ticks per counter tick
    // into ticks per second; for example, 30000 stamp ticks over 100 counter ticks at 10 MHz gives
    // 3 GHz. The rounds are then averaged.
    long double sum = 0;
    for (int m = 0; m < 20; ++m) {
        const std::uint64_t c0 = platform::clock::performance_counter();
        const std::uint64_t t0 = platform::clock::read_time_stamp();
        std::uint64_t c1 = c0;
        for (int i = 0; i < 1000; ++i)
            c1 = platform::clock::performance_counter();
        const std::uint64_t t1 = platform::clock::read_time_stamp();
        // A counter or stamp that did not advance replaces the whole measurement with the fixed
        // 100 MHz value.
        if (c1 <= c0 || t1 <= t0) {
            tsc_frequency = 100000000;
            return;
        }
        sum += static_cast<long double>(t1 - t0) * counter_frequency / static_cast<long double>(c1 - c0);
    }
    tsc_frequency = static_cast<std::uint64_t>(sum / 20);
}

CpuInfo& cpu_info()
{
    // Built and probed once, on the first call, in a heap object that is never deleted, so it
    // stays usable late in program exit.
    static CpuInfo* info = [] {
        auto* i = new CpuInfo();
        i->probe();
        return i;
    }();
    return *info;
}

std::uint64_t clock_ticks()
{
    static const bool use_tsc = (cpu_info().features & CpuInfo::has_tsc) != 0;
    if (use_tsc)
        return platform::clock::read_time_stamp();
    return platform::clock::performance_counter();
}

std::uint64_t clock_frequency()
{
    const CpuInfo& info = cpu_info();
    if ((info.features & CpuInfo::has_tsc) && info.tsc_frequency != 0)
        return info.tsc_frequency;
    const std::uint64_t f = platform::clock::performance_frequency();
    return f ? f : 1000;
}

std::uint64_t cached_clock_frequency()
{
    static const std::uint64_t f = clock_frequency();
    return f;
}

// ---- Scopes -----------------------------------------------------------------------

namespace {

const char one_profile_time_measure[] = "one_profile_time_measure";
std::uint64_t g_overhead = 0;
bool g_calibrated = false;

} // namespace

ProfileNode& profile_root()
{
    static auto* root = new ProfileNode();
    return *root;
}

ProfileScope*& current_profile_scope()
{
    static ProfileScope* current = nullptr;
    return current;
}

std::uint64_t profile_overhead() { return g_overhead; }

ProfileScope::ProfileScope(const char* name, bool top_level, bool always_report) : name(name)
{
    enter(top_level, always_report);
}

void ProfileScope::enter(bool top_level, bool always_report)
{
    if (active)
        return;
    // own times this method so that its cost can be charged to the node as lost time.
    Stopwatch own;
    ProfileScope*& current = current_profile_scope();
    parent = current;
    current = this;
    // A top-level scope, or one without an open parent node, hangs under the root; otherwise its
    // node is found or made among the parent node's children under this name.
    ProfileNode& parent_node = (!parent || top_level || !parent->node) ? profile_root() : *parent->node;
    node = &parent_node.children[name];
    node->running = this;

    if (!g_calibrated) {
        // Set before the loop so that the 100 measuring scopes, which call enter too, do not
        // calibrate again.
        g_calibrated = true;
        Stopwatch calibration;
        for (int i = 0; i < 100; ++i) {
            ProfileScope measure(one_profile_time_measure);
        }
        const std::uint64_t elapsed = calibration.elapsed();
        const std::uint64_t measured = node->children[one_profile_time_measure].lost;
        // The measuring scopes nest under this node; their own recorded cost is removed from the
        // loop's time, and the rest divided by 100 is the per-scope overhead.
        g_overhead = elapsed > measured ? (elapsed - measured) / 100 : 0;
    }

    if (always_report && !node->always_report) {
        node->always_report = true;
        // Marks each ancestor to list its children, stopping at the first one already marked.
        for (ProfileScope* s = parent; s && s->node && !s->node->report_children; s = s->parent)
            s->node->report_children = true;
        if (!parent || top_level)
            profile_root().report_children = true;
    }
    ++node->calls;
    active = true;
    // The setup time and the overhead estimate count as lost; the watch restarts last so that none
    // of this lands in total.
    node->lost += own.elapsed() + g_overhead;
    watch.restart(0);
}

void ProfileScope::stop()
{
    Stopwatch own;
    if (active) {
        node->total += watch.elapsed();
        node->running = nullptr;
        current_profile_scope() = parent;
        active = false;
    }
    if (node)
        node->lost += own.elapsed();
}

// ---- Report ------------------------------------------------------------------------

namespace {

void account_running(ProfileNode& node)
{
    Stopwatch own;
    if (node.running) {
        // Adds the running scope's time so far and restarts its watch, so that a later stop does
        // not count it twice.
        node.total += node.running->watch.elapsed();
        node.running->watch.restart(0);
    }
    for (auto& [name, child] : node.children)
        account_running(child);
    node.lost += own.elapsed();
}

std::uint64_t compute_lost(ProfileNode& node)
{
    std::uint64_t children_lost = 0;
    for (auto& [name, child] : node.children)
        children_lost += compute_lost(child);
    node.lost_subtree = node.lost + children_lost;
    // The children's lost subtree time is taken out of this node's total, never below zero.
    node.total = node.total > children_lost ? node.total - children_lost : 0;
    return node.lost_subtree;
}

void compute_percent(ProfileNode& node, std::uint64_t root_total)
{
    // With a zero root total every percent is NaN, which fails the threshold test in write_node,
    // so only always-report nodes are written.
    node.percent = root_total ? static_cast<double>(node.total) * 100.0 / static_cast<double>(root_total)
                              : std::numeric_limits<double>::quiet_NaN();
    for (auto& [name, child] : node.children)
        compute_percent(child, root_total);
}

double seconds(std::uint64_t ticks)
{
    const std::uint64_t f = cached_clock_frequency();
    // Truncates to whole milliseconds through a 128-bit product: 1234567 ticks at 1000000 per
    // second give 1234 ms, returned as 1.234.
    const auto ms = static_cast<std::uint64_t>(static_cast<unsigned __int128>(ticks) * 1000u / (f ? f : 1));
    return static_cast<double>(ms) * 0.001;
}

void write_node(std::ostream& out, const std::string& indent, const char* name, const ProfileNode& node,
                float threshold)
{
    const bool over = node.percent >= threshold;
    if (node.always_report || over) {
        char buf[256];
        const double time = seconds(node.total);
        out << indent << name << ": ";
        if (!node.children.empty()) {
            std::uint64_t children_lost = 0;
            for (const auto& [n, child] : node.children)
                children_lost += child.lost_subtree;
            // The bracketed figure is the children's lost time as a percent of this node's time.
            std::snprintf(buf, sizeof buf, "%0.2f%%[%0.2f]. time: %0.2f", node.percent,
                          seconds(children_lost) / time * 100.0, time);
        } else {
            std::snprintf(buf, sizeof buf, "%0.2f%%. time: %0.2f", node.percent, time);
        }
        out << buf;
        if (node.calls >= 1) {
            std::snprintf(buf, sizeof buf, ". n: %d. average: %0.2f", node.calls, time * 1000.0 / node.calls);
            out << buf;
        }
        out << std::endl;
    }
    // A node over the threshold always lists its children, and each child is then judged on its
    // own.
    if (node.report_children || over) {
        const std::string inner = indent + "  ";
        for (const auto& [child_name, child] : node.children)
            write_node(out, inner, child_name, child, threshold);
    }
}

} // namespace

void profile_reset()
{
    struct Reset {
        static void run(ProfileNode& node)
        {
            node.total = 0;
            node.lost_subtree = 0;
            node.lost = 0;
            node.percent = 0;
            node.calls = 0;
            if (node.running) {
                // A scope still open counts as one call, since its watch restarts now and its stop
                // will add to the fresh total.
                node.calls = 1;
                node.running->watch.restart(0);
            }
            for (auto& [name, child] : node.children)
                run(child);
        }
    };
    Reset::run(profile_root());
}

std::string profile_report_path()
{
    // Wherever the log file was opened; before its first text, in the folder set for it.
    std::string log = process_log_path();
    if (log.empty())
        log = log_file_name();
    // For example, "logs/run.log" gives "logs/profile.log", "/run.log" gives "/profile.log" and
    // "run.log" gives an empty path.
    const SplitPath parts = split_path(log);
    // A log in the root folder has an empty folder part, as has a log name without a folder: that
    // report goes nowhere rather than into the current folder, an installed game's data folder.
    if (parts.folder.empty())
        return log.find_first_of("\\/") == 0 ? "/profile.log" : std::string();
    return std::string(parts.folder) + "/profile.log";
}

void profile_write_report(float threshold)
{
    const std::string path = profile_report_path();
    if (!path.empty())
        profile_write_report(threshold, path);
}

void profile_write_report(float threshold, const std::string& path)
{
    ProfileNode& root = profile_root();
    // No scope's node is ever the root itself, so only its children can be running.
    for (auto& [name, child] : root.children)
        account_running(child);
    std::uint64_t sum = 0;
    for (const auto& [name, child] : root.children)
        sum += child.total;
    // The root's total is the sum of its children's totals, taken before compute_lost removes
    // their lost time.
    root.total = sum;
    compute_lost(root);
    compute_percent(root, root.total);

    std::ostringstream out;
    out << "Time lost on profile: " << seconds(root.lost_subtree) << std::endl;
    write_node(out, "", "all", root, threshold);
    // Readable by its owner only, as the log it lies beside.
    File file;
    if (!file.open(path.c_str(), AbstractFile::mode_out | AbstractFile::mode_trunc | AbstractFile::mode_binary |
                                     AbstractFile::mode_private))
        return;
    const std::string text = out.str();
    file.write(text.data(), static_cast<int>(text.size()));
    file.close();
}

} // namespace ravel
