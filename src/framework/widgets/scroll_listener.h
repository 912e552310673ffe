// Receivers of scrollbar positions and slider values; empty by default.
#pragma once

namespace Wren {

class ScrollListener {
public:
    // The bar's position after every SetPosition (clamped), changed or not.
    virtual void ScrollPositionChanged(int scrollbarId, double position)
    {
        (void)scrollbarId;
        (void)position;
    }

protected:
    ~ScrollListener() = default;
};

class SliderListener {
public:
    // The slider's value (0 to 1) after a drag step and on every release.
    virtual void SliderValueChanged(int sliderId, double value)
    {
        (void)sliderId;
        (void)value;
    }

protected:
    ~SliderListener() = default;
};

} // namespace Wren
