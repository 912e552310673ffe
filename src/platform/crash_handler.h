// The crash handler: what happens between a fatal signal (or an uncaught C++ exception) and the
// process's end, and the pieces a separate reporting program needs afterwards.
//
// A crash may come while any lock is held (the allocator's, inside free() on a damaged heap; the
// display connection's, in the middle of a request to the X server). The crashing process
// therefore does only what is safe in a signal handler, each wait with a bound:
//  1. the first report: "crash.txt" (written by the installed first-report writer) and the crash
//     record beside it, both in the report folder, after the crash took its hold on its files
//     (platform/crash_leftovers.h: its copy and its reporting program keep it, so that no start
//     removes the record and state while they may still be read); first with what needs no
//     unwinding (the signal, the address or the sender, the registers, the faulting instruction's
//     module), then again with the frames, unwound (and for code of no module, read from the
//     stack) under a guard that keeps the frames found before a fault of the unwinder (a damaged
//     stack). The record names the crash (CrashInfo::process_id and serial). Each file is written aside and renamed only when whole: a
//     full disk leaves the earlier one. A few descriptors kept in reserve since the installation
//     are freed first, so a full descriptor table does not keep the report out;
//  2. the state callback runs in a copy of the crashing process (made without fork handlers, on
//     the crashing thread, the copy's only thread): what only the crashed memory knows (the log's
//     trace, the application's diagnostics, a demo being recorded). The copy must not touch the
//     display. It holds no instance lock, ends with the crashed process and is stopped when it
//     has not ended within a few seconds (a lock it needs that the crash left held);
//  3. the reporting program is started: this program again, with the arguments set by
//     set_report_arguments(), the signal the process ends by and the crash record's path last
//     (without a record, a full disk, the signal still tells it what happened); it shares no
//     lock, heap or display connection with the crashed one and does everything after the first
//     report (the window, the clipboard, the sending). The crashing process waits only until it
//     runs;
//  4. the process ends by the crash signal (SIGABRT for an uncaught exception). Only then is the
//     single-instance lock (platform/instance_lock.h) free: the crashed process's other threads
//     may run until its end, and no new start may share the save folder with them.
//
// The signal path's sources (crash_handler.cpp, crash_modules.cpp, crash_stack_scan.cpp,
// memory_map.cpp, safe_text.cpp, the readers of crash_settings.cpp and hold_crash_files of
// crash_leftovers.cpp) hold only what is safe in a signal handler, apart from the setters and
// the terminate handler's text, which run in ordinary code. The crash record's format, with its
// reader for the reporting program, is platform/crash_record.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/crash_info.h"
#include "platform/crash_record.h"
#include "platform/safe_text.h"

namespace platform::debug {

using CrashCallback = void (*)(const CrashInfo&);
// Fills the first report's text; runs in the signal handler: only SafeText and reading memory.
using FirstReportWriter = void (*)(const CrashInfo&, SafeText&);

// Installs handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and for uncaught C++ exceptions
// (std::terminate), with `callback` as the state callback (step 2 above; once per crash). Returns
// the callback installed before.
CrashCallback install_crash_handler(CrashCallback callback);

// The first report's writer and its file name in the report folder; null: no first report.
void set_first_report(FirstReportWriter writer, const char* file_name);
// The folder of the first report and the crash record ("" or never set: the user's data folder).
// It is made when missing at the crash.
void set_report_folder(std::string_view folder);
// The folder a crash would write to now, ending in '/'.
std::string report_folder();
// The arguments the reporting program is started with (the signal and the crash record's path
// follow them).
// Empty (the default): no reporting program is started.
void set_report_arguments(const std::vector<std::string>& arguments);

// "SIGSEGV (segmentation fault)", ... for the crash signals; "signal" for any other. Safe in a
// signal handler.
const char* signal_label(int sig);

// Crashes the process on purpose (SIGSEGV), through the installed handler.
[[noreturn]] void crash_now();

// Signal numbers used by callers that need no system header.
namespace signals {
extern const int segv, bus, ill, fpe, abrt;
}

} // namespace platform::debug
