// The framework's push button: a bevelled frame with a text label, or one of
// four state images (normal, over, down, disabled) with an optional fading
// over image. Presses, releases, holds and pointer movement go to its
// ButtonListener.
//
// Contract:
// - The listener is required and must outlive the button.
// - A release reports ButtonReleased only while the pointer is over the button
//   and the application has focus: releasing outside cancels the click.
// - The label font is a duplicate the button owns; without one, a label is
//   drawn with a 10-point "Arial Unicode MS" system font made on first draw.
// - Images are not owned. A cel rectangle with a width selects a part of the
//   button image instead of the separate state image.
// - Colour rows: 0 label, 1 label when over (and on a pressed image button),
//   2 dark edge, 3 light edge, 4 inner grey edge, 5 face.
// - The order of the virtual operations below is relied upon and must not change.
#pragma once

#include <memory>
#include <string>

#include "framework/widgets/button_listener.h"
#include "framework/widgets/widget.h"

namespace Wren {

class Font;

class ButtonWidget : public Widget {
public:
    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    virtual void DrawStateImage(Graphics* g, Image* image, const Rect& cel, int x, int y);
    virtual void SetLabelFont(Font* font);
    virtual bool IsPressedDown();

    static bool HasStateImage(Image* image, const Rect& cel) { return image != nullptr || cel.mWidth != 0; }

    std::int32_t mId = 0;
    std::wstring mLabel;
    std::int32_t mLabelJustification = 0;
    std::unique_ptr<Font> mFont;
    Image* mButtonImage = nullptr;
    Image* mOverImage = nullptr;
    Image* mDownImage = nullptr;
    Image* mDisabledImage = nullptr;
    Rect mNormalRect;
    Rect mOverRect;
    Rect mDownRect;
    Rect mDisabledRect;
    bool mInverted = false;
    bool mNoDraw = false;
    bool mNoFrame = false;
    ButtonListener* mListener = nullptr;
    double mOverAlpha = 0;
    double mFadeOutSpeed = 0;
    double mFadeInSpeed = 0;

private:
    void FlagDirtyIfLookChanges();
};

} // namespace Wren
