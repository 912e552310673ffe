// A widget: a tree node with visibility, a disabled state, focus, a colour
// table, insets that shrink its hit area, tab neighbours and the input
// handlers that controls override.
//
// Contract:
// - Mouse handlers get points relative to the widget's top-left corner; Draw
//   gets a drawing context already translated there.
// - Click codes of MouseDownWithCount / MouseUpWithCount: 1 left press,
//   2 left double press, -1 right, -2 right double, 3 middle. MouseDown and
//   MouseUp get button 0 left, 1 right, 2 middle and the click count.
// - A colour index past the table gives opaque black (GetColorAt) or the
//   caller's fallback (GetColorOr); SetColorAt grows the table.
// - The order of the virtual operations below is relied upon and must not change.
#pragma once

#include <string>
#include <vector>

#include "framework/graphics/color.h"
#include "framework/widgets/widget_container.h"

namespace Wren {

class Image;

// Whether "^" colour codes count in the widgets' aligned and wrapped text.
extern bool gWidgetColorCodes;

class Widget : public WidgetContainer {
public:
    Widget() = default;
    ~Widget() override;

    virtual void OrderChanged();
    virtual void SetShown(bool shown);
    virtual void SetColorTableRGBA(const int (*rows)[4], int count);
    virtual void SetColorTableRGB(const int (*rows)[3], int count);
    virtual void SetColorAt(int index, const Color& color);
    virtual Color GetColorOr(int index, const Color& fallback);
    virtual const Color& GetColorAt(int index);
    virtual void SetDisabled(bool disabled);
    virtual void ShowHandCursor(bool show);
    virtual void ResizeToRect(const Rect& rect);
    virtual void Resize(int x, int y, int width, int height);
    virtual void MoveTo(int x, int y);
    virtual bool WantsFocus();
    virtual void DrawOverlayAtPriority(Graphics* g, int priority);
    virtual void PaintOverlay(Graphics* g);
    virtual void FocusGained();
    virtual void FocusLost();
    virtual void CharTyped(wchar_t character);
    virtual void KeyPressed(int keyCode);
    virtual void KeyReleased(int keyCode);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int x, int y);
    virtual void MouseDown(int x, int y, int button, int clickCount);
    virtual void MouseDownWithCount(int x, int y, int clickCode);
    virtual void MouseUp(int x, int y, int button, int clickCount);
    virtual void MouseUpWithCount(int x, int y, int clickCode);
    virtual void MouseUpAt(int x, int y);
    virtual void MouseDragged(int x, int y);
    virtual void MouseWheelTurned(int notches);
    virtual bool IsPointOpaque(int x, int y);
    virtual Rect DrawCenteredLineShadowed(Graphics* g, int y, const std::wstring& text, const Color& textColor,
                                          const Color& shadowColor, WidgetPoint offset);
    virtual Rect DrawCenteredLine(Graphics* g, int y, const std::wstring& text);
    virtual int WriteAlignedText(Graphics* g, const std::wstring& text, int x, int y, int width, int justification,
                                 bool draw, int start, int length);
    virtual int WriteWrappedText(Graphics* g, const Rect& rect, const std::wstring& text, int lineSpacing,
                                 int justification);
    virtual int GetWrappedTextHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing);
    virtual int CountDigits(int value);
    virtual void DrawNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing);
    virtual bool ContainsPoint(int x, int y);
    virtual Rect GetInnerRect();

    bool mVisible = true;
    bool mMouseVisible = true;
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;
    bool mIsOver = false;
    bool mHasTransparencies = false;
    std::vector<Color> mColors;
    std::int32_t mLeftInset = 0;
    std::int32_t mTopInset = 0;
    std::int32_t mRightInset = 0;
    std::int32_t mBottomInset = 0;
    bool mHandCursor = false;
    bool mWantsFocus = false;
    Widget* mTabPrev = nullptr;
    Widget* mTabNext = nullptr;

    // Sets the application's cursor kind (framework/app/cursor_kinds.h); nothing while the widget has no manager with an application.
    void SetAppCursorKind(int kind);
};

// Mouse button (0 left, 1 right, 2 middle) and click count of a click code.
void ClickCodeToButton(int clickCode, int* button, int* clickCount);

} // namespace Wren
