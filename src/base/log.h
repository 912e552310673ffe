#pragma once
// Named log channels and the process log file.
//
//   ravel::LogChannel log_profiles("Core.Profiles", ravel::log_kind_info);
//   log_profiles << "loaded " << n << " profiles" << std::endl;
//
// Each entry is one prefixed line ("[Core.Profiles] ", then "error: " or "warning: " by kind) with
// its further lines indented under the prefix. Entries pass a filter read once per process from
// "<exe>.log.ini". The process log file is "<exe>.log" in the log folder, opened through
// open_file_with_fallback (a folder of the user's own when the log folder refuses it, never the
// program's folder or the current folder). A log file is readable by its owner only: it holds the
// user's paths. A log that no folder accepts goes to the standard error output, after one line that
// says so.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <unordered_map>

#include "base/refs_ptr.h"

namespace ravel {

class File;

// Kind flags of channel constructors and of LogSettings::raise / lower.
enum : int { log_kind_error = 1, log_kind_warning = 2, log_kind_info = 4 };
// Kinds as stored in a channel: 0 error, 1 warning, 2 information.
enum : int { log_error_kind = 0, log_warning_kind = 1, log_info_kind = 2 };

// One filter record.
class LogSettings {
public:
    int counter = 0; // entries pass only while it is 0 or less
    int thresholds[3] = {INT_MAX, INT_MAX, INT_MAX};

    bool passes(int kind, int level) const
    {
        return counter <= 0 && kind >= 0 && kind < 3 && level <= thresholds[kind];
    }
    // For each kind in the set a threshold below n becomes n.
    void raise(int kinds, int n);
    // For each kind in the set a threshold above n - 1 becomes n - 1.
    void lower(int kinds, int n);
};

// While one lives, every entry of the calling thread is filtered out (the log uses it while it
// opens its own files, whose layer logs too). Other threads go on logging.
class LogSuppressor {
public:
    LogSuppressor();
    ~LogSuppressor();
    LogSuppressor(const LogSuppressor&) = delete;
    LogSuppressor& operator=(const LogSuppressor&) = delete;
    static bool active();
};

LogSettings& global_log_settings();  // "!": every entry must pass it
LogSettings& default_log_settings(); // "*": channels without a record of their own
std::unordered_map<std::string, LogSettings>& log_settings_registry();
std::recursive_timed_mutex& log_lock();

// Applies the settings-file language to the settings. Returns normally also on malformed input:
// a bad line is skipped and reported with its line number on log_error (after the reading).
void parse_log_ini(std::istream& in);
// Reads "<exe>.log.ini" once per process (called by the first entry of any channel).
void read_log_ini();

// The name of the process log file and of its settings file ("<base>.log", "<base>.log.ini").
const std::string& log_file_name();
const std::string& log_ini_name();
// Puts the process log and its settings file into `folder` (without one, the log is written in the
// user's folders of open_file_with_fallback and the settings are read beside the program).
// Takes effect only before the first entry of the process; returns false after it.
bool set_log_folder(const std::string& folder);
// For a program that adds to the log of the program it serves (a crash's reporting program to the
// crashed game's): the process log is "<folder>/<exe>.log", added to at its end and never rotated,
// and when that folder refuses it no log file is written anywhere else (the entries go to the
// standard error output); an empty folder writes no log file at all. The settings file is read
// there too. Takes effect only before the first entry of the process; returns false after it.
bool add_to_log_in_folder(const std::string& folder);
// The path of the process log file as opened; empty before its first text and when no folder took it.
std::string process_log_path();

// The stream buffer of a log file: prefixes lines, indents continuation lines and writes each
// flushed piece of text at once.
class LogFileBuf : public std::streambuf {
public:
    LogFileBuf();
    ~LogFileBuf() override;
    LogFileBuf(const LogFileBuf&) = delete;
    LogFileBuf& operator=(const LogFileBuf&) = delete;

    // Where the file may be opened: open_file_with_fallback's folders, or the name's folder only.
    enum class Folders { with_fallbacks, named_only };
    // A non-empty name is stored with the mode; an empty name clears the name and the mode.
    void set_file(const std::string& name, int mode, Folders folders = Folders::with_fallbacks);
    const std::string& file_name() const { return file_name_; }
    // The path of the file actually opened (wherever the fallback chain put it); empty before.
    const std::string& opened_path() const;
    bool is_file_open() const;
    // No folder took the file: the text goes to the standard error output.
    bool writes_to_error_output() const { return to_error_output_; }

    // Starts an entry: earlier text of another channel or kind is flushed under its own prefix.
    void begin_entry(const char* channel, int kind, int level);
    // Ends the entry: the text of an error or warning entry is written at once, so that the last
    // words before a failure are kept even when the process never flushes again.
    void end_entry();
    // Writes out the unflushed text of every log buffer that exists (run at exit, so no entry
    // waiting for its line's flush is lost).
    static void flush_all();
    std::string build_prefix() const;

    std::recursive_timed_mutex lock;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    int_type flush_text(int_type c);
    // Writes the text to the open file, first saying how many lines were lost while it could not
    // be written; what the file refuses is dropped and counted.
    void write_to_file(const std::string& text);
    // Opens the file; when no folder takes it, says so on the standard error output once and
    // writes there from then on.
    void open_file();

