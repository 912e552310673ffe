// A horizontal or vertical slider with a value from 0 to 1, drawn from a
// three-part track image (caps and a repeated middle) and a thumb image.
//
// Contract:
// - The listener is required and must outlive the slider. It hears every value
//   a drag step reaches and the value at every release; SetValue and the jump
//   of a press beside the thumb do not notify on their own.
// - Images are not owned and may be null (nothing is drawn for them; a missing
//   thumb counts as 0 wide).
// - A thumb as large as the slider cannot be dragged: the value stays.
#pragma once

#include "framework/widgets/scroll_listener.h"
#include "framework/widgets/widget.h"

namespace Wren {

class Slider : public Widget {
public:
    Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener);

    void Draw(Graphics* g) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDownWithCount(int x, int y, int clickCode) override;
    void MouseUpAt(int x, int y) override;
    void MouseDragged(int x, int y) override;
    virtual void SetValue(double value);

    SliderListener* mListener = nullptr;
    double mValue = 0;
    std::int32_t mId = 0;
    Image* mTrackImage = nullptr;
    Image* mThumbImage = nullptr;
    bool mDragging = false;
    std::int32_t mDragOffsetX = 0;
    std::int32_t mDragOffsetY = 0;
    bool mHorizontal = true;

private:
    int ThumbWidth() const;
    int ThumbHeight() const;
    // The thumb's start along the slider.
    int ThumbStart() const;
    bool IsOnThumb(int x, int y) const;
};

} // namespace Wren
