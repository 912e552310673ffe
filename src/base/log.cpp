/*
 * Logging for the process, built from four parts. Per-kind thresholds live in a global
 * LogSettings, a default one, and a registry keyed by channel name. LogFileBuf is a stream buffer
 * that prefixes and indents each entry's lines, opens its file only at the first flush, and falls
 * back to the standard error output when that fails. LogChannel checks the settings (reading the
 * ini once first), takes log_lock, fetches its stream lazily and opens an entry whose LogSentry
 * holds the buffer's lock until the entry ends. Shared objects are deliberately leaked so entries
 * still work during exit, and every live buffer is flushed from an atexit handler.
 */
#include "base/log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "base/file.h"
#include "platform/debug.h"
#include "platform/fs.h"
#include "platform/thread.h"

namespace ravel {

// ---- Settings -----------------------------------------------------------------

void LogSettings::raise(int kinds, int n)
{
    // Only raises: bits 0 to 2 of `kinds` pick the thresholds, and each picked one becomes at
    // least n. For example, kinds 0b101, n 3 and thresholds {1,5,2} give {3,5,3}.
    for (int k = 0; k < 3; ++k)
        if ((kinds & (1 << k)) && thresholds[k] < n)
            thresholds[k] = n;
}

void LogSettings::lower(int kinds, int n)
{
    // Only lowers, capping each picked threshold at n - 1. For example, kinds 0b111, n 3 and
    // {5,1,4} give {2,1,2}.
    for (int k = 0; k < 3; ++k)
        if ((kinds & (1 << k)) && thresholds[k] > n - 1)
            thresholds[k] = n - 1;
}

namespace {
// A nesting count rather than a flag, so an inner LogSuppressor ending does not unmute an outer
// one on the same thread.
thread_local int t_suppressed = 0;
}

LogSuppressor::LogSuppressor() { ++t_suppressed; }
LogSuppressor::~LogSuppressor() { --t_suppressed; }
bool LogSuppressor::active() { return t_suppressed > 0; }

LogSettings& global_log_settings()
{
    static LogSettings settings;
    return settings;
}

LogSettings& default_log_settings()
{
    static LogSettings settings;
    return settings;
}

std::unordered_map<std::string, LogSettings>& log_settings_registry()
{
    // Never destroyed: channels keep pointers to their records until the very end of the process.
    static auto* registry = new std::unordered_map<std::string, LogSettings>();
    return *registry;
}

// Recursive because process_log_path holds it while process_log_stream takes it again. Timed so
// that urgent entries can stop waiting for it.
std::recursive_timed_mutex& log_lock()
{
    static auto* lock = new std::recursive_timed_mutex();
    return *lock;
}

// ---- File names ---------------------------------------------------------------

namespace {

// folder and added_to are set by place_log only while built is false, and the names are fixed from
// the first build on.
struct LogNames {
    bool built = false;
    bool added_to = false; // add_to_log_in_folder
    std::string folder;
    std::string log;
    std::string ini;
};

LogNames& log_names()
{
    static LogNames names;
    return names;
}

std::mutex& names_mutex()
{
    static std::mutex m;
    return m;
}

const LogNames& built_log_names()
{
    std::lock_guard<std::mutex> hold(names_mutex());
    LogNames& names = log_names();
    // The base name is the program's name. "_ravel" is used when the program path is empty, or
    // when its name and extension are both empty.
    if (!names.built) {
        std::string base = "_ravel";
        const std::string exe = platform::fs::program_path();
        if (!exe.empty()) {
            const SplitPath parts = split_path(exe);
            base = std::string(parts.name);
            if (base.empty() && parts.extension.empty())
                base = "_ravel";
        }
        std::string prefix;
        // A separator is added only when the folder lacks one. For example, folder "logs" and
        // program "prog" give "logs/prog.log" and "logs/prog.log.ini".
        if (!names.folder.empty()) {
            prefix = names.folder;
            if (prefix.back() != '/' && prefix.back() != '\\')
                prefix += '/';
        }
        names.log = prefix + base + ".log";
        names.ini = prefix + base + ".log.ini";
        names.built = true;
    }
    return names;
}

} // namespace

const std::string& log_file_name() { return built_log_names().log; }
const std::string& log_ini_name() { return built_log_names().ini; }

namespace {

// Refused once the names are built, so the folder must be chosen before the first call to
// log_file_name, log_ini_name or process_log_stream.
bool place_log(const std::string& folder, bool added_to)
{
    std::lock_guard<std::mutex> hold(names_mutex());
    LogNames& names = log_names();
    if (names.built)
        return false;
    names.folder = folder;
    names.added_to = added_to;
    return true;
}

} // namespace

bool set_log_folder(const std::string& folder) { return place_log(folder, false); }

bool add_to_log_in_folder(const std::string& folder) { return place_log(folder, true); }

// ---- LogFileBuf ---------------------------------------------------------------

namespace {

// Every live log buffer, for the flush at exit. Never destroyed: buffers of static channels end
// after any static registry would.
struct LiveBuffers {
    std::mutex mutex;
    std::set<LogFileBuf*> buffers;
};
LiveBuffers& live_buffers()
{
    // The flush at exit is registered when the first LogFileBuf is made, because each constructor
    // goes through here.
    static LiveBuffers* live = [] {
        auto* made = new LiveBuffers;
        std::atexit(&LogFileBuf::flush_all);
        return made;
    }();
    return *live;
}

} // namespace

// Whether a debugger is attached is read once, here, and not checked again per entry.
LogFileBuf::LogFileBuf() : debugger_attached_(platform::debug::debugger_present()), file_(std::make_unique<File>())
{
    LiveBuffers& live = live_buffers();
    std::lock_guard<std::mutex> hold(live.mutex);
    live.buffers.insert(this);
}

LogFileBuf::~LogFileBuf()
{
    {
        // The buffer leaves the set before its final sync, so flush_all never reaches a buffer
        // that is being destroyed.
        LiveBuffers& live = live_buffers();
        std::lock_guard<std::mutex> hold(live.mutex);
        live.buffers.erase(this);
    }
    // What is still buffered is written before the file closes.
    sync();
    if (file_ && file_->is_open())
        file_->close();
}

// Errors and warnings reach their destination at the end of each entry. Info text stays buffered
// until the buffer fills, the channel or kind changes, or a sync happens.
void LogFileBuf::end_entry()
{
    if (kind_ == log_error_kind || kind_ == log_warning_kind)
        sync();
}

void LogFileBuf::flush_all()
{
    LiveBuffers& live = live_buffers();
    std::lock_guard<std::mutex> hold_list(live.mutex);
    for (LogFileBuf* buffer : live.buffers) {
        // A thread stopped inside an entry must not hold the exit up.
        std::unique_lock<std::recursive_timed_mutex> hold(buffer->lock, std::defer_lock);
        if (hold.try_lock_for(std::chrono::milliseconds(200)))
            buffer->sync();
    }
}

// Nothing is opened here; opening waits for the first flush. An empty name sets mode 0, and with
// bit 2 clear overflow refuses every character. Choosing a file again also undoes an earlier
// fallback to the standard error output.
void LogFileBuf::set_file(const std::string& name, int mode, Folders folders)
{
    folders_ = folders;
    to_error_output_ = false;
    if (name.empty()) {
        file_name_.clear();
        mode_ = 0;
    } else {
        file_name_ = name;
        mode_ = mode;
    }
}

const std::string& LogFileBuf::opened_path() const { return opened_path_; }

bool LogFileBuf::is_file_open() const { return file_ && file_->is_open(); }

// For example, channel "ravel.io" with the error kind gives "[ravel.io] error: ". An info entry
// with no channel gives an empty prefix.
std::string LogFileBuf::build_prefix() const
{
    std::string prefix;
    if (has_channel_) {
        prefix += '[';
        prefix += channel_;
        prefix += "] ";
    }
    if (kind_ == log_error_kind)
        prefix += "error: ";
    else if (kind_ == log_warning_kind)
        prefix += "warning: ";
    return prefix;
}

void LogFileBuf::begin_entry(const char* channel, int kind, int level)
{
    const char* name = channel ? channel : "";
    // The prefix covers everything buffered, so text left over from another channel or kind is
    // flushed under its own prefix first. A null channel compares as "".
    if (pbase() && pptr() > pbase() && (kind != kind_ || channel_ != name))
        flush_text(traits_type::eof());
    has_channel_ = channel != nullptr;
    channel_ = name;
    kind_ = kind;
    level_ = level;
    prefix_ = build_prefix();
    prefix_pending_ = true;
    indent_pending_ = false;
}

void LogFileBuf::open_file()
{
    // A failed open clears file_name_, so the failure notice below is printed once and the open is
    // never tried again.
    if (is_file_open() || file_name_.empty())
        return;
    bool ok = false;
    {
        // Only this thread's entries are held back: other threads wait for the buffer instead of
        // losing their entries.
        const LogSuppressor quiet;
        // Muted because the open helpers may log, and their entries would come back into this
        // buffer in the middle of its own flush.
        ok = folders_ == Folders::named_only ? open_file_in_named_folder(*file_, file_name_.c_str(), mode_)
                                             : open_file_with_fallback(*file_, file_name_.c_str(), mode_);
    }
    if (!ok) {
        // Never silently nowhere: the entries go where the person who started the program sees them.
        const std::string notice = "The log could not be written to " + file_name_ +
                                   (folders_ == Folders::named_only ? "" : " nor to a folder of the user's own") +
                                   ": its entries follow on the standard error output.\n";
        std::fwrite(notice.data(), 1, notice.size(), stderr);
        std::fflush(stderr);
        to_error_output_ = true;
        file_name_.clear();
        return;
    }
    // The path comes from the handle when the platform can name it, because the fallback may have
    // opened the file in another folder than file_name_.
    opened_path_ = platform::debug::handle_path(file_->handle());
    if (opened_path_.empty())
        opened_path_ = file_name_;
}

LogFileBuf::int_type LogFileBuf::overflow(int_type c)
{
    if (!(mode_ & 2))
        return traits_type::eof();
    if (buffer_)
        return flush_text(c);
    // The buffer is one page, or 4096 bytes when the reported page size is below 16. The put area
    // stops 2 bytes short: one byte for the character flush_text appends and one for its '\0'.
    // With 4096 bytes, 4094 characters fit.
    std::size_t size = platform::fs::page_size();
    if (size < 16)
        size = 4096;
    buffer_.reset(new char[size]);
    buffer_size_ = size;
    setp(buffer_.get(), buffer_.get() + size - 2);
    // An eof on the first call only allocates, and returns 0 so the stream does not see a failure.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return 0;
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int LogFileBuf::sync()
{
    if (!buffer_)
        return 0;
    // Answers -1 only when the buffered text reached no destination.
    return traits_type::eq_int_type(flush_text(traits_type::eof()), traits_type::eof()) ? -1 : 0;
}

// The first line of an entry gets the prefix, and each later line gets as many spaces as the
// prefix is long. For example, prefix "error: " and buffer "a\nb\n" give "error: a\n       b\n",
// and indent_pending_ makes the next flush of the same entry also start with 7 spaces.
LogFileBuf::int_type LogFileBuf::flush_text(int_type c)
{
    const bool is_eof = traits_type::eq_int_type(c, traits_type::eof());
    const int_type success = is_eof ? 0 : c;
    if (!buffer_)
        return success;
    char* end = pptr();
    if (!is_eof)
        *end++ = traits_type::to_char_type(c);
    const char* begin = pbase();
    if (end == begin)
        return success;
    *end = '\0';

    open_file();

    std::string out;
    out.reserve(static_cast<std::size_t>(end - begin) + prefix_.size() * 2 + 16);
    if (prefix_pending_) {
        out += prefix_;
        prefix_pending_ = false;
    } else if (indent_pending_) {
        out.append(prefix_.size(), ' ');
        indent_pending_ = false;
    }
    const char* p = begin;
    bool first = true;
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* line_end = lf ? lf + 1 : end;
        if (!first)
            out.append(prefix_.size(), ' ');
        out.append(p, line_end);
        first = false;
        p = line_end;
    }
    // end > begin holds here, so end[-1] is inside the buffer.
    if (end[-1] == '\n')
        indent_pending_ = true;

    bool ok = false;
    // Only errors and warnings are copied to the debugger.
    if (debugger_attached_ && (kind_ == log_error_kind || kind_ == log_warning_kind)) {
        platform::debug::output_debug_string(out.c_str());
        ok = true;
    }
    if (is_file_open()) {
        write_to_file(out);
        ok = true; // text the file refused is dropped and counted, never an error of the stream
    } else if (to_error_output_) {
        std::fwrite(out.data(), 1, out.size(), stderr);
        std::fflush(stderr);
        ok = true;
    }
    // The put area is reset whatever happened, so text that reached no destination is dropped. An
    // eof result then makes the stream see a failure.
    setp(buffer_.get(), buffer_.get() + buffer_size_ - 2);
    return ok ? success : traits_type::eof();
}

// Counts the lines the file refused and reports them ahead of the next text that gets through.
void LogFileBuf::write_to_file(const std::string& text)
{
    // A log that cannot be written never logs its own failure: the file's error entry would come
    // back here, fail in its turn and log again, until the stack ran out (a full disc).
    const LogSuppressor quiet;
    std::string notice;
    if (lost_lines_ > 0)
        notice = std::string(line_open_ ? "\n" : "") + std::to_string(lost_lines_) +
                 " log lines were lost: the log file could not be written (the disk may have been full).\n";
    const std::string whole = notice + text;
    const int result = file_->write(whole.data(), static_cast<int>(whole.size()));
    const std::size_t written = result > 0 ? static_cast<std::size_t>(result) : 0;
    // line_open_ records that the file ends in the middle of a line, so the next notice starts on
    // a line of its own.
    if (written > 0)
        line_open_ = whole[written - 1] != '\n';
    // The count is cleared only when the whole notice reached the file.
    if (written >= notice.size())
        lost_lines_ = 0; // told
    if (written == whole.size())
        return;
    // Every line that did not reach the file whole is lost; a piece without a line feed counts as one.
    const std::size_t from = std::max(written, notice.size()) - notice.size();
    const auto feeds = static_cast<std::uint64_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), '\n'));
    lost_lines_ += std::max<std::uint64_t>(feeds, 1);
}