    bool debugger_attached_ = false;
    std::unique_ptr<File> file_;
    int mode_ = 0;
    Folders folders_ = Folders::with_fallbacks;
    bool to_error_output_ = false;
    std::string file_name_;
    std::string opened_path_;
    std::unique_ptr<char[]> buffer_;
    std::size_t buffer_size_ = 0;
    bool has_channel_ = false;
    std::string channel_;
    int kind_ = log_info_kind;
    int level_ = 0;
    std::string prefix_;
    bool prefix_pending_ = false;
    bool indent_pending_ = false;
    std::uint64_t lost_lines_ = 0; // dropped since the file last took a write
    bool line_open_ = false;       // the file's text ends inside a line (a write cut short)
};

// An output stream over a LogFileBuf. Made without a file name it accepts nothing. The file is
// opened for writing and made readable by its owner only, whatever `mode` says.
class LogStream : public std::ostream {
public:
    explicit LogStream(LogFileBuf* buffer);
    LogStream(LogFileBuf* buffer, const std::string& file_name, int mode,
              LogFileBuf::Folders folders = LogFileBuf::Folders::with_fallbacks);
    LogFileBuf* log_buffer() const { return buffer_; }

private:
    LogFileBuf* buffer_;
};

// The process log stream, made on first use (the file opens at the first flushed text).
std::ostream* process_log_stream();

// Holds the buffer lock while an entry is open.
class LogSentry {
public:
    explicit LogSentry(LogFileBuf* buffer);
    // Waits at most `wait_ms` for the lock and goes on without it after that (crash reports).
    LogSentry(LogFileBuf* buffer, unsigned wait_ms);
    LogSentry(const LogSentry&) = delete;
    LogSentry& operator=(const LogSentry&) = delete;

    ~LogSentry();

private:
    LogFileBuf* buffer_ = nullptr;
    std::unique_lock<std::recursive_timed_mutex> hold_;
};

// The handle of one open entry; the entry ends when its last copy is destroyed. An empty entry
// (filtered out) has no stream and ignores everything written to it.
class LogEntry {
public:
    LogEntry() = default;
    LogEntry(std::ostream* stream, RefsPtr<LogSentry> sentry) : stream_(stream), sentry_(std::move(sentry)) {}
    std::ostream* stream() const { return stream_; }
    explicit operator bool() const { return stream_ != nullptr; }

private:
    std::ostream* stream_ = nullptr;
    RefsPtr<LogSentry> sentry_;
};

class LogChannel {
public:
    using StreamSource = std::ostream* (*)();

    // A named channel with its record in the settings registry.
    LogChannel(const char* name, int kind_flags, int level = 0, StreamSource source = &process_log_stream);
    // An unnamed channel on a stream source; the default settings apply.
    LogChannel(StreamSource source, int kind_flags, int level = 0);
    // An unnamed channel on a fixed stream.
    LogChannel(std::ostream& stream, int kind_flags, int level = 0);
    LogChannel(const LogChannel&) = delete;
    LogChannel& operator=(const LogChannel&) = delete;

    LogEntry open_entry(int level);
    LogEntry entry() { return open_entry(level_); }
    // An entry under another channel name (its record is looked up, never created).
    LogEntry open_entry_as(const char* name, int level);
    bool enabled(int kind, int level) const;
    // Starts an entry without filtering.
    LogEntry begin(const char* name, int kind, int level);
    // An entry at the channel's level that waits at most `wait_ms` for each lock and then goes on
    // without it: for a crash report, which must not hang on a lock held by a stopped thread.
    LogEntry open_urgent_entry(unsigned wait_ms);
    // The log file name behind the channel's stream; null while the stream is not resolved.
    const char* log_file_name() const;
    // The path of the file actually opened behind the channel's stream; empty when none.
    std::string log_file_path() const;

    const std::string& name() const { return name_; }
    int kind() const { return kind_; }
    int level() const { return level_; }

private:
    LogEntry begin_locked(const char* name, int kind, int level, unsigned wait_ms, bool timed);

    std::ostream* stream_ = nullptr;
    StreamSource stream_source_ = nullptr;
    std::string name_;
    LogSettings* settings_ = nullptr;
    int kind_ = log_info_kind;
    int level_ = 0;
};

bool log_enabled(const char* name, int kind, int level);

// Four spaces.
struct LogIndent {};
inline constexpr LogIndent log_indent{};
inline std::ostream& operator<<(std::ostream& os, LogIndent) { return os << "    "; }

template <class T>
LogEntry operator<<(LogEntry entry, const T& value)
{
    if (std::ostream* s = entry.stream())
        *s << value;
    return entry;
}
inline LogEntry operator<<(LogEntry entry, std::ostream& (*manip)(std::ostream&))
{
    if (std::ostream* s = entry.stream())
        manip(*s);
    return entry;
}
template <class T>
LogEntry operator<<(LogChannel& channel, const T& value)
{
    return channel.entry() << value;
}
inline LogEntry operator<<(LogChannel& channel, std::ostream& (*manip)(std::ostream&))
{
    return channel.entry() << manip;
}

// The library's channels.
extern LogChannel log_error;      // unnamed, error kind
extern LogChannel log_info;       // unnamed, information kind
extern LogChannel log_exception;  // "exception", error kind
extern LogChannel log_assertion;  // "assertion", error kind
extern LogChannel log_io_error;   // "ravel.io", error kind
extern LogChannel log_io_warning; // "ravel.io", warning kind
extern LogChannel log_io_info;    // "ravel.io", information kind
extern LogChannel silent_log;     // everything written on it is discarded

} // namespace ravel
