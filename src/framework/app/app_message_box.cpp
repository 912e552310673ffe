// Message boxes that work in full screen, and the plain-text error log of
// screen-saver mode (which shows no boxes at all).
#include <cstdio>
#include <ctime>
#include <mutex>

#include "base/log.h"
#include "framework/app/app_base.h"
#include "framework/app/app_data.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace Wren {

namespace mb = platform::message_box;

namespace {

// The system's button sets and answers (MB_* types, ID* results).
mb::Buttons ButtonsOf(int type)
{
    switch (type & 0xF) {
    case 1: return mb::Buttons::ok_cancel;
    case 2: return mb::Buttons::abort_retry_ignore;
    case 3: return mb::Buttons::yes_no_cancel;
    case 4: return mb::Buttons::yes_no;
    case 5: return mb::Buttons::retry_cancel;
    default: return mb::Buttons::ok;
    }
}

int ResultOf(mb::Answer answer)
{
    switch (answer) {
    case mb::Answer::ok: return 1;
    case mb::Answer::cancel: return 2;
    case mb::Answer::abort: return 3;
    case mb::Answer::retry: return 4;
    case mb::Answer::ignore: return 5;
    case mb::Answer::yes: return 6;
    case mb::Answer::no: return 7;
    case mb::Answer::none: break;
    }
    return 0;
}

// The default button of the type (MB_DEFBUTTON2/3).
int DefaultButtonOf(int type) { return (type >> 8) & 0xF; }

} // namespace

int WrenAppBase::ShowMessageBoxW(const std::wstring& text, const std::wstring& caption, int type)
{
    return ShowMessageBoxA(platform::text::wide_to_utf8(text), platform::text::wide_to_utf8(caption), type);
}

int WrenAppBase::ShowMessageBoxA(const std::string& text, const std::string& caption, int type)
{
    if (mScreenSaverMode) {
        AppendErrorLog(text);
        return 1;
    }
    PrepareForSystemDialog();
    mb::Request request;
    request.text = text;
    request.caption = caption;
    request.buttons = ButtonsOf(type);
    request.default_button = DefaultButtonOf(type);
    const int result = ResultOf(mb::show(request));
    RestoreAfterSystemDialog();
    return result;
}

void WrenAppBase::AppendErrorLog(const std::string& text)
{
    // The process log hears it too: an error file that cannot be opened must
    // not make a fatal error of a screen saver vanish.
    ravel::log_error << text << std::endl;
    // The first entry of the process starts the file afresh.
    static std::mutex guard;
    static bool first = true;
    std::lock_guard<std::mutex> hold(guard);
    const std::string path = GetAppDataFolder() + "ScrError.txt";
    std::FILE* file = std::fopen(path.c_str(), first ? "w" : "a+");
    if (file == nullptr)
        return;
    first = false;
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now); // under the guard
    std::fprintf(file, "%s %02d:%02d:%02d %u\n", text.c_str(), local.tm_hour, local.tm_min, local.tm_sec,
                 static_cast<unsigned>(platform::clock::tick_count()));
    std::fclose(file);
}

} // namespace Wren
