// A dialog's standard button: a push button drawn as a nine-part box from a
// component image, or as a plain push button without one.
//
// Contract:
// - The component image is not owned and may be null.
// - Without cel rectangles the whole image is the box; a pressed button and
//   its label are shifted by the pressed offset. With cel rectangles the
//   disabled, down, fading over, over or normal part is the box.
// - Without a label font, a 12-point "Arial Unicode MS" system font is made on
//   the first draw of a labelled button.
#pragma once

#include "framework/widgets/button_widget.h"

namespace Wren {

class DialogButton : public ButtonWidget {
public:
    DialogButton(Image* componentImage, int id, ButtonListener* listener);

    void Draw(Graphics* g) override;

    Image* mComponentImage = nullptr;
    std::int32_t mPressedOffsetX = 1;
    std::int32_t mPressedOffsetY = 1;
    std::int32_t mLabelOffsetX = 0;
    std::int32_t mLabelOffsetY = 0;
};

} // namespace Wren