// ---- LogStream ----------------------------------------------------------------

LogStream::LogStream(LogFileBuf* buffer) : std::ostream(buffer), buffer_(buffer) {}

// The caller's mode is always combined with out and private before set_file gets it.
LogStream::LogStream(LogFileBuf* buffer, const std::string& file_name, int mode, LogFileBuf::Folders folders)
    : std::ostream(buffer), buffer_(buffer)
{
    if (buffer_)
        buffer_->set_file(file_name, mode | AbstractFile::mode_out | AbstractFile::mode_private, folders);
}

std::ostream* process_log_stream()
{
    std::lock_guard<std::recursive_timed_mutex> hold(log_lock());
    // Never destroyed: entries may be written until the very end of the process.
    static LogStream* stream = [] {
        auto* buffer = new LogFileBuf();
        // After add_to_log_in_folder, entries are appended and only the named folder is tried.
        // Otherwise the file is truncated and the fallback folders are allowed.
        if (built_log_names().added_to)
            return new LogStream(buffer, log_file_name(), AbstractFile::mode_app, LogFileBuf::Folders::named_only);
        return new LogStream(buffer, log_file_name(), AbstractFile::mode_trunc);
    }();
    return stream;
}

std::string process_log_path()
{
    std::lock_guard<std::recursive_timed_mutex> hold(log_lock());
    const auto* stream = static_cast<LogStream*>(process_log_stream());
    // log_lock is taken first and the buffer's lock second.
    std::lock_guard<std::recursive_timed_mutex> hold_buffer(stream->log_buffer()->lock);
    return stream->log_buffer()->opened_path();
}

