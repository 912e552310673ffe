// The arrow button at either end of a scrollbar: a flat grey bevelled square
// with a four-strip arrow. Its presses and holds go to its ButtonListener (the
// bar).
//
// Contract:
// - The arrow points up (or left when horizontal) for id 0 and down (right)
//   for any other id. Arrow type 1 forces an upward arrow, 3 a leftward one,
//   4 a horizontal arrow whose direction follows the id.
#pragma once

#include "framework/widgets/button_widget.h"

namespace Wren {

class ScrollbuttonWidget : public ButtonWidget {
public:
    ScrollbuttonWidget(int id, ButtonListener* listener, int arrowType);

    void Draw(Graphics* g) override;

    bool mHorizontal = false;
    std::int32_t mArrowType = 0;
};

} // namespace Wren
