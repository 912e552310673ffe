// The system's message box and a termination request (SIGTERM, as a logout sends it): a box shown
// closes at once with the answer of closing it, and a box asked for afterwards is not shown. The
// box is shown on a virtual X display of the test's own, where it runs in a process forked off
// this one (skipped without Xvfb).
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <thread>
#include <vector>

#include "platform/child_processes.h"
#include "platform/message_box.h"
#include "platform/termination.h"
#include "support/scoped_env.h"
#include "support/virtual_display.h"

namespace {

namespace box = platform::message_box;
namespace processes = platform::processes;

// The termination handler for the test's length; the signals' earlier handling afterwards.
class TerminationHandlerHeld {
public:
    TerminationHandlerHeld()
    {
        sigaction(SIGTERM, nullptr, &term_);
        sigaction(SIGINT, nullptr, &interrupt_);
        platform::termination::install_termination_handler();
    }
    ~TerminationHandlerHeld()
    {
        sigaction(SIGTERM, &term_, nullptr);
        sigaction(SIGINT, &interrupt_, nullptr);
        platform::termination::clear_termination_request();
    }
    TerminationHandlerHeld(const TerminationHandlerHeld&) = delete;
    TerminationHandlerHeld& operator=(const TerminationHandlerHeld&) = delete;

private:
    struct sigaction term_ {};
    struct sigaction interrupt_ {};
};

// This process's children that are not among `before` (the display server is one).
std::vector<int> box_processes(const std::vector<int>& before)
{
    std::vector<int> found;
    for (const int pid : processes::children_of(processes::own_process_id()))
        if (std::find(before.begin(), before.end(), pid) == before.end())
            found.push_back(pid);
    return found;
}

TEST(MessageBoxTermination, ARequestClosesTheShownBoxWithItsClosingAnswerAndKeepsLaterBoxesAway)
{
    if (!testsupport::VirtualDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed: the message box of a real display cannot be shown";
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.started()) << "Xvfb did not start";
    const testsupport::ScopedEnv display_name("DISPLAY", display.name());
    const testsupport::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    const TerminationHandlerHeld handler;
    const std::vector<int> before = processes::children_of(processes::own_process_id());

    // The box is shown on this thread: SDL keeps a per-thread error buffer that a thread ending
    // after a call leaves behind. A helper waits for the box's process to appear (a minute at most
    // on a loaded machine), asks for termination, and after 5 s more takes the box down itself,
    // so that a box that stayed ends the waiting call and the test reports it.
    std::promise<bool> shown_promise;
    std::future<bool> shown = shown_promise.get_future();
    std::atomic<bool> answered{false};
    bool box_stayed = false;
    std::thread requester([&] {
        std::vector<int> up;
        for (int waited = 0; waited < 60000 && up.empty(); waited += 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            up = box_processes(before);
        }
        shown_promise.set_value(!up.empty());
        if (up.empty())
            return;
        std::raise(SIGTERM);
        for (int waited = 0; waited < 5000 && !answered; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!answered) {
            box_stayed = true;
            for (const int pid : box_processes(before))
                ::kill(pid, SIGKILL); // lets the waiting call end
        }
    });
    const box::Answer answer = box::show({"Logging out?", "Gloam", box::Buttons::yes_no});
    answered = true;
    requester.join();
    ASSERT_TRUE(shown.get()) << "no box was shown";
    ASSERT_FALSE(box_stayed) << "the box stayed after the termination request";
    EXPECT_EQ(answer, box::Answer::no);
    EXPECT_TRUE(box_processes(before).empty()) << "the box's process was left behind";

    // Asked for after the request: answered at once, nothing shown.
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(box::show({"Save failed", "Gloam", box::Buttons::ok_cancel}), box::Answer::cancel);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    EXPECT_TRUE(box_processes(before).empty());
}

} // namespace
