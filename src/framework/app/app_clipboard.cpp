// Clipboard text. The framework's narrow text is UTF-8, as the clipboard's.
#include "framework/app/app_base.h"
#include "platform/clipboard.h"

namespace Wren {

void WrenAppBase::CopyToClipboard(const std::string& text)
{
    if (mDemo.playing)
        return;
    platform::clipboard::set_text(text);
}

std::string WrenAppBase::GetClipboardText()
{
    std::string text;
    if (!mDemo.playing)
        text = platform::clipboard::text();
    // A playback gets the recorded text. Outside recording and playback the whole text is
    // returned; the stream keeps at most 32767 bytes of it.
    DemoSyncString(text);
    return text;
}

} // namespace Wren
