/*
 * Draws a dialog button. Without a component image it uses ButtonWidget's drawing. Otherwise it
 * picks the whole image or one cel by state, draws it as a box into a copy of the graphics
 * context, and centres the label. Because the copy is used, translation and colourising never leak
 * to the caller's context.
 */
#include "framework/widgets/dialog_button.h"

#include "framework/graphics/fonts/font.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/graphics.h"
#include "framework/widgets/widget_manager.h"

namespace Wren {

namespace {

// The rows follow ButtonWidget's colour rows, from label through face.
constexpr int kDialogButtonColors[][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

// The disabled cel is used only when it has a positive size; otherwise a disabled button falls
// through to the down, over or normal cel.
bool HasArea(const Rect& r) { return r.mWidth > 0 && r.mHeight > 0; }

} // namespace

DialogButton::DialogButton(Image* componentImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage)
{
    mHandCursor = true;
    SetColorTableRGB(kDialogButtonColors, 6);
}

void DialogButton::Draw(Graphics* g)
{
    if (mNoDraw)
        return;
    if (mComponentImage == nullptr) {
        ButtonWidget::Draw(g);
        return;
    }
    // The font is made lazily. An unlabelled button without a font draws its box and no label.
    if (mFont == nullptr && !mLabel.empty()) {
        WrenAppBase* app = mManager != nullptr ? mManager->mApp : nullptr;
        mFont = std::make_unique<SysFont>(app, "Arial Unicode MS", 12, 1, false, false, false);
    }
    const bool pressed = IsPressedDown();
    const Rect dest(0, 0, mWidth, mHeight);
    // The translation is undone with the copy.
    Graphics box(*g);
    // Here the translation comes before the box, so both the box and the label shift when pressed.
    // In the cel branch it comes after, so only the label shifts.
    if (mNormalRect.mWidth == 0) {
        if (pressed)
            box.Translate(mPressedOffsetX, mPressedOffsetY);
        box.DrawImageBox(dest, mComponentImage);
    } else {
        if (mDisabled && HasArea(mDisabledRect)) {
            box.DrawImagePartBox(mDisabledRect, dest, mComponentImage);
        } else if (pressed) {
            box.DrawImagePartBox(mDownRect, dest, mComponentImage);
        } else if (mOverAlpha > 0) {
            // While fading, the normal cel lies under the over cel, which is tinted with the fade
            // alpha. For example, mOverAlpha 0.5 gives alpha 127.
            if (mOverAlpha < 1)
                box.DrawImagePartBox(mNormalRect, dest, mComponentImage);
            box.SetColorizeImages(true);
            box.SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
            box.DrawImagePartBox(mOverRect, dest, mComponentImage);
            box.SetColorizeImages(false);
        } else if (mIsOver) {
            box.DrawImagePartBox(mOverRect, dest, mComponentImage);
        } else {
            box.DrawImagePartBox(mNormalRect, dest, mComponentImage);
        }
        if (pressed)
            box.Translate(mPressedOffsetX, mPressedOffsetY);
    }
    if (mFont == nullptr)
        return;
    const int ascent = mFont->GetAscent();
    // Centring the label: width 100 and string width 40 give x 30. With height 24, ascent 12 and
    // no padding, y = (24 - 2 - 0 + 12 - 1) / 2 = 16.
    const int x = (mWidth - mFont->GetStringWidth(mLabel)) / 2 + mLabelOffsetX;
    const int y = (mHeight - ascent / 6 - mFont->GetAscentPadding() + ascent - 1) / 2 + mLabelOffsetY;
    box.SetFont(mFont.get());
    box.SetColor(GetColorAt(mIsOver ? 1 : 0));
    box.DrawString(mLabel, x, y);
}

} // namespace Wren
