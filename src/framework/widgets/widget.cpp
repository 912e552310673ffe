/*
 * Implements the default widget behaviour. Changes to visibility, geometry and the disabled state
 * flag dirty areas through the container and ask the manager to recheck the mouse. Colours sit in
 * a table that grows on demand. Click codes are decoded here and forwarded from the *WithCount
 * handlers to MouseDown and MouseUp. Text helpers apply gWidgetColorCodes only for the length of
 * one call. Most input handlers are empty, for subclasses to override.
 */
#include "framework/widgets/widget.h"

#include <cstdlib>

#include "framework/app/app_base.h"
#include "framework/app/cursor_kinds.h"
#include "framework/graphics/fonts/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/widgets/widget_manager.h"

namespace Wren {

bool gWidgetColorCodes = true;

// Example: 3 gives button 2 with count 1; -2 gives button 1 with count 2; 1 gives button 0 with
// count 1.
void ClickCodeToButton(int clickCode, int* button, int* clickCount)
{
    if (clickCode == 3) {
        *button = 2;
        *clickCount = 1;
        return;
    }
    *button = clickCode < 0 ? 1 : 0;
    *clickCount = std::abs(clickCode);
}

Widget::~Widget() = default;

void Widget::OrderChanged() {}

void Widget::SetShown(bool shown)
{
    if (shown == mVisible)
        return;
    mVisible = shown;
    // Showing needs only the widget itself redrawn. Hiding goes through FlagDirtyFully, so the
    // siblings beneath the vacated area are flagged too.
    if (shown)
        FlagDirty();
    else
        FlagDirtyFully();
    // A visibility change can change which widget is under the pointer.
    if (mManager != nullptr)
        mManager->RecheckMouse();
}

void Widget::SetColorTableRGBA(const int (*rows)[4], int count)
{
    // The whole table is replaced; entries beyond count from an earlier table are dropped.
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColorAt(i, Color(rows[i][0], rows[i][1], rows[i][2], rows[i][3]));
    FlagDirty();
}

void Widget::SetColorTableRGB(const int (*rows)[3], int count)
{
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColorAt(i, Color(rows[i][0], rows[i][1], rows[i][2], 255));
    FlagDirty();
}

void Widget::SetColorAt(int index, const Color& color)
{
    if (index < 0)
        return;
    // Growing pads with opaque black. On an empty table, SetColorAt(3, c) yields four entries, 0
    // to 2 black and 3 set to c.
    if (static_cast<std::size_t>(index) >= mColors.size())
        mColors.resize(static_cast<std::size_t>(index) + 1, Color(0, 0, 0, 255));
    mColors[static_cast<std::size_t>(index)] = color;
    FlagDirty();
}

Color Widget::GetColorOr(int index, const Color& fallback)
{
    if (index >= 0 && static_cast<std::size_t>(index) < mColors.size())
        return mColors[static_cast<std::size_t>(index)];
    return fallback;
}

const Color& Widget::GetColorAt(int index)
{
    // Static, so the reference returned for an out-of-range index stays valid after the call.
    static const Color black(0, 0, 0, 255);
    if (index >= 0 && static_cast<std::size_t>(index) < mColors.size())
        return mColors[static_cast<std::size_t>(index)];
    return black;
}

void Widget::SetDisabled(bool disabled)
{
    if (disabled == mDisabled)
        return;
    mDisabled = disabled;
    // A disabled widget is forgotten by the manager before it is redrawn.
    if (disabled && mManager != nullptr)
        mManager->ForgetWidget(this);
    FlagDirty();
    if (!disabled && mManager != nullptr) {
        // The manager's pointer is in drawing coordinates: compare it with the
        // widget's absolute rectangle, so nested widgets are found too.
        const WidgetPoint a = GetAbsolutePosition();
        const int px = mManager->mLastX;
        const int py = mManager->mLastY;
        // A widget re-enabled under the pointer is handed to the manager's mouse tracking at once,
        // without waiting for the pointer to move.
        if (px >= a.mX && px < a.mX + mWidth && py >= a.mY && py < a.mY + mHeight)
            mManager->TrackMouse(px, py);
    }
}

void Widget::SetAppCursorKind(int kind)
{
    if (mManager != nullptr && mManager->mApp != nullptr)
        mManager->mApp->SetCursorKind(kind);
}

void Widget::ShowHandCursor(bool show) { SetAppCursorKind(show ? cursor_kind::hand : cursor_kind::arrow); }

void Widget::ResizeToRect(const Rect& rect) { Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }

void Widget::Resize(int x, int y, int width, int height)
{
    // An unchanged rectangle returns early and flags nothing.
    if (x == mX && y == mY && width == mWidth && height == mHeight)
        return;
    // Flagging fully before the move redraws the old area and what lies under it; FlagDirty
    // afterwards marks the new area.
    FlagDirtyFully();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    FlagDirty();
    if (mManager != nullptr)
        mManager->RecheckMouse();
}

void Widget::MoveTo(int x, int y) { Resize(x, y, mWidth, mHeight); }

bool Widget::WantsFocus() { return mWantsFocus; }

void Widget::DrawOverlayAtPriority(Graphics* g, int) { PaintOverlay(g); }

void Widget::PaintOverlay(Graphics*) {}

void Widget::FocusGained() { mHasFocus = true; }

void Widget::FocusLost() { mHasFocus = false; }

void Widget::CharTyped(wchar_t) {}

void Widget::KeyPressed(int keyCode)
{
    // Only key code 9 moves focus: to mTabPrev while key 16 is down, otherwise to mTabNext. A
    // missing neighbour leaves the focus where it is.
    if (keyCode != 9 || mManager == nullptr)
        return;
    Widget* next = mManager->IsKeyDown(16) ? mTabPrev : mTabNext;
    if (next != nullptr)
        mManager->SetFocus(next);
}

void Widget::KeyReleased(int) {}
void Widget::MouseEnter() {}
void Widget::MouseLeave() {}
void Widget::MouseMove(int, int) {}
void Widget::MouseDown(int, int, int, int) {}

void Widget::MouseDownWithCount(int x, int y, int clickCode)
{
    int button = 0, count = 0;
    ClickCodeToButton(clickCode, &button, &count);
    MouseDown(x, y, button, count);
}

void Widget::MouseUp(int, int, int, int) {}

void Widget::MouseUpWithCount(int x, int y, int clickCode)
{
    // MouseUpAt runs before MouseUp, so a subclass overriding either one still hears every
    // release.
    MouseUpAt(x, y);
    int button = 0, count = 0;
    ClickCodeToButton(clickCode, &button, &count);
    MouseUp(x, y, button, count);
}

void Widget::MouseUpAt(int, int) {}
void Widget::MouseDragged(int, int) {}
void Widget::MouseWheelTurned(int) {}

bool Widget::IsPointOpaque(int, int) { return true; }

Rect Widget::DrawCenteredLineShadowed(Graphics* g, int y, const std::wstring& text, const Color& textColor,
                                      const Color& shadowColor, WidgetPoint offset)
{
    Font* font = g->GetFont();
    if (font == nullptr)
        return Rect();
    const int w = font->GetStringWidth(text);
    const int x = (mWidth - w) / 2;
    g->SetColor(shadowColor);
    g->DrawString(text, x + offset.mX, y + offset.mY);
    g->SetColor(textColor);
    g->DrawString(text, x, y);
    // The rectangle covers the text and its shadow. Example: x 10, y 50, width 40, offset (2, -1),
    // ascent 12, height 16 gives Rect(10, 37, 42, 17).
    return Rect(x + std::min(offset.mX, 0), y + std::min(offset.mY, 0) - font->GetAscent(), w + std::abs(offset.mX),
                font->GetHeight() + std::abs(offset.mY));
}

Rect Widget::DrawCenteredLine(Graphics* g, int y, const std::wstring& text)
{
    Font* font = g->GetFont();
    if (font == nullptr)
        return Rect();
    const int w = font->GetStringWidth(text);
    const int x = (mWidth - w) / 2;
    g->DrawString(text, x, y);
    return Rect(x, y - font->GetAscent(), w, font->GetHeight());
}

int Widget::WriteAlignedText(Graphics* g, const std::wstring& text, int x, int y, int width, int justification,
                             bool draw, int start, int length)
{
    // Without a font nothing is drawn and 0 is returned.
    if (g->GetFont() == nullptr)
        return 0;
    // The graphics flag is saved and restored, so gWidgetColorCodes applies only to this one call.
    const bool saved = g->mColorCodes;
    g->mColorCodes = gWidgetColorCodes;
    const int result = g->DrawColorCodedString(text, x, y, width, justification, draw, start, length);
    g->mColorCodes = saved;
    return result;
}

int Widget::WriteWrappedText(Graphics* g, const Rect& rect, const std::wstring& text, int lineSpacing,
                             int justification)
{
    if (g->GetFont() == nullptr)
        return 0;
    const bool saved = g->mColorCodes;
    g->mColorCodes = gWidgetColorCodes;
    const int height = g->DrawWordWrapped(rect, text, lineSpacing, justification);
    g->mColorCodes = saved;
    return height;
}

int Widget::GetWrappedTextHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing)
{
    if (g->GetFont() == nullptr)
        return 0;
    return g->GetWordWrappedHeight(width, text, lineSpacing);
}

