// Clipboard text. The framework's narrow text is UTF-8, as the clipboard's.
#include "framework/app/app_base.h"
#include "platform/clipboard.h"

namespace Wren {

void WrenAppBase::CopyToClipboard(const std::string& text)
{
    if (mDemoPlaying)
        return;
    platform::clipboard::set_text(text);
}

std::string WrenAppBase::GetClipboardText()
{
    std::string text;
    if (!mDemoPlaying)
        text = platform::clipboard::text();
    // The whole text is returned. Only a demo stream keeps it in its 16-bit
    // length form, which the demo's own synchronisation applies (demo recording
    // and playback are not built yet: without them the text passes unchanged).
    return text;
}

} // namespace Wren
