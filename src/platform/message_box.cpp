#include "platform/message_box.h"
#include "platform/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/termination.h"
#include "platform/thread.h"

namespace platform::message_box {

namespace {

std::mutex& responder_mutex()
{
    static std::mutex m;
    return m;
}

std::function<Answer(const Request&)>& responder()
{
    static std::function<Answer(const Request&)> r;
    return r;
}

Answer closing_answer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::retry_cancel: return Answer::cancel;
    case Buttons::abort_retry_ignore: return Answer::ignore;
    case Buttons::yes_no: return Answer::no;
    case Buttons::yes_no_cancel:
    case Buttons::ok_cancel: return Answer::cancel;
    default: return Answer::ok;
    }
}

bool have_display()
{
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && window::driver_shows_nothing(driver))
        return false;
    return SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr;
}

Answer show_on_stderr(const Request& request)
{
    std::fprintf(stderr, "---- %s ----\n%s\n", request.caption.c_str(), request.text.c_str());
    std::fflush(stderr);
    return closing_answer(request.buttons);
}

// While the system's dialog is shown, a termination request closes it. The dialog runs in a process
// of its own (on X11 the toolkit forks one to draw the box, on Wayland it runs a dialog program),
// which the waiting call only waits for; the watch ends that process once the request came.
// SIGKILL: the request may have reached only this process.
//
// The box's process is the one forked by the thread that shows the box while it shows it: a
// fork handler tells its id through a pipe. Processes other threads start meanwhile (a crash
// report, a web page opener) are not the box's and are left alone.
//
// The box's process must not outlive the thread that waits for it (a process that is killed or
// crashes leaves no box behind): it is ended by the system when that thread ends. And it ends on a
// termination request of its own (a logout sends one to every process): it inherits the
// termination handler, which would only set its own copy's flag.
thread_local int t_box_fork_note = -1; // the pipe's writing end while this thread shows a box
thread_local pid_t t_box_forker = -1;  // the process that shows the box

void box_tell_forked_child()
{
    // In the new child, on the copy of the thread that forked: only calls safe there.
    if (t_box_fork_note < 0)
        return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The showing process may have ended before the line above.
    if (::getppid() != t_box_forker)
        ::_exit(1);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    // A request that came before the line above set only this copy's flag.
    if (termination::termination_requested())
        ::raise(SIGTERM);
    const pid_t me = ::getpid();
    [[maybe_unused]] const ssize_t written = ::write(t_box_fork_note, &me, sizeof me);
    ::close(t_box_fork_note);
    t_box_fork_note = -1;
}

class BoxTerminationWatch {
public:
    BoxTerminationWatch()
    {
        static std::once_flag registered;
        std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, &box_tell_forked_child); });
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            notes_ = fds[0];
            t_box_fork_note = fds[1];
            t_box_forker = ::getpid();
        }
        thread_ = platform::thread::start([this] { watch(); });
    }
    ~BoxTerminationWatch()
    {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            shown_ = false;
        }
        changed_.notify_all();
        thread_.join();
        if (t_box_fork_note >= 0)
            ::close(t_box_fork_note);
        t_box_fork_note = -1;
        if (notes_ >= 0)
            ::close(notes_);
    }
    BoxTerminationWatch(const BoxTerminationWatch&) = delete;
    BoxTerminationWatch& operator=(const BoxTerminationWatch&) = delete;

private:
    void watch()
    {
        std::unique_lock<std::mutex> hold(mutex_);
        // Looked at again every tenth of a second while the box stays: the box's process may not
        // have been started yet when the request came.
        while (shown_) {
            if (termination::termination_requested())
                end_box_process();
            changed_.wait_for(hold, std::chrono::milliseconds(100));
        }
    }
    void end_box_process()
    {
        // Each once: the box's caller reaps the process, and its id may then be given again.
        pid_t told = 0;
        while (notes_ >= 0 && ::read(notes_, &told, sizeof told) == static_cast<ssize_t>(sizeof told))
            ::kill(told, SIGKILL);
    }

    int notes_ = -1;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool shown_ = true;
    std::thread thread_;
};

} // namespace

void set_responder(std::function<Answer(const Request&)> r)
{
    std::lock_guard<std::mutex> hold(responder_mutex());
    responder() = std::move(r);
}

Answer show(const Request& request)
{
    {
        std::function<Answer(const Request&)> r;
        {
            std::lock_guard<std::mutex> hold(responder_mutex());
            r = responder();
        }
        if (r)
            return r(request);
    }
    if (!have_display())
        return show_on_stderr(request);

    struct Button {
        const char* text;
        Answer answer;
    };
    Button ok[] = {{"OK", Answer::ok}};
    Button retry_cancel[] = {{"Retry", Answer::retry}, {"Cancel", Answer::cancel}};
    Button abort_retry_ignore[] = {{"Abort", Answer::abort}, {"Retry", Answer::retry}, {"Ignore", Answer::ignore}};
    Button yes_no[] = {{"Yes", Answer::yes}, {"No", Answer::no}};
    Button yes_no_cancel[] = {{"Yes", Answer::yes}, {"No", Answer::no}, {"Cancel", Answer::cancel}};
    Button ok_cancel[] = {{"OK", Answer::ok}, {"Cancel", Answer::cancel}};
    Button* set = ok;
    int count = 1;
    switch (request.buttons) {
    case Buttons::retry_cancel:
        set = retry_cancel;
        count = 2;
        break;
    case Buttons::abort_retry_ignore:
        set = abort_retry_ignore;
        count = 3;
        break;
    case Buttons::yes_no:
        set = yes_no;
        count = 2;
        break;
    case Buttons::yes_no_cancel:
        set = yes_no_cancel;
        count = 3;
        break;
    case Buttons::ok_cancel:
        set = ok_cancel;
        count = 2;
        break;
    case Buttons::ok: break;
    }
    SDL_MessageBoxButtonData data[3]{};
    for (int i = 0; i < count; ++i) {
        data[i].buttonid = i;
        data[i].text = i < static_cast<int>(request.labels.size()) ? request.labels[i].c_str() : set[i].text;
        data[i].flags = 0;
        if (i == request.default_button)
            data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    }
    // Escape closes the box with its closing answer.
    const Answer closing = closing_answer(request.buttons);
    for (int i = 0; i < count; ++i)
        if (set[i].answer == closing)
            data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.window = nullptr;
    box.title = request.caption.c_str();
    box.message = request.text.c_str();
    box.numbuttons = count;
    box.buttons = data;
    // The program is ending (a logout): nothing more is asked, and a box already shown closes with
    // its closing answer, so that the quit goes on.
    if (termination::termination_requested())
        return closing;
    int hit = -1;
    int failed = 0;
    {
        const BoxTerminationWatch watch;
        failed = SDL_ShowMessageBox(&box, &hit);
    }
    if (termination::termination_requested())
        return closing;
    if (failed != 0)
        return show_on_stderr(request);
    if (hit < 0 || hit >= count)
        return closing;
    return set[hit].answer;
}

} // namespace platform::message_box
