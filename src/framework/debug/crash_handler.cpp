#include "framework/debug/crash_handler.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/crash_report.h"
#include "base/error_report.h"
#include "base/log.h"
#include "base/save_file.h"
#include "base/whole_file.h"
#include "framework/app/app_base.h"
#include "framework/app/app_data.h"
#include "framework/app/paths.h"
#include "framework/debug/crash_state.h"
#include "framework/demo/buffer.h"
#include "framework/net/http_transfer.h"
#include "framework/text/helpers.h"
#include "platform/clipboard.h"
#include "platform/crash_handler.h"
#include "platform/crash_handler_off.h"
#include "platform/crash_leftovers.h"
#include "platform/fs.h"
#include "platform/instrumentation.h"
#include "platform/message_box.h"
#include "platform/stack_trace.h"
#include "platform/termination.h"
#include "platform/thread.h"

namespace Wren {

bool CrashHandler::showWindow = true;
bool CrashHandler::allowSubmit = true;
std::string CrashHandler::submitHost;
std::string CrashHandler::crashIntroText = "An unexpected error has occurred!";
std::string CrashHandler::connectFailureText = "Failed to connect to server.";
std::string CrashHandler::userText;
std::string CrashHandler::errorTitle;
std::string CrashHandler::errorText;
bool CrashHandler::attachFile = false;
std::string CrashHandler::attachPath;
CrashReportContent CrashHandler::crashedApp;
bool CrashHandler::crashedAppKnown = false;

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

// "module+0xOFFSET" of the first report, written in the signal handler: the file name of the
// module and the address relative to its load address; "?" without a module.
void AddFirstReportPlace(platform::debug::SafeText& out, const platform::debug::CrashModuleAddress& at)
{
    const char* path = at.path != nullptr ? at.path : "";
    if (path[0] == '\0') {
        out.add("?");
        return;
    }
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    out.add(name).add("+0x").hex(at.relative);
}

// The first "crash.txt", in the crashing process's signal handler: BuildReport's layout with the
// frames named by module and offset (naming them by function needs the allocator). The reporting
// program replaces it with the whole report.
void WriteFirstReport(const CrashInfo& crash, platform::debug::SafeText& out)
{
    static const platform::debug::CpuRegisters kNoRegisters;
    const platform::debug::CpuRegisters& r = crash.registers != nullptr ? *crash.registers : kNoRegisters;
    out.add("Exception: ").add(crash.description != nullptr ? crash.description : "unknown crash");
    if (crash.signal != 0 && crash.sent_by_itself)
        out.add(" (signal ").decimal(crash.signal).add(") raised by the process itself");
    else if (crash.signal != 0 && crash.sender != 0)
        out.add(" (signal ").decimal(crash.signal).add(") sent by process ").decimal(crash.sender);
    else if (crash.signal != 0)
        out.add(" (signal ").decimal(crash.signal).add(") at address ").hex(crash.fault_address, 16);
    else
        out.add(" at address ").hex(crash.pc, 16);
    out.add(" in thread ").hex(static_cast<std::uint64_t>(crash.thread_id)).add("\r\n");
    const char* module = crash.pc_module.path != nullptr ? crash.pc_module.path : "";
    for (const char* p = module; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\')
            module = p + 1;
    out.add("Module: ").add(module).add("\r\nLogical Address: ");
    AddFirstReportPlace(out, crash.pc_module);
    out.add("\r\n\r\n");
    for (int i = 0; i < crash.frame_count; ++i) {
        out.hex(reinterpret_cast<std::uintptr_t>(crash.frames[i]), 16).add(" ");
        AddFirstReportPlace(out, crash.modules[i]);
        out.add("\r\n");
    }
    out.add("\r\n");
    if (r.valid) {
        const auto reg = [&out](const char* name, std::uint64_t value) -> platform::debug::SafeText& {
            return out.add(name).hex(value, 16);
        };
        reg("RAX:", r.rax), reg(" RBX:", r.rbx), reg(" RCX:", r.rcx), reg(" RDX:", r.rdx), reg(" RSI:", r.rsi);
        reg(" RDI:", r.rdi).add("\r\n");
        reg("R8:", r.r8), reg(" R9:", r.r9), reg(" R10:", r.r10), reg(" R11:", r.r11), reg(" R12:", r.r12);
        reg(" R13:", r.r13), reg(" R14:", r.r14), reg(" R15:", r.r15).add("\r\n");
        reg("RIP:", r.rip), reg(" RSP:", r.rsp), reg("  RBP:", r.rbp).add("\r\n");
        out.add("CS:").hex(r.cs, 4).add(" GS:").hex(r.gs, 4).add(" FS:").hex(r.fs, 4).add("\r\n");
        out.add("Flags:").hex(r.eflags, 8).add("\r\n\r\n");
    } else {
        out.add("Registers: not available\r\n\r\n");
    }
    out.add("System: ").add(crash.system).add("\r\n\n");
}

// The application's state beside the record ("crash.state"), for the reporting program.
const char* const kCrashStateName = platform::debug::crash_state_name;

void SaveCrashStateFile(const CrashState& state)
{
    ravel::save_file(platform::debug::report_folder() + kCrashStateName, EncodeCrashState(state));
}

// One try at sending: connecting, sending and the answer together take at most this long.
constexpr auto kSubmitBound = std::chrono::seconds(5);

void OnCrash(const CrashInfo& crash)
{
    try {
        CrashHandler::SaveCrashState(crash);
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

// The steps that read the application's state (its diagnostics, the demo, its fields) may need a
// lock the crash left held: they run on a thread of their own, and the log's trace comes after
// this bound whether they finished or not. None of them touches the display: its connection may
// be in the middle of a request.
constexpr std::uint32_t kAppStepsBoundMs = 3000;

// What those steps hand back; `stage` tells how far they got.
struct CrashAppSteps {
    std::atomic<int> stage{0};
    std::string diagnostics;
    bool attachFile = false;
    std::string attachPath;
    std::map<std::string, std::string> fields;
};

void RunAppSteps(WrenAppBase& app, CrashAppSteps& steps)
{
    steps.diagnostics = app.BuildDiagnosticText();
    steps.stage.store(1);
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
    app.FillCrashReportFields(steps.fields);
    steps.stage.store(2);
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
        // A long line breaks at its last space before the limit (not one of its indent), else at
        // the limit.
        while (line.size() > kCrashBoxColumns) {
            const std::size_t indent = line.find_first_not_of(' ');
            std::size_t cut = line.rfind(' ', kCrashBoxColumns);
            if (cut == std::string::npos || indent == std::string::npos || cut < indent)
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
        lines.push_back("... (the whole report is in " + platform::debug::report_folder() + "crash.txt)");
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
        platform::debug::set_first_report(&WriteFirstReport, "crash.txt");
        platform::debug::set_report_folder(GetAppDataFolder());
        return true;
    }();
    (void)installed;
}

bool CrashHandler::RemoveEndedCrashFiles()
{
    return platform::debug::remove_ended_crash_files(platform::debug::report_folder());
}

void CrashHandler::StartReportingProgram(const std::vector<std::string>& arguments)
{
    platform::debug::set_report_arguments(arguments);
}

std::string CrashHandler::FileNameOf(const std::string& path)
{
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string CrashHandler::BuildReport(const platform::debug::CrashRecord& crash, std::string& title)
{
    const platform::debug::CpuRegisters& r = crash.registers;
    const char* what = !crash.description.empty() ? crash.description.c_str() : "unknown crash";
    const std::uintptr_t pc = crash.pc.address;

    std::string text;
    if (crash.signal != 0 && crash.sent_by_itself)
        text += FormatString("Exception: %s (signal %d) raised by the process itself in thread %lX\r\n", what,
                             crash.signal, crash.thread_id);
    else if (crash.signal != 0 && crash.sender != 0)
        text += FormatString("Exception: %s (signal %d) sent by process %ld in thread %lX\r\n", what, crash.signal,
                             crash.sender, crash.thread_id);
    else if (crash.signal != 0)
        text += FormatString("Exception: %s (signal %d) at address %016llX in thread %lX\r\n", what, crash.signal,
                             Hex(crash.fault_address), crash.thread_id);
    else
        text += FormatString("Exception: %s at address %016llX in thread %lX\r\n", what, Hex(pc), crash.thread_id);

    const auto asModuleAddress = [](const platform::debug::CrashRecordFrame& frame) {
        return platform::debug::ModuleAddress{frame.address, frame.module, frame.relative};
    };
    const std::vector<platform::debug::FrameInfo> at =
        platform::debug::symbolize_in_modules({asModuleAddress(crash.pc)});
    const platform::debug::FrameInfo here = at.empty() ? platform::debug::FrameInfo{} : at[0];
    text += "Module: " + FileNameOf(here.module) + "\r\n";
    const std::string place = Place(here);
    text += "Logical Address: " + place + "\r\n\r\n";
    title = "Exception at " + place;

    std::vector<platform::debug::ModuleAddress> frames;
    frames.reserve(crash.frames.size());
    for (const platform::debug::CrashRecordFrame& frame : crash.frames)
        frames.push_back(asModuleAddress(frame));
    for (const platform::debug::FrameInfo& frame : platform::debug::symbolize_in_modules(frames))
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
    text += "System: " + crash.system + "\r\n";
    return text;
}

void CrashHandler::WriteCrashFile(const std::string& text)
{
    ravel::save_file(platform::debug::report_folder() + "crash.txt", text + "\n");
}

void CrashHandler::SaveCrashState(const CrashInfo& crash)
{
    // The crash window's settings first: they are there even when the application's steps hang.
    CrashState state;
    state.values["crash"] = CrashIdentity(crash.process_id, crash.serial);
    state.values["showWindow"] = showWindow ? "1" : "0";
    state.values["allowSubmit"] = allowSubmit ? "1" : "0";
    state.values["submitHost"] = submitHost;
    state.values["crashIntroText"] = crashIntroText;
    state.values["connectFailureText"] = connectFailureText;
    state.values["userText"] = userText;
    if (WrenAppBase* app = gAppBase) {
        // Plain members, read without a lock: sending needs them even when the steps hang.
        state.values["product"] = app->mProductName;
        state.values["version"] = app->mProductVersion;
    }
    SaveCrashStateFile(state);
    if (WrenAppBase* app = gAppBase) {
        auto steps = std::make_shared<CrashAppSteps>();
        platform::thread::run_with_timeout([app, steps] { RunAppSteps(*app, *steps); }, kAppStepsBoundMs);
        const int stage = steps->stage.load();
        if (stage >= 1)
            state.values["diagnostics"] = steps->diagnostics;
        if (stage >= 2) {
            state.values["attachFile"] = steps->attachFile ? "1" : "0";
            state.values["attachPath"] = steps->attachPath;
            state.fields = steps->fields;
        }
        SaveCrashStateFile(state);
    }
    // The log's "CallStack:" block. It may wait (a second for the log's lock, a few for its walk).
    WriteLogReport(crash);
}

bool CrashHandler::RunReportCommand(int argc, const char* const* argv, int& result)
{
    if ((argc != 3 && argc != 4) || std::string(argv[1]) != reportOption)
        return false;
    // Before any entry: this program's log adds to the crashed game's, beside the crash's files in
    // the player's data folder, and is written nowhere else (not beside the program, which an
    // installed game cannot write and other users of a shared one could read).
    const std::string record = argv[argc - 1];
    ravel::add_to_log_in_folder(GetPathDirectory(record, true));
    result = RunReport(record, argc == 4 ? std::atoi(argv[2]) : 0);
    return true;
}

namespace {

// Whether the report at `path` is the crashed process's own of this crash: it names the crash's
// signal and was written just before the crashed process started this program (its copy's steps and
// this program's start take seconds), so it is not one an earlier crash left.
bool FreshFirstReport(const std::string& path, int signal)
{
    constexpr std::int64_t kWrittenWithinSeconds = 30;
    std::string text;
    if (!ravel::read_whole_file(path.c_str(), text) ||
        text.find(" (signal " + std::to_string(signal) + ")") == std::string::npos)
        return false;
    const std::vector<platform::fs::FindRecord> found = platform::fs::find(path);
    if (found.size() != 1)
        return false;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const std::int64_t age = now - found.front().write_time;
    return age >= -1 && age <= kWrittenWithinSeconds;
}

} // namespace

void CrashHandler::ShowNoReportWindow(int signal, const std::string& firstReport)
{
    using namespace platform::message_box;
    Request box;
    box.caption = "Fatal Error!";
    box.text = crashIntroText + "\n\n";
    if (signal > 0)
        box.text += FormatString("The game stopped: %s (signal %d).\n", platform::debug::signal_label(signal), signal);
    else
        box.text += "The game stopped.\n";
    if (firstReport.empty())
        box.text += "No crash report could be kept: the game could not write it (the disk may be full).";
    else
        box.text += "The crash report was written to " + firstReport +
                    ", without the names of the functions: the game could not keep what naming them needs.";
    box.buttons = Buttons::ok;
    box.labels = {"Close Now"};
    show(box);
}

int CrashHandler::RunReport(const std::string& recordPath, int signal)
{
    // A crash of this program reports nothing more: no second reporting program, no record or state
    // of its own beside the crashed one's, whose "crash.txt" stays. The system ends it, and its box
    // with it.
    platform::debug::set_report_arguments({});
    platform::debug::set_first_report(nullptr, nullptr);
    platform::debug::remove_crash_handler();
    // A logout closes the crash window as it closes the game's boxes.
    platform::termination::install_termination_handler();
    const std::size_t slash = recordPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : recordPath.substr(0, slash + 1);
    platform::debug::CrashRecord record;
    if (!platform::debug::read_crash_record(recordPath, record)) {
        if (signal == 0)
            return 1;
        // Nothing of this crash is read any more: a start may clean its files while the box is open.
        platform::debug::release_crash_files(folder);
        // The crashed process could not keep its record. The first report it wrote before this
        // program started stays as the report; without one, an earlier "crash.txt" stays as it is.
        if (showWindow)
            ShowNoReportWindow(signal, FreshFirstReport(folder + "crash.txt", signal) ? folder + "crash.txt" : std::string());
        return 0;
    }
    SetAppDataFolder(folder);
    platform::debug::set_report_folder(folder);

    // The state of this crash only: one an earlier crash left (its reporting program killed before
    // it removed it) names another crash, and a record without a name has no state of its own.
    CrashState state;
    std::string stateBytes;
    if (!ravel::read_whole_file((folder + kCrashStateName).c_str(), stateBytes) ||
        !DecodeCrashState(stateBytes, state) || record.process_id == 0 ||
        state.values["crash"] != CrashIdentity(record.process_id, record.serial))
        state = CrashState{};
    const auto value = [&state](const char* name, const std::string& fallback) {
        const auto it = state.values.find(name);
        return it != state.values.end() ? it->second : fallback;
    };
    showWindow = value("showWindow", showWindow ? "1" : "0") == "1";
    allowSubmit = value("allowSubmit", allowSubmit ? "1" : "0") == "1";
    submitHost = value("submitHost", submitHost);
    crashIntroText = value("crashIntroText", crashIntroText);
    connectFailureText = value("connectFailureText", connectFailureText);
    userText = value("userText", userText);
    attachFile = value("attachFile", "0") == "1";
    attachPath = value("attachPath", "");
    crashedAppKnown = state.values.count("product") != 0;
    crashedApp.fields = state.fields;
    crashedApp.product = value("product", "");
    crashedApp.version = value("version", "");

    std::string title;
    std::string text = BuildReport(record, title);
    const std::string diagnostics = value("diagnostics", "");
    if (!diagnostics.empty())
        text += "\r\n" + diagnostics;
    WriteCrashFile(text);
    platform::fs::remove_file(recordPath);
    platform::fs::remove_file(folder + kCrashStateName);
    // The crash's files are used up: a start may clean the folder while the window is open.
    platform::debug::release_crash_files(folder);
    platform::clipboard::set_text_starting_video(text);
    errorTitle = title;
    errorText = text;
    if (showWindow)
        ShowCrashWindow(title, text);
    return 0;
}

void CrashHandler::ShowCrashWindow(const std::string& title, const std::string& text)
{
    using namespace platform::message_box;
    errorTitle = title;
    errorText = text;
    // Sending needs a host, the application (this program's object, or the crashed one's part
    // of the request) and the player's yes.
    const bool canSend = allowSubmit && !submitHost.empty() && (gAppBase != nullptr || crashedAppKnown);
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
    if (show(box) == Answer::ok && canSend)
        SubmitReport();
}

bool CrashHandler::SubmitReport()
{
    WrenAppBase* app = gAppBase;
    if (submitHost.empty() || (app == nullptr && !crashedAppKnown))
        return false;
    for (;;) {
        CrashReportContent content = crashedApp;
        if (app != nullptr) {
            content.fields.clear();
            app->FillCrashReportFields(content.fields);
            content.product = app->mProductName;
            content.version = app->mProductVersion;
        }
        content.userText = userText;
        content.errorTitle = errorTitle;
        content.errorText = errorText;
        if (attachFile) {
            std::string bytes;
            if (app != nullptr) {
                Buffer file;
                if (app->ReadBufferFromFile(attachPath, file, true) && file.GetData() != nullptr)
                    bytes.assign(reinterpret_cast<const char*>(file.GetData()),
                                 static_cast<std::size_t>(file.GetByteLength()));
            } else if (!ravel::read_whole_file(attachPath.c_str(), bytes)) {
                bytes.clear();
            }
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
        const platform::message_box::Answer again = platform::message_box::show(
            {connectFailureText, "Connection Failed", platform::message_box::Buttons::retry_cancel, 0});
        if (again != platform::message_box::Answer::retry)
            return false;
    }
}

} // namespace Wren
