// Clipboard text. The framework's narrow text is UTF-8, as the clipboard's.
#include "base/not_yet_built.h"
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
    // The whole text is returned. Only a demo stream keeps it in its 16-bit
    // length form, which the demo's own synchronisation applies.
    if (mDemo.recording || mDemo.playing)
        GLOAM_NOT_YET_BUILT("passing the clipboard text through the demo stream (it passes unchanged)",
                            "demo recording and playback");
    return text;
}

} // namespace Wren
