#include "framework/debug/crash_handler.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>

#include "base/crash_report.h"
#include "base/error_report.h"
#include "framework/app/app_base.h"
#include "framework/app/app_data.h"
#include "framework/demo/buffer.h"
#include "framework/net/http_transfer.h"
#include "framework/text/helpers.h"
#include "platform/crash_handler.h"
#include "platform/instrumentation.h"
#include "platform/message_box.h"
#include "platform/stack_trace.h"
#include "platform/thread.h"

namespace Wren {

bool CrashHandler::showWindow = true;
bool CrashHandler::allowSubmit = true;
std::string CrashHandler::submitHost;
std::string CrashHandler::crashIntroText = "An unexpected error has occured!";
std::string CrashHandler::connectFailureText = "Failed to connect to server.";
std::string CrashHandler::userText;
std::string CrashHandler::errorTitle;
std::string CrashHandler::errorText;
bool CrashHandler::attachFile = false;
std::string CrashHandler::attachPath;

namespace {

using platform::debug::CrashInfo;

unsigned long long Hex(std::uintptr_t value) { return static_cast<unsigned long long>(value); }

// "function+0xOFFSET", or "module+0xOFFSET" when no symbol covers the address.
std::string Place(const platform::debug::FrameInfo& frame)
{
    if (!frame.function.empty())
        return FormatString("%s+0x%llX", frame.function.c_str(), Hex(frame.offset));
    if (!frame.module.empty())
        return FormatString("%s+0x%llX", CrashHandler::FileNameOf(frame.module).c_str(), Hex(frame.offset));
    return "?";
}

// A question to the player: while it is open the crashing process waits without a bound.
platform::message_box::Answer AskPlayer(const platform::message_box::Request& box)
{
    platform::debug::report_waits_for_player(true);
    const platform::message_box::Answer answer = platform::message_box::show(box);
    platform::debug::report_waits_for_player(false);
    return answer;
}

// One try at sending: connecting, sending and the answer together take at most this long.
constexpr auto kSubmitBound = std::chrono::seconds(5);

void OnCrash(const CrashInfo& crash)
{
    try {
        CrashHandler::HandleException(crash);
    } catch (...) {
    }
}

// The base library's report: the log's "CallStack:" block. It may wait (a second for the log's
// lock, a few for its walk), so it comes after "crash.txt" is on disk.
void WriteLogReport(const CrashInfo& crash)
{
    try {
        ravel::CrashReportInfo info;
        info.signal = crash.signal;
        info.description = crash.description;
        info.frames = crash.frames;
        info.frame_count = crash.frame_count;
        ravel::run_exception_filter(info);
    } catch (...) {
    }
}

// The steps that touch the application's state (its diagnostics, the clipboard, the demo, hiding
// its window) may need a lock the crash left held: they run on a thread of their own, and the
// crash window comes after this bound whether they finished or not.
constexpr std::uint32_t kAppStepsBoundMs = 3000;

// What those steps hand back; `stage` tells how far they got.
struct CrashAppSteps {
    std::atomic<int> stage{0};
    std::string text;
    bool attachFile = false;
    std::string attachPath;
};

void RunAppSteps(WrenAppBase& app, CrashAppSteps& steps)
{
    const std::string diagnostics = app.BuildDiagnosticText();
    if (!diagnostics.empty()) {
        steps.text += "\r\n" + diagnostics;
        CrashHandler::WriteCrashFile(steps.text);
    }
    steps.stage.store(1);
    app.CopyToClipboard(steps.text);
    // The demo is saved once: saving clears the recording and playback flags.
    const bool recording = app.mDemo.recording;
    const std::string demoPath = app.mDemo.path;
    app.SaveDemoNow();
    steps.attachFile = recording;
    steps.attachPath = recording ? demoPath : std::string();
    const std::string note = app.GetCrashReportNote();
    if (!note.empty()) {
        steps.attachFile = true;
        steps.attachPath = note;
    }
    steps.stage.store(2);
    app.HideApp();
    steps.stage.store(3);
}

// The crash window is the system's message box, as wide as its longest line and as tall as its
// lines: its text is cut to fit the smallest screen the game runs on (800 x 600). The whole report
// stays in "crash.txt", on the clipboard and in what is sent.
constexpr std::size_t kCrashBoxColumns = 96;
constexpr std::size_t kCrashBoxLines = 28;

std::string FitCrashBoxText(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A long line breaks at its last space before the limit, else at the limit.
        while (line.size() > kCrashBoxColumns) {
            std::size_t cut = line.rfind(' ', kCrashBoxColumns);
            if (cut == std::string::npos || cut == 0)
                cut = kCrashBoxColumns;
            lines.push_back(line.substr(0, cut));
            line.erase(0, line[cut] == ' ' ? cut + 1 : cut);
            line.insert(0, "    ");
        }
        lines.push_back(line);
        start = end + 1;
    }
    if (lines.size() > kCrashBoxLines) {
        lines.resize(kCrashBoxLines - 1);
        lines.push_back("... (the whole report is in " + GetAppDataFolder() + "crash.txt)");
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i > 0 ? "\n" : "") + lines[i];
    return out;
}

// Installed when the program starts; the application object installs it too
// (which keeps this file linked into every program that has one).
[[maybe_unused]] const bool gInstalled = (CrashHandler::Install(), true);

} // namespace

