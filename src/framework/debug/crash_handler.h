// The framework's crash handler: on a fatal signal or an uncaught exception it
// writes a plain-text report ("crash.txt" in the application-data folder):
// the signal and faulting address, the module and function of the faulting
// instruction, the named stack frames, the x86-64 registers, the system line
// and the application's diagnostic text. It copies the report to the
// clipboard, saves a demo being recorded (once; the demo flags are cleared),
// and shows the crash window, a message box from which the player may send the
// report when a submit host is configured.
//
// It sits in front of the base library's crash report: "crash.txt" with its
// trace is written first, before anything that may wait, then the log's
// "CallStack:" block; the steps that touch the application (diagnostics,
// clipboard, demo, hiding the window) are given a few seconds and the crash
// window comes after them whether they finished or not. A second crash while
// reporting ends the process at once. All of this runs in the
// reporting process the platform makes for a crash (a copy of the crashing
// one), so nothing here can hang on a lock the crash left held; the crashing
// process ends by its signal once the report is done or stopped at its bound
// (in sanitizer builds the sanitizer's handler runs next).
//
// Process-wide state, no instances. Works without an application object.
#pragma once

#include <string>

#include "framework/debug/crash_report_request.h"

namespace platform::debug {
struct CrashInfo;
}

namespace Wren {

class CrashHandler {
public:
    // Puts the handler in front of the base library's (once; later calls do nothing).
    static void Install();
    // Builds and delivers the report of `crash`.
    static void HandleException(const platform::debug::CrashInfo& crash);
    // The report text (CR LF line ends) and its title.
    static std::string BuildReport(const platform::debug::CrashInfo& crash, std::string& title);
    // Writes "crash.txt" in the application-data folder: the text and one line feed.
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
};

} // namespace Wren
