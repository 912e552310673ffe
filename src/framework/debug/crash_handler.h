// The framework's crash handler: on a fatal signal or an uncaught exception it
// writes a plain-text report ("crash.txt" in the application-data folder, or
// the user's data folder before that is known): the signal and faulting
// address, the module and function of the faulting instruction, the named
// stack frames, the x86-64 registers, the system line and the application's
// diagnostic text. It copies the report to the clipboard, saves a demo being
// recorded (once; the demo flags are cleared), and shows the crash window, a
// message box from which the player may send the report when a submit host is
// configured.
//
// The work is shared out as platform/crash_handler.h sets it (a crash may
// come with any lock held, the allocator's or the display connection's):
// - the crashing process writes the first "crash.txt" (frames named by module
//   and offset), written without allocating, and holds the instance lock until
//   it ends;
// - a copy of it, stopped within seconds, writes the log's "CallStack:"
//   block and hands what only the crashed memory knows (the diagnostics, the
//   demo, the note, the fields, the crash window's settings) to
//   "crash.state"; it touches no display;
// - the reporting program (the program started again with reportOption and
//   the signal and the crash record's path, see StartReportingProgram and RunReport) names
//   the frames from the modules' files, writes the whole "crash.txt", offers
//   it to the clipboard and shows the crash window; the crashed process has
//   ended by then. Without a record it still tells the player that the game
//   stopped (ShowNoReportWindow).
//
// Process-wide state, no instances. Works without an application object.
#pragma once

#include <string>
#include <vector>

#include "framework/debug/crash_report_request.h"

namespace platform::debug {
struct CrashInfo;
struct CrashRecord;
} // namespace platform::debug

namespace Wren {

class CrashHandler {
public:
    // The argument that makes the program the reporting program of a crash: the signal the crashed
    // process ended by and the crash record's path follow it (see RunReport).
    static constexpr const char* reportOption = "-crashreport";

    // Puts the handler in front of the base library's (once; later calls do nothing).
    static void Install();
    // After a crash, the program is started again with `arguments` and the crash record's path;
    // it must hand that path to RunReport. Until this is called, no reporting program is started:
    // the report stays in "crash.txt" and the log.
    static void StartReportingProgram(const std::vector<std::string>& arguments = {reportOption});
    // For a start: removes the record and state of every crash in the report folder that has ended
    // and whose reporting program is gone (platform/crash_leftovers.h), readable or not, and leaves
    // a crash still being reported alone. False when such a crash kept its files.
    static bool RemoveEndedCrashFiles();
    // The reporting program's whole work for the crash record at `recordPath` (in the report's
    // folder): the named report, the clipboard, the crash window and the sending. Without a record
    // (a full disk kept the crashed process from writing it) the player is still told, by
    // ShowNoReportWindow, that the game stopped by `signal`. 0 when the record was read or the
    // player was told; 1 without a record and a signal.
    static int RunReport(const std::string& recordPath, int signal = 0);
    // When `argv` is a reporting program's command line (reportOption, the signal, the record's
    // path; or reportOption and the path), puts the process log into the record's folder (added to
    // the crashed program's log there, nowhere else: base/log.h add_to_log_in_folder), runs
    // RunReport and returns true with its result in `result`; false for any other command line.
    // Called before the process's first log entry.
    static bool RunReportCommand(int argc, const char* const* argv, int& result);
    // The crash window when no crash record could be kept: the game stopped by `signal` (0: unknown);
    // `firstReport` is the path of the report the crashed process wrote itself, empty without one.
    static void ShowNoReportWindow(int signal, const std::string& firstReport);
    // The state callback, run in the copy of the crashing process.
    static void SaveCrashState(const platform::debug::CrashInfo& crash);
    // The report text (CR LF line ends) and its title, from the crash record.
    static std::string BuildReport(const platform::debug::CrashRecord& crash, std::string& title);
    // Writes "crash.txt" in the application-data folder: the text and one line feed (aside first,
    // then renamed over the old one).
    static void WriteCrashFile(const std::string& text);
    // The crash window: the report, "Close Now", and with a submit host (and
    // an application object) "Send Report" after the player was told what the
    // report holds; sending posts the report to that host and nowhere else.
    static void ShowCrashWindow(const std::string& title, const std::string& text);
    // Builds the request from the handler's state and posts it to the submit
    // host; retries while the player asks to. Each try ends within a few
    // seconds (a server that never answers is a failed try); the report stays
    // on disk either way. True when the transfer finished.
    static bool SubmitReport();
    // The part after the last "\" or "/".
    static std::string FileNameOf(const std::string& path);

    static bool showWindow;        // the crash window is shown after the report is written
    static bool allowSubmit;       // "Send Report" may be offered
    static std::string submitHost; // "name" or "name:port"; empty (the default): nothing is sent
    static std::string crashIntroText;
    static std::string connectFailureText;
    static std::string userText;
    static std::string errorTitle;
    static std::string errorText;
    static bool attachFile;
    static std::string attachPath;
    // In the reporting program: the crashed application's part of the request (its fields, product
    // and version), used when there is no application object; `crashedAppKnown` when it arrived.
    static CrashReportContent crashedApp;
    static bool crashedAppKnown;
};

} // namespace Wren
