// Shared pieces of the widget tests: a widget that writes down every event it
// gets, a font with fixed metrics that records what it draws, and a manager
// of a given size without an application.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/fonts/font.h"
#include "framework/graphics/graphics.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"

namespace widgettest {

// Records each event it gets as its name, a space and the event's text; Update, KeyPressed,
// FocusGained and FocusLost also call the Widget versions so the base behaviour still runs.
class LogWidget : public Wren::Widget {
public:
    LogWidget(std::string name, std::vector<std::string>* log) : mName(std::move(name)), mLog(log) {}
    LogWidget(std::string name, std::vector<std::string>* log, int x, int y, int w, int h) : LogWidget(name, log)
    {
        mX = x;
        mY = y;
        mWidth = w;
        mHeight = h;
    }
    void Note(const std::string& s) { mLog->push_back(mName + " " + s); }
    static std::string Xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

    void Update() override
    {
        // The base update runs and is logged before the onUpdate hook, so a hook that removes or
        // raises this widget acts after its own entry.
        Widget::Update();
        Note("update");
        if (onUpdate)
            onUpdate();
    }
    void Draw(Wren::Graphics*) override { Note("draw"); }
    void MouseEnter() override { Note("enter"); }
    void MouseLeave() override { Note("leave"); }
    void MouseMove(int x, int y) override { Note("move " + Xy(x, y)); }
    void MouseDown(int x, int y, int b, int c) override
    {
        // Logs the local point, the button and the click count, as in "down 10,20 b0 c1".
        Note("down " + Xy(x, y) + " b" + std::to_string(b) + " c" + std::to_string(c));
    }
    void MouseUp(int x, int y, int b, int c) override
    {
        Note("up " + Xy(x, y) + " b" + std::to_string(b) + " c" + std::to_string(c));
    }
    void MouseDragged(int x, int y) override { Note("drag " + Xy(x, y)); }
    void MouseWheelTurned(int n) override { Note("wheel " + std::to_string(n)); }
    void KeyPressed(int k) override
    {
        Note("key " + std::to_string(k));
        Widget::KeyPressed(k);
    }
    void KeyReleased(int k) override { Note("keyup " + std::to_string(k)); }
    // The character is logged as its code, so L'x' shows as "char 120".
    void CharTyped(wchar_t c) override { Note("char " + std::to_string(static_cast<int>(c))); }
    void FocusGained() override
    {
        Widget::FocusGained();
        Note("focus");
    }
    void FocusLost() override
    {
        Widget::FocusLost();
        Note("unfocus");
    }

    std::function<void()> onUpdate;

private:
    std::string mName;
    // Not owned: the log must outlive the widget.
    std::vector<std::string>* mLog;
};

// Every character 10 pixels wide; ascent and height as given.
class FixedFont : public Wren::Font {
public:
    // One DrawString call, with the translation the graphics context had at that moment.
    struct Piece {
        std::wstring text;
        int x;
        int y;
        int tx = 0; // the drawing context's translation
        int ty = 0;
    };
    std::vector<Piece>* drawn = nullptr;

    FixedFont(int ascent, int height, std::vector<Piece>* out = nullptr) : drawn(out)
    {
        mAscent = ascent;
        mHeight = height;
    }
    // Width is 10 per character, so "abcd" measures 40.
    int GetStringWidth(const std::wstring& text) override { return 10 * static_cast<int>(text.size()); }
    void DrawString(Wren::Graphics* g, int x, int y, const std::wstring& text, const Wren::Color&,
                    const Wren::Rect&) override
    {
        if (drawn != nullptr)
            drawn->push_back({text, x, y, static_cast<int>(g->mTranslateX), static_cast<int>(g->mTranslateY)});
    }
    // The copy shares the drawn pointer, so duplicates record into the same vector.
    Font* Duplicate() override { return new FixedFont(*this); }
};

// A manager for an 800 x 600 screen, without an application.
inline void SizeManager(Wren::WidgetManager& m, int w = 800, int h = 600)
{
    // Source and destination rectangles are equal, so the screen and the display have the same
    // size.
    m.SetDisplayRects(Wren::Rect(0, 0, w, h), Wren::Rect(0, 0, w, h));
}

} // namespace widgettest
