// Receiver of the presses and releases of a dialog's buttons; empty by default.
#pragma once

namespace Wren {

class DialogListener {
public:
    virtual void DialogButtonPressed(int dialogId, int buttonId)
    {
        (void)dialogId;
        (void)buttonId;
    }
    virtual void DialogButtonReleased(int dialogId, int buttonId)
    {
        (void)dialogId;
        (void)buttonId;
    }

protected:
    ~DialogListener() = default;
};

} // namespace Wren
