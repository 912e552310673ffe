#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>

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
    if (driver && (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0))
        return false;
    return SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr;
}

Answer show_on_stderr(const Request& request)
{
    std::fprintf(stderr, "---- %s ----\n%s\n", request.caption.c_str(), request.text.c_str());
    std::fflush(stderr);
    return closing_answer(request.buttons);
}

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
    int hit = -1;
    if (SDL_ShowMessageBox(&box, &hit) != 0)
        return show_on_stderr(request);
    if (hit < 0 || hit >= count)
        return closing;
    return set[hit].answer;
}

} // namespace platform::message_box