// ---- Entries and channels -------------------------------------------------------

LogSentry::LogSentry(LogFileBuf* buffer) : buffer_(buffer)
{
    // The buffer's lock is held for the entry's whole lifetime. Because it is recursive, a nested
    // entry on the same thread does not block.
    if (buffer)
        hold_ = std::unique_lock<std::recursive_timed_mutex>(buffer->lock);
}

LogSentry::~LogSentry()
{
    if (buffer_)
        buffer_->end_entry();
}

LogSentry::LogSentry(LogFileBuf* buffer, unsigned wait_ms) : buffer_(buffer)
{
    if (buffer) {
        // hold_ owns the lock only when try_lock_for succeeds within wait_ms.
        hold_ = std::unique_lock<std::recursive_timed_mutex>(buffer->lock, std::defer_lock);
        (void)hold_.try_lock_for(std::chrono::milliseconds(wait_ms));
    }
}

namespace {

// 0: not read yet, 1: being read, 2: read.
std::atomic<int> g_ini_state{0};
std::atomic<std::uint64_t> g_ini_reader{0};

// Reads the ini file once, on the first entry of any thread. State goes 0 to 1 to 2 through
// compare_exchange, so exactly one thread reads it.
void ensure_log_ini_read()
{
    if (g_ini_state.load(std::memory_order_acquire) == 2)
        return;
    const std::uint64_t me = platform::thread::current_thread_id();
    int expected = 0;
    if (g_ini_state.compare_exchange_strong(expected, 1)) {
        g_ini_reader.store(me);
        read_log_ini();
        g_ini_state.store(2, std::memory_order_release);
        return;
    }
    // Entries written while the file is read (by the reading itself) are filtered out; another
    // thread waits for the settings instead of losing its entry.
    if (g_ini_reader.load() == me)
        return;
    while (g_ini_state.load(std::memory_order_acquire) != 2)
        platform::thread::sleep_ms(1);
}

// The error flag wins over the warning flag; with neither set, the kind is info.
int kind_from_flags(int flags)
{
    if (flags & log_kind_error)
        return log_error_kind;
    if (flags & log_kind_warning)
        return log_warning_kind;
    return log_info_kind;
}

} // namespace

