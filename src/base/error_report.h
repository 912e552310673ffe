#pragma once
// The user-facing error box with the recent lines of the log file, and the assertion dialog.
#include <exception>
#include <iosfwd>
#include <string>

#include "base/exception.h"

namespace ravel {

// Report types: a bit set of 1 (cancel / abort), 2 (retry), 4 (ignore).
enum : int { report_cancel = 1, report_retry = 2, report_ignore = 4 };

// Shows `text` (may be null) and the recent lines of the process log in a topmost error box with the
// buttons of `type` (3: Retry and Cancel; 7: Abort, Retry and Ignore; else OK). Result: 1 cancel or
// abort (also after a failure of the report), 2 retry, 4 ignore, 0 otherwise. `owner` is unused
// here (the box has no owner window).
int report_error(const char* text, const char* caption, int type, void* owner = nullptr, const char* extra = nullptr);
// report_error with the exception's text, captioned with its type name.
int report_exception(const std::exception& e, int type = 0, void* owner = nullptr, const char* extra = nullptr);

// The Abort / Retry / Ignore dialog: 0 debug, 1 go on, 2 abort.
int show_assertion_message(const ThrowSite& site, const char* text);

// The last nine lines of a stream, oldest first, each followed by a line feed (lines cut at 258
// characters; a longer line ends the reading).
void write_recent_log_lines(std::istream& in, std::ostream& out);

// Crash handling: writes the crash report, then the system's handling ends the process.
struct CrashReportInfo;
using CrashFilter = void (*)(const CrashReportInfo&);
CrashFilter install_exception_filter(CrashFilter filter);
void unhandled_exception_filter(const CrashReportInfo& info);
// Runs the installed filter on `info` (a crash handler placed in front of this one calls it, so that
// one crash reaches both in a fixed order).
void run_exception_filter(const CrashReportInfo& info);

} // namespace ravel
