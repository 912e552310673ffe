/*
 * Draws a push button and turns mouse input into ButtonListener calls that carry the button's id.
 * When a button or down image is set, Draw picks a state image (disabled, hover, normal or down);
 * otherwise it paints a bevelled frame from rows of the color table, and the label goes on top in
 * a font made on the first draw if none was set. Update sends ButtonHeld while the button is held
 * under the mouse and steps mOverAlpha toward 1 or 0, which Draw uses to fade the hover image over
 * the normal one. MouseEnter and MouseLeave prepare that value for the fade.
 */
#include "framework/widgets/button_widget.h"

#include <algorithm>

#include "framework/graphics/fonts/font.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/graphics.h"
#include "framework/widgets/widget_manager.h"

namespace Wren {

namespace {

// Repeated steps of a tenth and the like fall a rounding error short of the
// end; within this much the fade counts as finished.
constexpr double kFadeSnap = 1e-9;

// Draw uses the rows this way: 0 for the label, 1 for the label when hovered or pressed, 2 and 3
// for the outer edges (swapped when pressed), 4 for the inner edge line and 5 for the face.
constexpr int kButtonColors[][3] = {
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

} // namespace

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mListener(listener)
{
    mHasAlpha = true;
    SetColorTableRGB(kButtonColors, 6);
}

ButtonWidget::~ButtonWidget() = default;

// The widget draws with its own copy, and a null font makes Draw create the default font again
// when there is a label.
void ButtonWidget::SetLabelFont(Font* font) { mFont.reset(font != nullptr ? font->Duplicate() : nullptr); }

bool ButtonWidget::IsPressedDown() { return mIsDown && mIsOver && !mDisabled; }

// The look changes only when there is a disabled state image to switch to.
void ButtonWidget::SetDisabled(bool disabled)
{
    Widget::SetDisabled(disabled);
    if (HasStateImage(mDisabledImage, mDisabledRect))
        FlagDirty();
}

void ButtonWidget::DrawStateImage(Graphics* g, Image* image, const Rect& cel, int x, int y)
{
    // A non-zero cel width draws that part of mButtonImage whatever image was passed; only a zero
    // width draws the passed image whole.
    if (cel.mWidth != 0) {
        if (mButtonImage != nullptr)
            g->DrawImagePart(mButtonImage, x, y, cel);
    } else if (image != nullptr) {
        g->DrawImage(image, x, y);
    }
}

void ButtonWidget::Draw(Graphics* g)
{
    if (mNoDraw)
        return;
    if (mFont == nullptr && !mLabel.empty()) {
        WrenAppBase* app = mManager != nullptr ? mManager->mApp : nullptr;
        mFont = std::make_unique<SysFont>(app, "Arial Unicode MS", 10, 0, false, false, false);
    }
    int labelX = 0;
    int labelY = 0;
    if (mFont != nullptr) {
        const int w = mFont->GetStringWidth(mLabel);
        // Justification 0 centres, 1 right-aligns and any other value left-aligns: width 100 and
        // text 40 give 30, 60 or 0.
        labelX = mLabelJustification == 0 ? (mWidth - w) / 2 : mLabelJustification == 1 ? mWidth - w : 0;
        const int ascent = mFont->GetAscent();
        // Height 20 with ascent 12 gives (20 - 2 + 12 - 1) / 2 = 14.
        labelY = (mHeight - ascent / 6 + ascent - 1) / 2;
        g->SetFont(mFont.get());
    }
    bool pressed = IsPressedDown();
    if (mInverted)
        pressed = !pressed;

    int offset = 0;
    const bool over = mIsOver;
    int labelRow = over ? 1 : 0;
    if (mButtonImage != nullptr || mDownImage != nullptr) {
        const bool hasOver = HasStateImage(mOverImage, mOverRect);
        const bool hasNormal = HasStateImage(mButtonImage, mNormalRect);
        if (!pressed) {
            if (mDisabled && HasStateImage(mDisabledImage, mDisabledRect)) {
                DrawStateImage(g, mDisabledImage, mDisabledRect, 0, 0);
            } else if (mOverAlpha > 0 && hasOver) {
                if (hasNormal && mOverAlpha < 1)
                    DrawStateImage(g, mButtonImage, mNormalRect, 0, 0);
                g->SetColorizeImages(true);
                g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
                DrawStateImage(g, mOverImage, mOverRect, 0, 0);
                g->SetColorizeImages(false);
            } else if ((over || mIsDown) && hasOver) {
                DrawStateImage(g, mOverImage, mOverRect, 0, 0);
            } else if (hasNormal) {
                DrawStateImage(g, mButtonImage, mNormalRect, 0, 0);
            }
        } else {
            // Without a down image, the hover or normal image is moved by one pixel to show the
            // press.
            if (HasStateImage(mDownImage, mDownRect))
                DrawStateImage(g, mDownImage, mDownRect, 0, 0);
            else if (hasOver)
                DrawStateImage(g, mOverImage, mOverRect, 1, 1);
            else
                DrawStateImage(g, mButtonImage, mNormalRect, 1, 1);
            labelRow = 1;
            offset = 1;
        }
    } else {
        const int w = mWidth;
        const int h = mHeight;
        auto fill = [&](int row, int x, int y, int fw, int fh) {
            g->SetColor(GetColorAt(row));
            g->FillRect(x, y, fw, fh);
        };
        if (!mNoFrame) {
            fill(5, 0, 0, w, h);
            // Raised: row 3 on the top and left edges, row 2 on the bottom and right, and row 4
            // just inside the bottom and right.
            if (!pressed) {
                fill(3, 0, 0, w - 1, 1);
                fill(3, 0, 0, 1, h - 1);
                fill(2, 0, h - 1, w, 1);
                fill(2, w - 1, 0, 1, h);
                fill(4, 1, h - 2, w - 2, 1);
                fill(4, w - 2, 1, 1, h - 2);
            } else {
                fill(2, 0, 0, w - 1, 1);
                fill(2, 0, 0, 1, h - 1);
                fill(3, 0, h - 1, w, 1);
                fill(3, w - 1, 0, 1, h);
                fill(4, 1, 1, w - 3, 1);
                fill(4, 1, 1, 1, h - 3);
            }
        }
        if (pressed)
            offset = 1;
    }
    // The label moves by the same one pixel as a pressed image or frame.
    if (mFont != nullptr) {
        g->SetColor(GetColorAt(labelRow));
        g->DrawString(mLabel, labelX + offset, labelY + offset);
    }
}

void ButtonWidget::Update()
{
    Widget::Update();
    if (mIsDown && mIsOver)
        mListener->ButtonHeld(mId);
    if (mIsOver) {
        if (mFadeInSpeed > 0 && mOverAlpha < 1) {
            // Steps of 0.1 from 0 reach about 0.9999999999, which the snap turns into exactly 1.
            mOverAlpha = mOverAlpha + mFadeInSpeed >= 1 - kFadeSnap ? 1.0 : mOverAlpha + mFadeInSpeed;
            FlagDirty();
        }
    } else if (!mIsDown && mOverAlpha > 0) {
        const double next = mOverAlpha - mFadeOutSpeed;
        // A fade-out speed of 0 clears the hover alpha in a single update.
        mOverAlpha = mFadeOutSpeed > 0 && next > kFadeSnap ? next : 0.0;
        FlagDirty();
    }
}

void ButtonWidget::FlagDirtyIfLookChanges()
{
    // Redraws only when hovering can change the look: while held, with a hover image, or when the
    // two label colors differ.
    if (mIsDown || HasStateImage(mOverImage, mOverRect) || !(GetColorAt(0) == GetColorAt(1)))
        FlagDirty();
}

void ButtonWidget::MouseEnter()
{
    // Without a fade-in, leftover alpha from a fade-out is cleared so the hover image shows at
    // once.
    if (mFadeInSpeed == 0 && mOverAlpha > 0)
        mOverAlpha = 0;
    FlagDirtyIfLookChanges();
    mListener->ButtonMouseEntered(mId);
}

void ButtonWidget::MouseLeave()
{
    if (mFadeOutSpeed == 0 && mOverAlpha > 0)
        mOverAlpha = 0;
    else if (mFadeOutSpeed > 0 && mOverAlpha == 0)
        mOverAlpha = 1;
    FlagDirtyIfLookChanges();
    mListener->ButtonMouseLeft(mId);
}

void ButtonWidget::MouseMove(int x, int y) { mListener->ButtonMouseMoved(mId, x, y); }

void ButtonWidget::MouseDown(int, int, int, int clickCount)
{
    // The default listener turns this into a plain ButtonPressed.
    mListener->ButtonPressedWithClicks(mId, clickCount);
    FlagDirty();
}

void ButtonWidget::MouseUp(int, int, int, int)
{
    // A release counts only over the button and while the application has focus, or when there is
    // no manager.
    if (mIsOver && (mManager == nullptr || mManager->mAppHasFocus))
        mListener->ButtonReleased(mId);
    FlagDirty();
}

} // namespace Wren