LogChannel::LogChannel(const char* name, int kind_flags, int level, StreamSource source)
    : stream_source_(source), name_(name ? name : ""), kind_(kind_from_flags(kind_flags)), level_(level)
{
    auto& registry = log_settings_registry();
    auto it = registry.find(name_);
    // Channels with the same name share one record, as the three "ravel.io" channels do. A new
    // name starts as a copy of the default settings at that moment.
    if (it == registry.end())
        it = registry.emplace(name_, default_log_settings()).first;
    settings_ = &it->second;
}

// This channel has no settings record, so enabled judges it by the default settings.
LogChannel::LogChannel(StreamSource source, int kind_flags, int level)
    : stream_source_(source), kind_(kind_from_flags(kind_flags)), level_(level)
{}

LogChannel::LogChannel(std::ostream& stream, int kind_flags, int level)
    : stream_(&stream), kind_(kind_from_flags(kind_flags)), level_(level)
{}

bool LogChannel::enabled(int kind, int level) const
{
    // Both the global settings and the channel's own must let the entry pass.
    if (t_suppressed > 0 || !global_log_settings().passes(kind, level))
        return false;
    const LogSettings& own = settings_ ? *settings_ : default_log_settings();
    return own.passes(kind, level);
}

bool log_enabled(const char* name, int kind, int level)
{
    // Checked before taking the lock, so a muted thread never waits for it.
    if (t_suppressed > 0)
        return false;
    std::lock_guard<std::recursive_timed_mutex> hold(log_lock());
    if (!global_log_settings().passes(kind, level))
        return false;
    const auto& registry = log_settings_registry();
    auto it = registry.find(name ? name : "");
    // A name with no record falls back to the default settings.
    const LogSettings& own = it != registry.end() ? it->second : default_log_settings();
    return own.passes(kind, level);
}

