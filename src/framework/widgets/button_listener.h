// Receiver of a push button's events. Every operation does nothing by default
// except ButtonPressedWithClicks, which reports a plain press.
#pragma once

namespace Wren {

class ButtonListener {
public:
    virtual void ButtonPressedWithClicks(int buttonId, int clickCount)
    {
        (void)clickCount;
        ButtonPressed(buttonId);
    }
    virtual void ButtonPressed(int buttonId) { (void)buttonId; }
    virtual void ButtonReleased(int buttonId) { (void)buttonId; }
    virtual void ButtonHeld(int buttonId) { (void)buttonId; }
    virtual void ButtonMouseEntered(int buttonId) { (void)buttonId; }
    virtual void ButtonMouseLeft(int buttonId) { (void)buttonId; }
    virtual void ButtonMouseMoved(int buttonId, int x, int y)
    {
        (void)buttonId;
        (void)x;
        (void)y;
    }

protected:
    ~ButtonListener() = default;
};

} // namespace Wren
