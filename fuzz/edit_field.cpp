// fuzz-link: gloam_framework
// Pastes arbitrary bytes through the system clipboard into an edit field (the bytes up to the
// first zero byte), then plays the rest as characters, keys, modifier changes, pointer events,
// limits and new texts. The field never crashes, and its cursor, selection and view stay within
// its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "framework/app/app_base.h"
#include "framework/graphics/fonts/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/edit_widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/window.h"

namespace {

// Widths from the character code: some characters have none.
class CodeFont : public Wren::Font {
public:
    // Pastes the input's bytes up to its first zero byte into an edit field through the clipboard,
    // then reads the remaining bytes in pairs, an action selector and its argument, and plays them
    // through the shared widget manager or straight on the field. CodeFont and Listener give the
    // field widths of zero and refusals to meet. The application and screen are set up once per
    // process; after every action Consistent checks that the cursor, anchor, first visible
    // character and shown text stay within the text.
    CodeFont()
    {
        mAscent = 10;
        mHeight = 14;
    }
    int GetStringWidth(const std::wstring& text) override
    {
        // For example 'a' (97) gives 97 % 5 = 2, so 6 pixels, and any code divisible by 5 has no
        // width.
        int w = 0;
        for (wchar_t c : text)
            w += static_cast<int>(static_cast<std::uint32_t>(c) % 5) * 3;
        return w;
    }
    Font* Duplicate() override { return new CodeFont(*this); }
};

class Listener : public Wren::EditListener {
public:
    // Refusing exactly 13 characters lets the field meet both an accepted and a refused change.
    bool AllowText(int, const std::wstring& text) override { return text.size() != 13; }
};

struct Setup {
    Setup()
    {
        // The dummy driver lets video_init run without a display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (!platform::window::video_init())
            std::abort();
        app = new Wren::WrenAppBase();
        app->mWidgetManager->SetDisplayRects(Wren::Rect(0, 0, 200, 40), Wren::Rect(0, 0, 200, 40));
        screen.Create(80, 24);
    }
    Wren::WrenAppBase* app = nullptr;
    Wren::MemoryImage screen;
};

bool Consistent(Wren::EditWidget& e)
{
    // An anchor of -1 is the lowest value allowed, unlike the cursor and first visible character.
    const int length = static_cast<int>(e.mText.size());
    return e.mCursor >= 0 && e.mCursor <= length && e.mAnchor >= -1 && e.mAnchor <= length && e.mFirstVisible >= 0 &&
           e.mFirstVisible <= length && e.ShownText().size() == e.mText.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ravel::LogSuppressor quiet;
    // Kept in a static and never freed, so the application and its manager outlive each input.
    static Setup* setup = new Setup();
    Wren::WidgetManager& manager = *setup->app->mWidgetManager;
    std::size_t at = 0;
    while (at < size && data[at] != 0)
        ++at;
    // The clipboard receives the bytes before the first zero byte; the actions begin after that
    // byte.
    setup->app->CopyToClipboard(std::string(reinterpret_cast<const char*>(data), at));

    CodeFont font;
    Listener listener;
    Wren::EditWidget edit(1, &listener);
    edit.SetEditFont(&font, nullptr);
    edit.Resize(0, 0, 80, 24);
    manager.AddChild(&edit);
    manager.SetFocus(&edit);
    static constexpr wchar_t kControlChars[] = {3, 22, 24, 26, 8, 13, 9, 0};
    // Bytes are taken in pairs, so a trailing single byte is ignored.
    for (std::size_t i = at + 1; i + 1 < size; i += 2) {
        const int arg = data[i + 1];
        switch (data[i] % 10) {
        // Arguments below 128 give codes 32 to 159; the others give 0x480 to 0x4FF.
        case 0: manager.HandleCharacter(static_cast<wchar_t>(arg < 128 ? arg + 32 : 0x400 + arg)); break;
        case 1: manager.HandleCharacter(kControlChars[arg % 8]); break;
        case 2:
            manager.HandleKeyDown(arg);
            manager.HandleKeyUp(arg);
            break;
        case 3: (manager.IsKeyDown(16) ? manager.HandleKeyUp(16) : manager.HandleKeyDown(16)); break;
        case 4: (manager.IsKeyDown(17) ? manager.HandleKeyUp(17) : manager.HandleKeyDown(17)); break;
        case 5: edit.MouseDown(arg - 20, 5, 0, 1 + arg % 2); break;
        case 6: edit.MouseDragged(arg - 40, 5); break;
        case 7: edit.MouseUp(arg - 20, 5, 0, 1 + arg % 2); break;
        case 8:
            // The character limit ranges over -1 to 14, and the width limit is the argument only
            // when it is divisible by 3, otherwise -1.
            edit.mMaxChars = arg % 16 - 1;
            edit.mMaxWidth = arg % 3 == 0 ? arg : -1;
            edit.mPasswordChar = arg % 4 == 0 ? L'*' : 0;
            break;
        default: {
            // For example, arg 9 sets nine copies of 'c' with true as the second argument.
            edit.SetText(std::wstring(static_cast<std::size_t>(arg % 24), static_cast<wchar_t>(L'a' + arg % 7)),
                         (arg & 1) != 0);
            edit.Update();
            Wren::Graphics g(&setup->screen);
            edit.Draw(&g);
            break;
        }
        }
        // Checking after every action points to the first step that leaves the field inconsistent.
        if (!Consistent(edit))
            __builtin_trap();
    }
    // The manager is shared across inputs, so key states are cleared to keep held keys from
    // carrying into the next run.
    manager.ClearKeyStates();
    // The field lives on this function's stack, so it must leave the manager before it goes out of
    // scope.
    manager.RemoveChild(&edit);
    return 0;
}