LogEntry LogChannel::open_entry(int level)
{
    ensure_log_ini_read();
    if (!enabled(kind_, level))
        return {};
    return begin(name_.c_str(), kind_, level);
}

LogEntry LogChannel::open_entry_as(const char* name, int level)
{
    ensure_log_ini_read();
    if (!log_enabled(name, kind_, level))
        return {};
    return begin(name, kind_, level);
}

LogEntry LogChannel::open_urgent_entry(unsigned wait_ms)
{
    ensure_log_ini_read();
    if (!enabled(kind_, level_))
        return {};
    // The timed lock lets a caller in trouble give up waiting for locks held by a stopped thread.
    return begin_locked(name_.c_str(), kind_, level_, wait_ms, true);
}

LogEntry LogChannel::begin(const char* name, int kind, int level) { return begin_locked(name, kind, level, 0, false); }

LogEntry LogChannel::begin_locked(const char* name, int kind, int level, unsigned wait_ms, bool timed)
{
    std::unique_lock<std::recursive_timed_mutex> hold(log_lock(), std::defer_lock);
    // When timed, the entry goes on after wait_ms whether or not the lock was got.
    if (timed)
        (void)hold.try_lock_for(std::chrono::milliseconds(wait_ms));
    else
        hold.lock();
    // The stream is fetched at the first entry under log_lock, so the process log file's name is
    // fixed only then.
    if (!stream_ && stream_source_)
        stream_ = stream_source_();
    if (!stream_)
        return {};
    auto* buffer = dynamic_cast<LogFileBuf*>(stream_->rdbuf());
    // A stream without a LogFileBuf gets an entry with no sentry: no buffer lock, no prefix and no
    // flush at the end of the entry.
    if (!buffer)
        return LogEntry(stream_, {});
    RefsPtr<LogSentry> sentry(timed ? new LogSentry(buffer, wait_ms) : new LogSentry(buffer));
    buffer->begin_entry(name, kind, level);
    return LogEntry(stream_, std::move(sentry));
}