int Widget::CountDigits(int value)
{
    int count = 1;
    // power is a long long so multiplying by 10 cannot overflow an int. Example: 999 gives 3 and
    // 1000 gives 4; zero and negative values give 1.
    for (long long power = 10; power <= value; power *= 10)
        ++count;
    return count;
}

void Widget::DrawNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing)
{
    if (strip == nullptr)
        return;
    // The strip holds ten equal cells, one per digit from 0 to 9 in order.
    const int cell = strip->mWidth / 10;
    const int n = CountDigits(number);
    long long d = 1;
    for (int i = 0; i < n; ++i)
        d *= 10;
    for (int i = 0; i < n; ++i) {
        d /= 10;
        // Example: 407 has n = 3, and d runs 100, 10, 1, giving the digits 4, 0 and 7.
        const int digit = static_cast<int>((number / d) % 10);
        const int cx = x + i * (cell + spacing);
        Graphics copy(*g);
        // The clip shows one cell; drawing the strip shifted left by digit cells puts that digit's
        // cell at cx.
        copy.ClipRect(cx, y, cell, strip->mHeight);
        copy.DrawImage(strip, cx - digit * cell, y);
    }
}

// Tested in the parent's coordinates, since mX and mY are relative to the parent.
bool Widget::ContainsPoint(int x, int y) { return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight; }

Rect Widget::GetInnerRect()
{
    // This is the hit area FindWidgetAt uses, in the parent's coordinates, shrunk by the four
    // insets.
    return Rect(mX + mLeftInset, mY + mTopInset, mWidth - mLeftInset - mRightInset, mHeight - mTopInset - mBottomInset);
}

} // namespace Wren
