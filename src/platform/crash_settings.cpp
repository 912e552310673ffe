/*
 * Keeps the crash handler's settings in fixed double buffers so that a signal handler can read
 * them without a lock. Each setter runs under one mutex, fills the slot not in use, and then
 * publishes that slot's index with a release store. The readers load the index with acquire and
 * return pointers into the slot. An index of -1 means nothing is set. prepare records the
 * program's file and supplies a default folder.
 */
#include "platform/crash_settings.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/crash_handler.h"
#include "platform/fs.h"

namespace platform::debug {

namespace {

// Setters take a mutex among themselves; the handler takes none.
std::mutex& crash_settings_mutex()
{
    // A function-local static is constructed on first use, whatever the order in which statics are
    // initialized.
    static std::mutex m;
    return m;
}

char g_crash_folders[2][crash_settings::path_bytes];
std::atomic<int> g_crash_folder_in_use{-1};

constexpr std::size_t kCrashArgumentBytes = 8192;
// The strings lie back to back in pool, each with its terminator, and argv points into the same
// slot's pool, so switching the slot switches both at once.
struct CrashReportArguments {
    char pool[kCrashArgumentBytes];
    const char* argv[crash_settings::max_arguments];
    int count = 0;
};
CrashReportArguments g_crash_arguments[2];
std::atomic<int> g_crash_arguments_in_use{-1};
char g_crash_program[crash_settings::path_bytes];

// The caller holds the mutex. For example, "C:\r" becomes "C:/r/". An empty folder falls back to
// the user data folder and then the temp folder.
void crash_set_folder(std::string_view folder)
{
    std::string text(folder);
    for (char& c : text)
        if (c == '\\')
            c = '/';
    if (text.empty()) {
        text = fs::user_data_folder();
        if (text.empty())
            text = fs::temp_folder();
    }
    if (text.back() != '/')
        text += '/';
    // Slot 0 is chosen when the index is -1 or 1, and slot 1 when it is 0.
    const int next = g_crash_folder_in_use.load() == 0 ? 1 : 0;
    // Longer folders are cut to 4095 bytes, leaving room for the terminator.
    const std::size_t length = std::min(text.size(), crash_settings::path_bytes - 1);
    std::memcpy(g_crash_folders[next], text.data(), length);
    g_crash_folders[next][length] = '\0';
    // Published only after the bytes and terminator are written, so an acquire reader sees the
    // whole value.
    g_crash_folder_in_use.store(next, std::memory_order_release);
}

} // namespace

namespace crash_settings {

void prepare()
{
    std::lock_guard<std::mutex> hold(crash_settings_mutex());
    // readlink adds no terminator; on failure n is -1 and the file stays empty.
    const ssize_t n = ::readlink("/proc/self/exe", g_crash_program, sizeof g_crash_program - 1);
    g_crash_program[n > 0 ? n : 0] = '\0';
    // A folder set earlier is kept; only a missing one gets the default.
    if (g_crash_folder_in_use.load() < 0)
        crash_set_folder({});
}

const char* folder()
{
    const int in_use = g_crash_folder_in_use.load(std::memory_order_acquire);
    return in_use < 0 ? nullptr : g_crash_folders[in_use];
}

const char* const* arguments(int& count)
{
    const int in_use = g_crash_arguments_in_use.load(std::memory_order_acquire);
    if (in_use < 0) {
        count = 0;
        return nullptr;
    }
    count = g_crash_arguments[in_use].count;
    return g_crash_arguments[in_use].argv;
}

// Before prepare the buffer is still zero, so this reads empty.
const char* program() { return g_crash_program; }

} // namespace crash_settings

void set_report_folder(std::string_view folder)
{
    std::lock_guard<std::mutex> hold(crash_settings_mutex());
    crash_set_folder(folder);
}

std::string report_folder()
{
    std::lock_guard<std::mutex> hold(crash_settings_mutex());
    if (g_crash_folder_in_use.load() < 0)
        crash_set_folder({});
    return g_crash_folders[g_crash_folder_in_use.load()];
}

void set_report_arguments(const std::vector<std::string>& arguments)
{
    std::lock_guard<std::mutex> hold(crash_settings_mutex());
    // No arguments means no reporting program: arguments() then returns null.
    if (arguments.empty()) {
        g_crash_arguments_in_use.store(-1, std::memory_order_release);
        return;
    }
    const int next = g_crash_arguments_in_use.load() == 0 ? 1 : 0;
    CrashReportArguments& args = g_crash_arguments[next];
    std::size_t used = 0;
    args.count = 0;
    for (const std::string& argument : arguments) {
        // At most 32 arguments fit, in 8192 bytes with terminators. The first one that does not
        // fit ends the copy, and later ones are dropped even if they are shorter.
        if (args.count >= crash_settings::max_arguments || used + argument.size() + 1 > kCrashArgumentBytes)
            break;
        std::memcpy(args.pool + used, argument.c_str(), argument.size() + 1);
        args.argv[args.count++] = args.pool + used;
        used += argument.size() + 1;
    }
    g_crash_arguments_in_use.store(next, std::memory_order_release);
}

} // namespace platform::debug