const char* LogChannel::log_file_name() const
{
    if (!stream_)
        return nullptr;
    auto* buffer = dynamic_cast<LogFileBuf*>(stream_->rdbuf());
    // This is the name the file was set up with, not the path that was actually opened (see
    // log_file_path).
    return buffer ? buffer->file_name().c_str() : nullptr;
}

std::string LogChannel::log_file_path() const
{
    std::lock_guard<std::recursive_timed_mutex> hold(log_lock());
    if (!stream_)
        return {};
    auto* buffer = dynamic_cast<LogFileBuf*>(stream_->rdbuf());
    return buffer ? buffer->opened_path() : std::string();
}

// ---- The library's channels -------------------------------------------------------

namespace detail {
bool install_default_exception_filter(); // error_report.cpp
}

namespace {
// The crash report is part of every program that logs.
[[maybe_unused]] const bool g_crash_filter_installed = detail::install_default_exception_filter();
// Its stream is built without a file name, so set_file is never called for this buffer.
LogFileBuf g_silent_buffer;
LogStream g_silent_stream(&g_silent_buffer);
} // namespace

// These two channels have no name, so they are judged by the default settings and reach the
// process log only at their first entry.
LogChannel log_error(&process_log_stream, log_kind_error);
LogChannel log_info(&process_log_stream, log_kind_info);
LogChannel log_exception("exception", log_kind_error);
LogChannel log_assertion("assertion", log_kind_error);
LogChannel log_io_error("ravel.io", log_kind_error);
LogChannel log_io_warning("ravel.io", log_kind_warning);
LogChannel log_io_info("ravel.io", log_kind_info);
LogChannel silent_log(g_silent_stream, log_kind_info);

} // namespace ravel
