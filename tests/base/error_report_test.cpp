/*
 * Checks the error-reporting layer: how the tail of a log is picked, which buttons and default
 * button report_error asks for per type, how box answers become return codes, and how assertion
 * boxes and nested assertions behave. A BoxResponder installs a responder into
 * platform::message_box that records each Request and returns a fixed Answer, so no real box
 * appears. Its destructor clears the responder, so each instance covers exactly one case. The
 * log-file test runs child scenarios through diagtest and reads the report text they leave in
 * their folders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/error_report.h"
#include "base/log.h"
#include "diag_support.h"
#include "platform/message_box.h"
#include "support/temp_dir.h"

using platform::message_box::Answer;
using platform::message_box::Buttons;
using platform::message_box::Request;

namespace {

// Feeds `text` through ravel::write_recent_log_lines via string streams and returns what it wrote,
// so cases compare plain strings.
std::string recent(const std::string& text)
{
    std::istringstream in(text);
    std::ostringstream out;
    ravel::write_recent_log_lines(in, out);
    return out.str();
}

// Answers every box with `answer` and keeps what it was asked.
class BoxResponder {
public:
    explicit BoxResponder(Answer answer)
    {
        // The lambda captures `this`, so the responder must be cleared before the object dies; the
        // destructor does that.
        platform::message_box::set_responder([this, answer](const Request& r) {
            requests.push_back(r);
            return answer;
        });
    }
    // Resetting to an empty responder at scope end keeps one case's recording from reaching the
    // next case or test.
    ~BoxResponder() { platform::message_box::set_responder({}); }
    std::vector<Request> requests;
};

} // namespace

TEST(RecentLogLines, LastNineLinesOldestFirst)
{
    std::string twelve;
    for (int i = 1; i <= 12; ++i)
        twelve += "line " + std::to_string(i) + "\n";
    std::string nine;
    for (int i = 4; i <= 12; ++i)
        nine += "line " + std::to_string(i) + "\n";

    // 300 characters exceed the 258-character limit, so the case shows both the cut and that the
    // following "b" is never read.
    const std::string long_line(300, 'x');
    struct Case {
        std::string input, expected;
    } cases[] = {
        {"a\nb\nc\n", "a\nb\nc\n"},
        {"a\nb\nc", "a\nb\nc\n"}, // a last line without line feed counts
        {twelve, nine},
        // Without the last line feed the last line still takes one slot, and the failed read
        // after it the next one: again nine lines.
        {twelve.substr(0, twelve.size() - 1), nine},
        {"", ""},
        {"\n\nz\n", "z\n"}, // empty slots are skipped
        // A line over 258 characters ends the reading; its first 258 characters stay.
        {"a\n" + long_line + "\nb\n", "a\n" + long_line.substr(0, 258) + "\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recent(c.input), c.expected) << c.input;
}

// Every type is answered with ok, which must return 0. Types 0, 1, 2 and 5 all get a single ok
// button, 3 gets retry/cancel, and 7 gets abort/retry/ignore with the second button as default.
TEST(ReportError, ButtonsAndResults)
{
    struct Case {
        int type;
        Buttons buttons;
        int default_button;
    } types[] = {
        {0, Buttons::ok, 0}, {1, Buttons::ok, 0}, {3, Buttons::retry_cancel, 0}, {7, Buttons::abort_retry_ignore, 1},
        {5, Buttons::ok, 0}, {2, Buttons::ok, 0},
    };
    for (const Case& c : types) {
        BoxResponder box(Answer::ok);
        EXPECT_EQ(ravel::report_error("text", "Caption", c.type), 0);
        ASSERT_EQ(box.requests.size(), 1u);
        EXPECT_EQ(box.requests[0].buttons, c.buttons) << c.type;
        EXPECT_EQ(box.requests[0].default_button, c.default_button) << c.type;
        EXPECT_EQ(box.requests[0].caption, "Caption");
        // rfind with position 0 can only match at the start, so this checks that the text begins
        // with the message and a blank line.
        EXPECT_EQ(box.requests[0].text.rfind("text\n\n", 0), 0u);
    }
    // Return codes for type 7: ok and none give 0, cancel and abort both give 1, retry gives 2 and
    // ignore gives 4.
    const std::pair<Answer, int> answers[] = {
        {Answer::ok, 0},    {Answer::cancel, 1}, {Answer::abort, 1},
        {Answer::retry, 2}, {Answer::ignore, 4}, {Answer::none, 0},
    };
    for (const auto& [answer, result] : answers) {
        BoxResponder box(answer);
        // A null text still shows a box, and the extra argument must be the last five characters
        // of its text.
        EXPECT_EQ(ravel::report_error(nullptr, "c", 7, nullptr, "extra"), result);
        EXPECT_EQ(box.requests[0].text.substr(box.requests[0].text.size() - 5), "extra");
    }
}

TEST(ReportError, ExceptionInTheBoxIsLoggedAndAnsweredWithCancel)
{
    // The responder throws; report_error must catch it and return 1, the cancel result.
    platform::message_box::set_responder([](const Request&) -> Answer { throw std::runtime_error("no box"); });
    EXPECT_EQ(ravel::report_error("t", "c", 0), 1);
    // Restored by hand because no BoxResponder owns this responder.
    platform::message_box::set_responder({});
}

TEST(ReportException, CaptionIsTheTypeName)
{
    BoxResponder box(Answer::ok);
    // The caption is the exception's type name, and what() leads the text followed by a blank
    // line.
    ravel::report_exception(std::out_of_range("index 7"));
    ASSERT_EQ(box.requests.size(), 1u);
    EXPECT_EQ(box.requests[0].caption, "std::out_of_range");
    EXPECT_EQ(box.requests[0].text.rfind("index 7\n\n", 0), 0u);
}

TEST(ReportError, ShowsTheRecentLinesOfTheLogFileActuallyOpened)
{
    // `plain` gets the normal log name; in `taken` the log names are blocked by folders.
    testsupport::TempDir plain, taken;
    // In `taken` the log's own name is a folder that cannot be replaced: the fallback chain opens a
    // numbered name beside it, and the box must show that file.
    const std::string base = taken.str() + "/" + diagtest::program_base_name();
    std::filesystem::create_directories(base + ".log/keep");
    // The .prev.log name is blocked as well, so the fallback cannot use that name either.
    std::filesystem::create_directories(base + ".prev.log/keep");
    // Runs the "report" scenario once per folder in a child process; each writes its box text to
    // report.txt in its folder.
    const auto results = diagtest::run_scenarios({{"report", plain.str(), {}}, {"report", taken.str(), {}}});
    ASSERT_TRUE(results[0].exited);
    ASSERT_TRUE(results[1].exited);

    const std::string text = diagtest::read_file(plain.str() + "/report.txt");
    const std::string heading = "Recent log entries (\"" + diagtest::log_path(plain.str()) + "\"):\n";
    // The heading names the opened log's path in quotes, right after the message and a blank line.
    EXPECT_NE(text.find("Something failed\n\n" + heading), std::string::npos) << text;
    EXPECT_NE(text.find("[] line 4\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("[] line 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[] line 12\n\n"), std::string::npos) << text;

    const std::string moved = diagtest::read_file(taken.str() + "/report.txt");
    // The heading must name the numbered _1.log file, not the blocked name.
    EXPECT_NE(moved.find("Recent log entries (\"" + base + "_1.log\"):\n"), std::string::npos) << moved;
    EXPECT_NE(moved.find("[] line 12\n"), std::string::npos) << moved;
}

// show_assertion_message maps retry to 0, ignore to 1 and abort to 2; ok is not one of its buttons
// and also yields 2.
TEST(AssertionMessage, ExtraTextAndAnswers)
{
    const std::pair<Answer, int> answers[] = {
        {Answer::retry, 0}, {Answer::ignore, 1}, {Answer::abort, 2}, {Answer::ok, 2}};
    for (const auto& [answer, expected] : answers) {
        BoxResponder box(answer);
        EXPECT_EQ(ravel::show_assertion_message({"a.cpp", 7, "ns::f"}, "x > 0"), expected);
        ASSERT_EQ(box.requests.size(), 1u);
        EXPECT_EQ(box.requests[0].caption, "Assertion failed!");
        EXPECT_EQ(box.requests[0].buttons, Buttons::abort_retry_ignore);
    }
    BoxResponder box(Answer::ignore);
    ravel::show_assertion_message({"", 0, "ns::g"}, "cond");
    const std::string& text = box.requests[0].text;
    const std::string help = "\nPress 'Abort'  to stop program execution\n"
                             "Press 'Retry'  to debug program\n"
                             "Press 'Ignore' to continue program execution\n";
    // Only the function line before the button help.
    EXPECT_EQ(text.substr(text.size() - help.size() - 16), "Function: ns::g\n" + help) << text;
    EXPECT_EQ(text.find("File:"), std::string::npos);
    EXPECT_EQ(text.find("Line:"), std::string::npos);
}

// A second assertion raised while the first box is open opens no box; it returns ignore's code 1
// and goes to the assertion log instead.
TEST(AssertionMessage, NestedAssertionOnlyLogs)
{
    int nested_answer = -1;
    int boxes = 0;
    // Captures by reference so the responder can count boxes and raise the nested assertion from
    // inside the open box.
    platform::message_box::set_responder([&](const Request&) {
        ++boxes;
        nested_answer = ravel::show_assertion_message({"n.cpp", 3, "ns::h"}, "inner");
        return Answer::ignore;
    });
    EXPECT_EQ(ravel::show_assertion_message({"o.cpp", 1, "ns::o"}, "outer"), 1);
    platform::message_box::set_responder({});
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(nested_answer, 1);
    // The nested report appears as an error entry followed by an indented site line in the file
    // log_assertion writes to.
    const std::string log = diagtest::read_file(ravel::log_assertion.log_file_path());
    EXPECT_NE(log.find("[assertion] error: Nested failed assertion: \n"), std::string::npos) << log;
    EXPECT_NE(log.find("    n.cpp(3) : ns::h : inner\n"), std::string::npos) << log;
}