void CrashHandler::Install()
{
    // Under libFuzzer the fuzzer keeps fatal signals: it reports them and saves the input.
    if (platform::debug::fuzzer_drives_this_program())
        return;
    static const bool installed = [] {
        platform::debug::install_crash_handler(&OnCrash);
        return true;
    }();
    (void)installed;
}

std::string CrashHandler::FileNameOf(const std::string& path)
{
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string CrashHandler::BuildReport(const CrashInfo& crash, std::string& title)
{
    static const platform::debug::CpuRegisters kNone;
    const platform::debug::CpuRegisters& r = crash.registers != nullptr ? *crash.registers : kNone;
    const char* what = crash.description != nullptr ? crash.description : "unknown crash";
    std::uintptr_t pc = r.valid ? static_cast<std::uintptr_t>(r.rip) : 0;
    if (pc == 0 && crash.frame_count > 0)
        pc = reinterpret_cast<std::uintptr_t>(crash.frames[0]);

    std::string text;
    if (crash.signal != 0)
        text += FormatString("Exception: %s (signal %d) at address %016llX in thread %lX\r\n", what, crash.signal,
                             Hex(crash.fault_address), crash.thread_id);
    else
        text += FormatString("Exception: %s at address %016llX in thread %lX\r\n", what, Hex(pc), crash.thread_id);

    void* const pcFrame[1] = {reinterpret_cast<void*>(pc)};
    const std::vector<platform::debug::FrameInfo> at = platform::debug::symbolize(pcFrame, 1);
    const platform::debug::FrameInfo here = at.empty() ? platform::debug::FrameInfo{} : at[0];
    text += "Module: " + FileNameOf(here.module) + "\r\n";
    const std::string place = Place(here);
    text += "Logical Address: " + place + "\r\n\r\n";
    title = "Exception at " + place;

    for (const platform::debug::FrameInfo& frame : platform::debug::symbolize(crash.frames, crash.frame_count))
        text += FormatString("%016llX %s\r\n", Hex(frame.address), Place(frame).c_str());
    text += "\r\n";

    if (r.valid) {
        using U = unsigned long long;
        text += FormatString("RAX:%016llX RBX:%016llX RCX:%016llX RDX:%016llX RSI:%016llX RDI:%016llX\r\n", U(r.rax),
                             U(r.rbx), U(r.rcx), U(r.rdx), U(r.rsi), U(r.rdi));
        text += FormatString("R8:%016llX R9:%016llX R10:%016llX R11:%016llX R12:%016llX R13:%016llX R14:%016llX "
                             "R15:%016llX\r\n",
                             U(r.r8), U(r.r9), U(r.r10), U(r.r11), U(r.r12), U(r.r13), U(r.r14), U(r.r15));
        text += FormatString("RIP:%016llX RSP:%016llX  RBP:%016llX\r\n", U(r.rip), U(r.rsp), U(r.rbp));
        text += FormatString("CS:%04X GS:%04X FS:%04X\r\n", r.cs, r.gs, r.fs);
        text += FormatString("Flags:%08llX\r\n\r\n", U(r.eflags));
    } else {
        text += "Registers: not available\r\n\r\n";
    }
    text += "System: " + platform::debug::system_description() + "\r\n";
    return text;
}

void CrashHandler::WriteCrashFile(const std::string& text)
{
    std::ofstream out(GetAppDataFolder() + "crash.txt", std::ios::binary | std::ios::trunc);
    out << text << '\n';
}

void CrashHandler::HandleException(const CrashInfo& crash)
{
    std::string title;
    std::string text = BuildReport(crash, title);
    // The report with its trace is on disk before anything that may wait or touch the
    // application's state, which may be what crashed.
    WriteCrashFile(text);
    WriteLogReport(crash);
    attachFile = false;
    attachPath.clear();
    if (WrenAppBase* app = gAppBase) {
        auto steps = std::make_shared<CrashAppSteps>();
        steps->text = text;
        platform::thread::run_with_timeout([app, steps] { RunAppSteps(*app, *steps); }, kAppStepsBoundMs);
        const int stage = steps->stage.load();
        if (stage >= 1)
            text = steps->text;
        if (stage >= 2) {
            attachFile = steps->attachFile;
            attachPath = steps->attachPath;
        }
    }
    errorTitle = title;
    errorText = text;
    if (showWindow)
        ShowCrashWindow(title, text);
}

void CrashHandler::ShowCrashWindow(const std::string& title, const std::string& text)
{
    using namespace platform::message_box;
    errorTitle = title;
    errorText = text;
    // Sending needs a host, the application object (for the product and its
    // fields) and the player's yes.
    const bool canSend = allowSubmit && !submitHost.empty() && gAppBase != nullptr;
    Request box;
    box.caption = "Fatal Error!";
    box.text = crashIntroText + "\n\n" + FitCrashBoxText(text);
    if (canSend) {
        // In lines short enough for the box.
        std::string sending = "\"Send Report\" sends this report to " + submitHost + ": the text above";
        if (attachFile)
            sending += "\nand the demo of this session, which holds the keys you pressed, the text you typed\n"
                       "and the text you put on the clipboard";
        sending += ".\nNothing is sent unless you choose \"Send Report\".";
        box.text += "\n" + FitCrashBoxText(sending);
        box.buttons = Buttons::ok_cancel;
        box.labels = {"Send Report", "Close Now"};
        box.default_button = 1;
    } else {
        box.buttons = Buttons::ok;
        box.labels = {"Close Now"};
    }
    if (AskPlayer(box) == Answer::ok && canSend)
        SubmitReport();
}

bool CrashHandler::SubmitReport()
{
    WrenAppBase* app = gAppBase;
    if (submitHost.empty() || app == nullptr)
        return false;
    for (;;) {
        CrashReportContent content;
        app->FillCrashReportFields(content.fields);
        content.product = app->mProductName;
        content.version = app->mProductVersion;
        content.userText = userText;
        content.errorTitle = errorTitle;
        content.errorText = errorText;
        if (attachFile) {
            Buffer file;
            std::string bytes;
            if (app->ReadBufferFromFile(attachPath, file, true) && file.GetData() != nullptr)
                bytes.assign(reinterpret_cast<const char*>(file.GetData()),
                             static_cast<std::size_t>(file.GetByteLength()));
            content.attachment = bytes; // sent empty when the file cannot be read
        }
        // A server that takes the connection and never answers ends the try at the bound; the
        // report stays in "crash.txt" whatever becomes of the sending.
        HTTPTransfer transfer;
        transfer.StartPost("http://" + submitHost + "/deluxe_error.php", BuildCrashReportRequest(content, submitHost));
        const auto giveUp = std::chrono::steady_clock::now() + kSubmitBound;
        while (transfer.mBusy && std::chrono::steady_clock::now() < giveUp) {
            transfer.UpdateStatus();
            platform::thread::sleep_ms(20);
        }
        transfer.UpdateStatus();
        const std::int32_t result = transfer.mBusy ? HTTPResult::kConnectFailed : transfer.mResult.load();
        transfer.Reset();
        if (result == HTTPResult::kFinished || result == HTTPResult::kAborted)
            return result == HTTPResult::kFinished;
        const platform::message_box::Answer again =
            AskPlayer({connectFailureText, "Connection Failed", platform::message_box::Buttons::retry_cancel, 0});
        if (again != platform::message_box::Answer::retry)
            return false;
    }
}

} // namespace Wren
