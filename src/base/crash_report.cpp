/*
 * Writes a call stack into the log as one line per frame. CallStack keeps raw return addresses;
 * walk_stack has the platform symbolizer name them, and frame_line formats each, with
 * apply_aliases shortening the type names. CallStack::write runs that walk on a walker thread with
 * a time limit, collecting its output through LineSink into a WalkOutput shared with the caller,
 * so a walk that hangs still yields the lines it reached. The crash path builds a CallStack from
 * the handler's frames and writes it into an urgent log entry.
 */
#include "base/crash_report.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "base/file.h"
#include "platform/stack_trace.h"
#include "platform/fs.h"
#include "platform/thread.h"

namespace ravel {

namespace {

const std::map<std::string, std::string>& default_aliases()
{
    static const std::map<std::string, std::string> aliases = {
        {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "string"},
        {"ravel::math::Vector3<float>", "Vector3F"},
        {"ravel::math::Vector3<int>", "Vector3I"},
        {"ravel::math::Point3<float>", "Point3F"},
        {"ravel::math::Point3<int>", "Point3I"},
    };
    return aliases;
}

std::string apply_aliases(std::string name, const std::map<std::string, std::string>& aliases)
{
    for (const auto& [full, short_name] : aliases) {
        // After each replacement the search resumes just past the inserted short name, so a short
        // name that contains its own full name cannot loop: a match at 10 replaced by "string"
        // resumes at 16.
        for (std::size_t at = name.find(full); at != std::string::npos; at = name.find(full, at + short_name.size()))
            name.replace(at, full.size(), short_name);
    }
    return name;
}

std::string frame_line(const platform::debug::FrameInfo& f, const std::map<std::string, std::string>& aliases)
{
    std::string line;
    char buf[64];
    // A named frame gets "()" only when the symbolizer gave no parameter list; a nameless one
    // shows its address in upper-case hex padded to 8 digits, so 0x4F0 gives "0x000004F0();".
    if (!f.function.empty()) {
        line = apply_aliases(f.function, aliases);
        if (line.find('(') == std::string::npos)
            line += "()";
    } else {
        std::snprintf(buf, sizeof buf, "0x%08" PRIXPTR, f.address);
        line = buf;
        line += "()";
    }
    line += ';';
    // The module's file name without folder, then the offset, follow in brackets.
    if (!f.module.empty()) {
        const SplitPath parts = split_path(f.module);
        std::snprintf(buf, sizeof buf, "+0x%" PRIXPTR, f.offset);
        line += "  [";
        line += std::string(parts.name) + std::string(parts.extension);
        line += buf;
        line += ']';
    }
    return line;
}

// The walker's output, line by line, so that a walk that hangs still leaves its first lines.
struct WalkOutput {
    std::mutex lock;
    std::string text;
};

// No put area is set, so every character or block goes straight to overflow or xsputn and lands in
// the shared text under its lock at once; nothing waits in a buffer that a stalled walker would
// never flush.
class LineSink : public std::streambuf {
public:
    explicit LineSink(std::shared_ptr<WalkOutput> out) : out_(std::move(out)) {}

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            std::lock_guard<std::mutex> hold(out_->lock);
            out_->text += traits_type::to_char_type(c);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        std::lock_guard<std::mutex> hold(out_->lock);
        out_->text.append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    std::shared_ptr<WalkOutput> out_;
};

} // namespace

CallStack::CallStack() : aliases_(default_aliases())
{
    void* frames[max_frames];
    const int n = platform::debug::capture_stack(frames, max_frames, 1);
    frames_.assign(frames, frames + n);
}

CallStack::CallStack(void* const* frames, int count) : aliases_(default_aliases())
{
    // A null array or a non-positive count leaves the stack empty; longer stacks are cut to
    // max_frames.
    if (frames && count > 0)
        frames_.assign(frames, frames + std::min(count, max_frames));
}

int walk_stack(const std::vector<void*>& frames, std::ostream& out)
{
    return walk_stack(frames, out, default_aliases());
}

int walk_stack(const std::vector<void*>& frames, std::ostream& out, const std::map<std::string, std::string>& aliases)
{
    out << '\n' << std::flush;
    out << "CallStack:" << '\n' << std::flush;
    out << '\n' << std::flush;
    const int count = static_cast<int>(std::min<std::size_t>(frames.size(), CallStack::max_frames));
    const std::vector<platform::debug::FrameInfo> infos = platform::debug::symbolize(frames.data(), count);
    int written = 0;
    for (const auto& f : infos) {
        if (f.address == 0)
            continue; // counts towards the limit, writes nothing
        out << frame_line(f, aliases) << std::endl;
        ++written;
    }
    out << '\n' << std::flush;
    return written;
}

void CallStack::write(std::ostream& out) const
{
    auto shared = std::make_shared<WalkOutput>();
    const std::vector<void*> frames = frames_;
    const std::map<std::string, std::string> aliases = aliases_;
    // The walker gets its own copies of the frames and aliases and shares only the output, so
    // after a timeout it can run on without touching this object or the caller's stack.
    const bool finished = platform::thread::run_with_timeout(
        [shared, frames, aliases] {
            LineSink sink(shared);
            std::ostream os(&sink);
            walk_stack(frames, os, aliases);
        },
        walk_timeout_ms);
    // Copied under the lock because a walker that timed out may still be appending; whatever it
    // writes after this copy never reaches `out`.
    std::string text;
    {
        std::lock_guard<std::mutex> hold(shared->lock);
        text = shared->text;
    }
    out << text << std::flush;
    if (!finished)
        out << '\n' << std::flush << "CallStack - log timeout error ( " << walk_timeout_ms << " ms )" << std::endl;
}

LogEntry operator<<(LogChannel& channel, const CallStack& stack)
{
    LogEntry entry = channel.entry();
    // A null stream, when the channel writes nothing, skips the walk entirely.
    if (std::ostream* s = entry.stream())
        stack.write(*s);
    return entry;
}

std::ostream& operator<<(std::ostream& os, const CallStack& stack)
{
    stack.write(os);
    return os;
}

std::string crash_dump_name(const std::string& module_path)
{
    if (module_path.empty())
        return "minidump";
    std::string name = module_path;
    const std::size_t sep = name.find_last_of("\\/");
    if (sep != std::string::npos)
        name.erase(0, sep + 1);
    // Only the last extension goes, and only when the last dot comes after the last separator:
    // "C:\games\game.x86.exe" gives "game.x86", while a path ending in a separator gives an empty
    // name.
    const std::size_t last = module_path.find_last_of(".\\/");
    if (last != std::string::npos && module_path[last] == '.') {
        const std::size_t dot = name.find_last_of('.');
        if (dot != std::string::npos)
            name.erase(dot);
    }
    return name;
}

std::string crash_dump_name() { return crash_dump_name(platform::fs::program_path()); }

bool write_minidump(const std::string& /*file_name*/, const CrashReportInfo& info)
{
    const CallStack stack(info.frames, info.frame_count);
    // The crashing thread may have stopped while another thread held a log lock: wait a little,
    // then write without the lock rather than hang.
    LogEntry entry = log_info.open_urgent_entry(1000);
    if (std::ostream* s = entry.stream()) {
        *s << "Crash: " << (info.description ? info.description : "unknown") << std::endl;
        stack.write(*s);
        s->flush();
    }
    // A Windows minidump has no counterpart on this platform: no dump file is written.
    return false;
}

// The ".dmp" name reaches write_minidump, which writes no file here, so this answers false.
bool write_crash_report(const CrashReportInfo& info) { return write_minidump(crash_dump_name() + ".dmp", info); }

} // namespace ravel
