// The crash handler: a crashing child process and its report, demo and log;
// the crash window's choices; the report's upload to a server on 127.0.0.1.
// GCC 12 reports a false "may be used uninitialized" inside std::regex's automaton (std::function
// members of its states), before any of this file's code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "framework/app/app_base.h"
#include "framework/app/app_data.h"
#include "framework/debug/crash_handler.h"
#include "framework/debug/crash_report_request.h"
#include "platform/crash_handler.h"
#include "platform/fs.h"
#include "platform/instrumentation.h"
#include "platform/message_box.h"
#include "support/child_process.h"
#include "support/crash_reporting.h"
#include "support/files.h"
#include "support/one_shot_server.h"
#include "support/temp_dir.h"

namespace {

using Wren::CrashHandler;
namespace box = platform::message_box;

class CrashApp : public Wren::WrenAppBase {
public:
    std::map<std::string, std::string> fields;
    bool crashInNote = false;
    void FillCrashReportFields(std::map<std::string, std::string>& out) override { out = fields; }
    std::string GetCrashReportNote() override
    {
        if (crashInNote)
            WriteThroughNull(2);
        return {};
    }
    // A write through a null pointer that the sanitizers leave to the hardware.
    __attribute__((noinline, no_sanitize("address", "undefined"))) static void WriteThroughNull(int value)
    {
        volatile int* volatile nowhere = nullptr;
        *nowhere = value;
    }
};

// Keeps the message boxes' texts and button labels, answering each with `answer`.
struct Boxes {
    explicit Boxes(box::Answer answer = box::Answer::cancel)
    {
        box::set_responder([this, answer](const box::Request& r) {
            shown.push_back(r);
            return answer;
        });
    }
    ~Boxes() { box::set_responder({}); }
    std::vector<box::Request> shown;
};

// The crash window's boxes, in order, in the child's folder; the crash window is answered "Send
// Report" when a submit host is given, every other box with its cancel.
void KeepCrashChildBoxes(const std::string& dir)
{
    box::set_responder([dir](const box::Request& r) {
        const std::string boxes = dir + "/box.txt";
        testsupport::write_file(boxes, testsupport::read_file(boxes) + r.caption + "\n" + r.text + "\n");
        return r.caption == "Fatal Error!" && !CrashHandler::submitHost.empty() ? box::Answer::ok : box::Answer::cancel;
    });
}

// The reporting program of the child's crash; "report.done" when it has finished.
TEST(CrashChild, Report)
{
    const char* dir = std::getenv("GLOAM_CRASH_CHILD_DIR");
    const std::string record = testsupport::crash_record_argument();
    if (dir == nullptr || record.empty())
        GTEST_SKIP() << "runs only as the reporting program of the crash tests' child";
    KeepCrashChildBoxes(dir);
    EXPECT_EQ(CrashHandler::RunReport(record), 0);
    testsupport::write_file(std::string(dir) + "/report.done", "");
}

// The child's side: a recording application that crashes after three updates.
TEST(CrashChild, Scenario)
{
    const char* dir = std::getenv("GLOAM_CRASH_CHILD_DIR");
    if (dir == nullptr)
        GTEST_SKIP() << "runs only as a child of the crash tests";
    ravel::set_log_folder(dir);
    Wren::SetAppDataFolder(std::string(dir) + "/");
    CrashHandler::StartReportingProgram({"--gtest_filter=CrashChild.Report"});
    const char* host = std::getenv("GLOAM_CRASH_SUBMIT_HOST");
    if (host != nullptr)
        CrashHandler::submitHost = host;
    auto* app = new CrashApp; // lives on: the crash ends the process
    app->mProductName = "Gloam Test";
    app->mProductVersion = "1.5";
    app->mDemo.path = std::string(dir) + "/crash.dmo";
    app->mDemo.recording = true;
    app->mDemo.started = true;
    for (int i = 0; i < 3; ++i)
        app->UpdateOnce();
    const std::string mode = std::getenv("GLOAM_CRASH_CHILD_MODE");
    app->crashInNote = mode == "second";
    if (mode == "option") {
        app->HandleCommandLineOption("-crash", "");
        app->UpdateOnce(); // the fourth update crashes
    }
    CrashApp::WriteThroughNull(1);
}

// The sanitizer keeps its hands off the crash signals, as in a normal build.
const std::string kHandsOff = "handle_segv=0:handle_abort=0:allow_user_segv_handler=1";
testsupport::ChildResult StartCrashingChild(const std::string& dir, const std::string& mode,
                                            const std::string& asanOptions = kHandsOff,
                                            const std::vector<std::string>& env = {});

// Waits for the reporting program of the child's crash to finish (it outlives the child).
bool CrashReportDone(const std::string& dir)
{
    return testsupport::wait_for([&dir] { return std::filesystem::exists(dir + "/report.done"); },
                                 std::chrono::seconds(120));
}

// Runs the child in `mode`, expects it to end by SIGSEGV, and waits for its reporting program.
void RunCrashingChild(const std::string& dir, const std::string& mode)
{
    const testsupport::ChildResult result = StartCrashingChild(dir, mode);
    ASSERT_TRUE(result.started);
    EXPECT_FALSE(result.stopped) << "still running at the limit";
    EXPECT_FALSE(result.exited) << "exit code " << result.exit_code;
    EXPECT_EQ(result.signal, platform::debug::signals::segv);
    EXPECT_TRUE(CrashReportDone(dir)) << "the reporting program did not finish";
}

testsupport::ChildResult StartCrashingChild(const std::string& dir, const std::string& mode,
                                            const std::string& asanOptions, const std::vector<std::string>& env)
{
    const char* inherited = std::getenv("ASAN_OPTIONS");
    std::string options = inherited ? std::string(inherited) + ":" : "";
    options += "detect_leaks=0:" + asanOptions;
    std::vector<std::string> childEnv{"ASAN_OPTIONS=" + options, "GLOAM_CRASH_CHILD_DIR=" + dir,
                                      "GLOAM_CRASH_CHILD_MODE=" + mode, "SDL_VIDEODRIVER=dummy"};
    childEnv.insert(childEnv.end(), env.begin(), env.end());
    // A child that hangs is stopped long after any bound of the handler, and the test fails.
    return testsupport::run_child(platform::fs::program_path(), {"--gtest_filter=CrashChild.Scenario"}, childEnv,
                                  300);
}

// The update count at which the child's demo ends; -1 when it cannot be read.
std::int32_t RecordedLength(const std::string& demoPath)
{
    CrashApp player;
    player.mProductVersion = "1.5";
    player.mDemo.path = demoPath;
    player.mDemo.playing = true;
    std::string error;
    return player.ReadDemoFile(error) ? player.mDemo.length : -1;
}

std::string LogOf(const std::string& dir)
{
    std::string name = platform::fs::program_path();
    name = name.substr(name.find_last_of('/') + 1);
    return testsupport::read_file(dir + "/" + name + ".log");
}

TEST(CrashHandler, ACrashWritesTheLogsStackThenTheReportAndTheDemoAndDiesByItsSignal)
{
    testsupport::TempDir dir;
    RunCrashingChild(dir.str(), "segv");

    EXPECT_NE(LogOf(dir.str()).find("CallStack:"), std::string::npos);
    const std::string report = testsupport::read_file(dir.file("crash.txt"));
    EXPECT_TRUE(std::regex_search(report, std::regex("^Exception: SIGSEGV \\(segmentation fault\\) \\(signal 11\\) "
                                                     "at address 0000000000000000 in thread [0-9A-F]+\r\n"
                                                     "Module: framework_debug_tests\r\n"
                                                     "Logical Address: .*WriteThroughNull.*\r\n\r\n")))
        << report;
    for (const char* section : {"CrashApp::WriteThroughNull(int)+0x", "CrashChild_Scenario_Test::TestBody()+0x",
                                "\r\n\r\nRAX:", "\r\nRIP:", "  RBP:", "\r\nCS:", "\r\nFlags:", "\r\n\r\nSystem: Linux ",
                                "\r\n\r\nProduct: Gloam Test\r\n", "\r\nVersion: 1.5\r\n", "Primary ThreadId: "})
        EXPECT_NE(report.find(section), std::string::npos) << section << "\n" << report;
    EXPECT_TRUE(std::regex_search(report, std::regex("\r\nTime Loaded: [0-9]{2}:[0-9]{2}:[0-9]{2}\r\n"))) << report;
    EXPECT_EQ(report.back(), '\n');

    // The crash window offers "Close Now" alone: no submit host is set.
    const std::string window = testsupport::read_file(dir.file("box.txt"));
    EXPECT_EQ(window.rfind("Fatal Error!\nAn unexpected error has occurred!\n\nException: SIGSEGV", 0), 0u) << window;

    // The demo ends with a filler at the crash's update count.
    EXPECT_EQ(RecordedLength(dir.file("crash.dmo")), 3);
}

TEST(CrashHandler, ACrashInTheApplicationsPartOfTheReportEndsOnlyThatPart)
{
    testsupport::TempDir dir;
    RunCrashingChild(dir.str(), "second");
    // The application's note crashed the copy that reads the application's state: the report is
    // whole without the diagnostics, and the window comes all the same.
    const std::string report = testsupport::read_file(dir.file("crash.txt"));
    EXPECT_EQ(report.rfind("Exception: SIGSEGV", 0), 0u) << report;
    EXPECT_NE(report.find("\r\nSystem: Linux "), std::string::npos) << report;
    EXPECT_EQ(report.find("Product: "), std::string::npos) << report;
    EXPECT_EQ(testsupport::read_file(dir.file("box.txt")).rfind("Fatal Error!\n", 0), 0u);
}

// A submit host that takes the connection and never answers: the try ends at its bound, the
// player is told it failed, the crashing program ends by its signal, and the report is on disk.
TEST(CrashHandler, ASilentSubmitHostEndsTheTryAtItsBoundAndTheReportStaysOnDisk)
{
    testsupport::TempDir dir;
    testsupport::OneShotServer silent("", true, 300'000);
    const testsupport::ChildResult result =
        StartCrashingChild(dir.str(), "segv", kHandsOff,
                           {"GLOAM_CRASH_SUBMIT_HOST=127.0.0.1:" + std::to_string(silent.port())});
    ASSERT_TRUE(result.started);
    EXPECT_FALSE(result.stopped) << "still running at the limit";
    EXPECT_EQ(result.signal, platform::debug::signals::segv);
    EXPECT_TRUE(CrashReportDone(dir.str())) << "the reporting program did not finish";
    EXPECT_EQ(testsupport::read_file(dir.file("crash.txt")).rfind("Exception: SIGSEGV", 0), 0u);
    const std::string boxes = testsupport::read_file(dir.file("box.txt"));
    EXPECT_EQ(boxes.rfind("Fatal Error!\n", 0), 0u) << boxes;
    EXPECT_NE(boxes.find("\"Send Report\" sends this report to 127.0.0.1:"), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("\nConnection Failed\nFailed to connect to server.\n"), std::string::npos) << boxes;
    // The connection was taken and the whole request read before the server fell silent.
    EXPECT_TRUE(silent.received());
}

TEST(CrashHandler, InASanitizerBuildTheSanitizersReportFollowsOurs)
{
    if (!platform::debug::address_sanitizer_build)
        GTEST_SKIP() << "not a sanitizer build";
    testsupport::TempDir dir;
    const testsupport::ChildResult result = StartCrashingChild(dir.str(), "segv", "log_path=" + dir.file("asan"));
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(CrashReportDone(dir.str())) << "the reporting program did not finish";
    EXPECT_NE(testsupport::read_file(dir.file("crash.txt")).find("Exception: SIGSEGV"), std::string::npos);
    std::string sanitizer;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("asan", 0) == 0)
            sanitizer += testsupport::read_file(entry.path());
    EXPECT_NE(sanitizer.find("AddressSanitizer: SEGV"), std::string::npos) << sanitizer;
}

TEST(CrashHandler, TheCrashOptionCrashesTheFirstUpdateAfterIt)
{
    testsupport::TempDir dir;
    RunCrashingChild(dir.str(), "option");
    EXPECT_EQ(testsupport::read_file(dir.file("crash.txt")).rfind("Exception: SIGSEGV", 0), 0u);
    EXPECT_EQ(RecordedLength(dir.file("crash.dmo")), 4);
}

// The crash window's state back to its defaults after each test.
struct WindowState {
    ~WindowState()
    {
        CrashHandler::submitHost.clear();
        CrashHandler::attachFile = false;
        CrashHandler::attachPath.clear();
        CrashHandler::userText.clear();
    }
};

TEST(CrashHandler, NothingIsSentWithoutAHostOrWithoutThePlayersYes)
{
    WindowState restore;
    CrashApp app;
    {
        Boxes boxes(box::Answer::ok);
        CrashHandler::ShowCrashWindow("Exception at f+0x1", "the report");
        ASSERT_EQ(boxes.shown.size(), 1u); // no host: no sending, no second box
        EXPECT_EQ(boxes.shown[0].labels, std::vector<std::string>{"Close Now"});
        EXPECT_EQ(boxes.shown[0].caption, "Fatal Error!");
    }
    // A host where nobody listens: a try to send would end in the failure box.
    CrashHandler::submitHost = "127.0.0.1:1";
    CrashHandler::attachFile = true;
    {
        Boxes boxes(box::Answer::cancel); // "Close Now"
        CrashHandler::ShowCrashWindow("Exception at f+0x1", "the report");
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].labels, (std::vector<std::string>{"Send Report", "Close Now"}));
        // The player is told where the report goes and what the demo holds before sending.
        const std::string& text = boxes.shown[0].text;
        EXPECT_NE(text.find(CrashHandler::submitHost), std::string::npos) << text;
        for (const char* holds : {"keys you pressed", "text you typed", "clipboard"})
            EXPECT_NE(text.find(holds), std::string::npos) << holds;
    }
}

