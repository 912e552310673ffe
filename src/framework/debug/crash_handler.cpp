#include "framework/debug/crash_handler.h"

#include <chrono>
#include <cstdio>
#include <fstream>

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
    // The base library's report first (the log's "CallStack:" block), then this one.
    try {
        ravel::CrashReportInfo info;
        info.signal = crash.signal;
        info.description = crash.description;
        info.frames = crash.frames;
        info.frame_count = crash.frame_count;
        ravel::run_exception_filter(info);
    } catch (...) {
    }
    try {
        CrashHandler::HandleException(crash);
    } catch (...) {
    }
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
    WrenAppBase* app = gAppBase;
    std::string title;
    std::string text = BuildReport(crash, title);
    if (app != nullptr) {
        const std::string diagnostics = app->BuildDiagnosticText();
        if (!diagnostics.empty())
            text += "\r\n" + diagnostics;
    }
    // The file comes before anything that touches the application's state,
    // which may be what crashed.
    WriteCrashFile(text);
    errorTitle = title;
    errorText = text;
    if (app != nullptr) {
        app->CopyToClipboard(text);
        // The demo is saved once: saving clears the recording and playback flags.
        const bool recording = app->mDemo.recording;
        const std::string demoPath = app->mDemo.path;
        app->SaveDemoNow();
        attachFile = recording;
        attachPath = recording ? demoPath : std::string();
        const std::string note = app->GetCrashReportNote();
        if (!note.empty()) {
            attachFile = true;
            attachPath = note;
        }
        app->HideApp();
    }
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
    box.text = crashIntroText + "\n\n" + text;
    if (canSend) {
        box.text += "\n\"Send Report\" sends this report to " + submitHost + ": the text above";
        if (attachFile)
            box.text += " and the demo of this session, which holds the keys you pressed, the text you typed "
                        "and the text you put on the clipboard";
        box.text += ". Nothing is sent unless you choose \"Send Report\".";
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
