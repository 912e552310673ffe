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
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/child_processes.h"
#include "platform/message_box.h"
#include "platform/termination.h"
#include "support/child_process.h"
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

// A virtual display of the test's own, the X11 driver and the termination handler for the test.
class MessageBoxTermination : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::VirtualDisplay::available())
            GTEST_SKIP() << "Xvfb is not installed: the message box of a real display cannot be shown";
        display_ = std::make_unique<testsupport::VirtualDisplay>();
        ASSERT_TRUE(display_->started()) << "Xvfb did not start";
        display_name_ = std::make_unique<testsupport::ScopedEnv>("DISPLAY", display_->name());
        driver_ = std::make_unique<testsupport::ScopedEnv>("SDL_VIDEODRIVER", "x11");
        handler_ = std::make_unique<TerminationHandlerHeld>();
        before = processes::children_of(processes::own_process_id());
    }
    void TearDown() override
    {
        handler_.reset();
        driver_.reset();
        display_name_.reset();
        display_.reset();
    }

    // How a box closed by a termination request went.
    struct Closing {
        bool shown = false;  // its process came
        bool stayed = false; // it was still up 5 s after the request
        box::Answer answer = box::Answer::none;
    };
    // Shows a yes/no box on this thread: SDL keeps a per-thread error buffer that a thread ending
    // after a call leaves behind. A helper waits for the box's process to appear (a minute at most
    // on a loaded machine), runs `meanwhile`, asks for termination, and after 5 s more takes the
    // box down itself, so that a box that stayed ends the waiting call and the test reports it.
    Closing show_and_request_termination(const std::function<void()>& meanwhile = {})
    {
        Closing closing;
        std::atomic<bool> answered{false};
        std::thread requester([&] {
            std::vector<int> up;
            for (int waited = 0; waited < 60000 && up.empty(); waited += 20) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                up = box_processes(before);
            }
            closing.shown = !up.empty();
            if (up.empty())
                return;
            if (meanwhile)
                meanwhile();
            std::raise(SIGTERM);
            for (int waited = 0; waited < 5000 && !answered; waited += 20)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!answered) {
                closing.stayed = true;
                for (const int pid : up)
                    ::kill(pid, SIGKILL); // lets the waiting call end
            }
        });
        closing.answer = box::show({"Logging out?", "Gloam", box::Buttons::yes_no});
        answered = true;
        requester.join();
        return closing;
    }

    std::vector<int> before; // this process's children before the test (the display server)

private:
    std::unique_ptr<testsupport::VirtualDisplay> display_;
    std::unique_ptr<testsupport::ScopedEnv> display_name_;
    std::unique_ptr<testsupport::ScopedEnv> driver_;
    std::unique_ptr<TerminationHandlerHeld> handler_;
};

TEST_F(MessageBoxTermination, ARequestClosesTheShownBoxWithItsClosingAnswerAndKeepsLaterBoxesAway)
{
    const Closing closing = show_and_request_termination();
    ASSERT_TRUE(closing.shown) << "no box was shown";
    ASSERT_FALSE(closing.stayed) << "the box stayed after the termination request";
    EXPECT_EQ(closing.answer, box::Answer::no);
    EXPECT_TRUE(box_processes(before).empty()) << "the box's process was left behind";

    // Asked for after the request: answered at once, nothing shown.
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(box::show({"Save failed", "Gloam", box::Buttons::ok_cancel}), box::Answer::cancel);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    EXPECT_TRUE(box_processes(before).empty());
}

// A process another thread starts while the box is up (a crash's reporting program, a web page
// opener) is not the box's: a termination request closes the box and leaves that process alone.
TEST_F(MessageBoxTermination, ARequestEndsOnlyTheBoxsOwnProcess)
{
    int bystander = -1;
    const Closing closing =
        show_and_request_termination([&bystander] { bystander = testsupport::start_child("/bin/sleep", {"60"}); });
    ASSERT_TRUE(closing.shown) << "no box was shown";
    ASSERT_GT(bystander, 0);
    EXPECT_FALSE(closing.stayed) << "the box stayed after the termination request";
    EXPECT_EQ(closing.answer, box::Answer::no);
    testsupport::ChildResult ended;
    EXPECT_FALSE(testsupport::child_ended(bystander, ended)) << "the other thread's process was ended";
    ::kill(bystander, SIGKILL);
    testsupport::wait_child(bystander);
}

} // namespace
