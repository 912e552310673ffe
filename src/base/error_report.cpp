/*
 * Builds the error dialogs and routes crashes. report_error joins the message, the tail of the
 * process log and any extra text into a message box and maps the clicked button to a small
 * integer. show_assertion_message wraps it in the abort/retry/ignore assertion box, under one lock
 * and without nesting. install_exception_filter stores a CrashFilter that the platform crash
 * handler, through on_platform_crash, or a framework's handler, through run_exception_filter,
 * calls with the crash's frames.
 */
#include "base/error_report.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <istream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>

#include "base/crash_report.h"
#include "base/log.h"
#include "platform/crash_handler.h"
#include "platform/debug.h"
#include "platform/instrumentation.h"
#include "platform/message_box.h"

namespace ravel {

// ---- Recent lines of the log ------------------------------------------------------

void write_recent_log_lines(std::istream& in, std::ostream& out)
{
    constexpr int slots = 10;
    constexpr std::size_t line_max = 258;
    std::string ring[slots];
    int failed = 0;
    // Lines go round a ring of 10 slots until a read gets no complete line, and the slot where
    // that happened is printed last: for lines L1 to L12 the ring ends as L11, L12, empty, L4 to
    // L10, and the output is L4 to L12.
    for (int i = 0;; i = (i + 1) % slots) {
        std::string& slot = ring[i];
        slot.clear();
        bool complete = false;
        for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
            if (c == '\n') {
                complete = true;
                break;
            }
            // A line reaching 258 characters ends the reading: it counts as not complete, so its
            // slot becomes the failed one and the cut line is written last.
            if (slot.size() == line_max) {
                in.unget();
                break; // a longer line ends the reading; its first 258 characters stay
            }
            slot += static_cast<char>(c);
        }
        // A last line without line feed is read like any other; the read after it fails.
        if (!complete && in.eof() && !slot.empty())
            complete = true;
        if (!complete) {
            failed = i;
            break;
        }
    }
    for (int k = 1; k <= slots; ++k) {
        const std::string& slot = ring[(failed + k) % slots];
        // Empty slots are skipped, blank log lines among them.
        if (!slot.empty())
            out << slot << '\n';
    }
}

// ---- The report box ---------------------------------------------------------------

namespace {

int answer_to_result(platform::message_box::Answer a)
{
    using platform::message_box::Answer;
    // Cancel and Abort give 1, Retry 2, Ignore 4, any other answer 0.
    switch (a) {
    case Answer::cancel:
    case Answer::abort: return 1;
    case Answer::retry: return 2;
    case Answer::ignore: return 4;
    default: return 0;
    }
}

// The process log: the file actually opened, or the name it was to have.
void append_recent_log(std::ostream& msg)
{
    std::ostream* stream = process_log_stream();
    auto* buffer = stream ? dynamic_cast<LogFileBuf*>(stream->rdbuf()) : nullptr;
    if (!buffer)
        return;
    std::string path;
    {
        std::unique_lock<std::recursive_timed_mutex> hold(buffer->lock, std::defer_lock);
        (void)hold.try_lock_for(std::chrono::milliseconds(500));
        path = buffer->opened_path();
        if (path.empty())
            path = buffer->file_name();
    }
    if (path.empty())
        return;
    msg << "Recent log entries (\"" << path << "\"):\n";
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (in)
        write_recent_log_lines(in, msg);
    msg << '\n';
}

} // namespace

int report_error(const char* text, const char* caption, int type, void* /*owner*/, const char* extra)
{
    try {
        std::ostringstream msg;
        if (text)
            msg << text << "\n\n";
        append_recent_log(msg);
        if (extra)
            msg << extra;
        // Only types with the retry or ignore bit keep their value; of those, only 3 and 7 pick
        // buttons, and any other value leaves the request's own buttons.
        if (!(type & (report_retry | report_ignore)))
            type = 0;
        platform::message_box::Request request;
        request.text = msg.str();
        request.caption = caption ? caption : "";
        if (type == 3) {
            request.buttons = platform::message_box::Buttons::retry_cancel;
        } else if (type == 7) {
            request.buttons = platform::message_box::Buttons::abort_retry_ignore;
            request.default_button = 1;
        }
        return answer_to_result(platform::message_box::show(request));
    } catch (const std::exception& e) {
        log_error << "r::report_error() failed with std::exception: " << e.what() << std::endl;
    } catch (...) {
        log_error << "r::report_error() failed" << std::endl;
    }
    // Any failure while building or showing the box is answered as Cancel.
    return 1;
}