TEST(CrashHandler, TheReportGoesToTheSubmitHostAsAMultipartRequest)
{
    WindowState restore;
    CrashApp app;
    app.mProductName = "Gloam";
    app.mProductVersion = "1.0";
    app.fields = {{"zeta", "last"}, {"alpha", "first"}};
    testsupport::OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    CrashHandler::submitHost = host;
    CrashHandler::userText = "it crashed";
    CrashHandler::attachFile = true;
    CrashHandler::attachPath = "/nonexistent/wren.dmo"; // missing: the part is sent empty
    Boxes boxes(box::Answer::ok);
    CrashHandler::ShowCrashWindow("Exception at f+0x1", "line one\r\nline two");
    EXPECT_EQ(boxes.shown.size(), 1u); // sent at the first try: no failure box

    const std::string B = "---------------------------7d3e1f30eec";
    const auto part = [&](const std::string& name, const std::string& value) {
        return "--" + B + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    const std::string body = part("alpha", "first") + part("zeta", "last") + part("prod", "Gloam") +
                             part("version", "1.0") + part("usertext", "it crashed") +
                             part("errortitle", "Exception at f+0x1") + part("errortext", "line one\r\nline two") +
                             "--" + B +
                             "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"wren.dmo\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\n\r\n" +
                             "--" + B + "--\r\n";
    const std::string head = "POST /deluxe_error.php HTTP/1.1\r\n"
                             "Content-Type: multipart/form-data; boundary=" +
                             B +
                             "\r\n"
                             "User-Agent: Mozilla/4.0 (compatible; wren)\r\n"
                             "Host: " +
                             host + "\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(server.request(), head + body);
}

TEST(CrashReportRequest, WithoutFieldsOrAttachmentTheBodyIsTheFiveParts)
{
    Wren::CrashReportContent content;
    content.product = "P";
    const std::string request = Wren::BuildCrashReportRequest(content, "reports.example");
    const std::size_t split = request.find("\r\n\r\n") + 4;
    const std::string body = request.substr(split);
    EXPECT_NE(request.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
    EXPECT_EQ(std::regex_replace(body, std::regex("---------------------------7d3e1f30eec"), "B"),
              "--B\r\nContent-Disposition: form-data; name=\"prod\"\r\n\r\nP\r\n"
              "--B\r\nContent-Disposition: form-data; name=\"version\"\r\n\r\n\r\n"
              "--B\r\nContent-Disposition: form-data; name=\"usertext\"\r\n\r\n\r\n"
              "--B\r\nContent-Disposition: form-data; name=\"errortitle\"\r\n\r\n\r\n"
              "--B\r\nContent-Disposition: form-data; name=\"errortext\"\r\n\r\n\r\n"
              "--B--\r\n");
}

} // namespace