int report_exception(const std::exception& e, int type, void* owner, const char* extra)
{
    // The caption is the exception's dynamic type name.
    const std::string caption = platform::debug::type_name(typeid(e));
    return report_error(e.what(), caption.c_str(), type, owner, extra);
}

// ---- The assertion dialog -------------------------------------------------------------

namespace {

struct AssertionGuard {
    std::recursive_mutex lock;
    int nesting = -1;
};

AssertionGuard& assertion_guard()
{
    // Allocated and never deleted, so an assertion that fails during static destruction still
    // finds the guard.
    static auto* guard = new AssertionGuard();
    return *guard;
}

} // namespace

int show_assertion_message(const ThrowSite& site, const char* text)
{
    AssertionGuard& guard = assertion_guard();
    std::lock_guard<std::recursive_mutex> hold(guard.lock);
    ++guard.nesting;
    // The recursive lock lets an assertion that fails on the same thread while the box is up reach
    // this point; it is logged and answered 1, as Ignore would be, instead of opening a second
    // box. Other threads wait on the lock until the box closes.
    if (guard.nesting > 0) {
        --guard.nesting;
        log_assertion << "Nested failed assertion: " << '\n' << log_indent << site << (text ? text : "") << std::endl;
        return 1;
    }
    int answer = 2;
    try {
        std::ostringstream extra;
        if (site.file && *site.file)
            extra << "File:     " << site.file << '\n';
        if (site.line != 0)
            extra << "Line:     " << site.line << '\n';
        if (site.function)
            extra << "Function: " << site.function << '\n';
        extra << "\nPress 'Abort'  to stop program execution\n"
                 "Press 'Retry'  to debug program\n"
                 "Press 'Ignore' to continue program execution\n";
        const int result = report_error(text, "Assertion failed!", 7, nullptr, extra.str().c_str());
        // Retry (2) gives 0, Ignore (4) gives 1, and Abort, Cancel, any other answer or a failed
        // box give 2, in the order debug, continue, stop of the box's text.
        answer = result == 2 ? 0 : result == 4 ? 1 : 2;
    } catch (...) {
        log_assertion << '\n'
                      << log_indent << site << std::endl
                      << log_indent << "Unexpected exception within r::show_assertion_message()" << std::endl;
        answer = 2;
    }
    --guard.nesting;
    return answer;
}

// ---- The crash filter ------------------------------------------------------------------

namespace {

std::atomic<CrashFilter> g_filter{nullptr};

void on_platform_crash(const platform::debug::CrashInfo& crash)
{
    CrashReportInfo info;
    info.signal = crash.signal;
    info.description = crash.description;
    info.frames = crash.frames;
    info.frame_count = crash.frame_count;
    // The platform's crash data is copied field by field; with no filter installed nothing is
    // reported.
    if (CrashFilter filter = g_filter.load())
        filter(info);
}

} // namespace

CrashFilter install_exception_filter(CrashFilter filter)
{
    // Returns the filter it replaces, so a caller can put it back.
    CrashFilter previous = g_filter.exchange(filter);
    // A handler placed in front of this one (the framework's, which calls run_exception_filter) stays
    // in front whatever the order of the static initialisers: installing here must not silence it.
    const platform::debug::CrashCallback front = platform::debug::install_crash_handler(&on_platform_crash);
    if (front != nullptr && front != &on_platform_crash)
        platform::debug::install_crash_handler(front);
    return previous;
}

void run_exception_filter(const CrashReportInfo& info)
{
    if (CrashFilter filter = g_filter.load())
        filter(info);
}

// The result is dropped, since no dump file is written on this platform.
void unhandled_exception_filter(const CrashReportInfo& info) { write_crash_report(info); }

namespace detail {
// Made by a static initialiser of the log (every program that logs has it). A program libFuzzer
// drives leaves fatal signals to the fuzzer, which prints the fault and saves the input that caused it.
bool install_default_exception_filter()
{
    // False tells the caller that no filter was installed.
    if (platform::debug::fuzzer_drives_this_program())
        return false;
    install_exception_filter(&unhandled_exception_filter);
    return true;
}
} // namespace detail

} // namespace ravel
