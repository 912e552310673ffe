// What the application's loop hands its input, update steps and drawing to.
//
// The widget manager is the one receiver the framework has for these. The
// application always has one installed: its own idle receiver (which does
// nothing) until another is installed through WrenAppBase::SetInputTarget
// (a test or a tool can install one to see what the loop delivers; the
// widget manager takes the place once the widget toolkit exists). Every
// operation has the widget manager's meaning; the defaults do nothing.
#pragma once

namespace Wren {

class InputTarget {
public:
    virtual ~InputTarget() = default;

    // Pointer, in screen coordinates of the logical screen. Click codes: 1 left
    // press, 2 left double click, -1 right press, -2 right double click, 3 middle.
    virtual void HandleMouseMove(int x, int y) { (void)x, (void)y; }
    virtual void HandleMouseDown(int x, int y, int clickCode) { (void)x, (void)y, (void)clickCode; }
    virtual void HandleMouseUp(int x, int y, int clickCode) { (void)x, (void)y, (void)clickCode; }
    virtual void HandleMouseWheel(int notches) { (void)notches; }
    virtual void HandleMouseLeftWindow(int x, int y) { (void)x, (void)y; }
    // Where the pointer was last seen.
    virtual void GetLastMousePosition(int& x, int& y)
    {
        x = 0;
        y = 0;
    }
    // Held-button mask: left 1, right 2, middle 4.
    virtual int GetHeldButtons() { return 0; }

    // Keys by virtual-key code; characters as typed.
    virtual void HandleKeyDown(int keyCode) { (void)keyCode; }
    virtual void HandleKeyUp(int keyCode) { (void)keyCode; }
    virtual void HandleCharacter(wchar_t character) { (void)character; }
    virtual bool IsKeyDown(int keyCode)
    {
        (void)keyCode;
        return false;
    }
    virtual void ClearKeyStates() {}

    virtual void HandleAppGainedFocus() {}
    virtual void HandleAppLostFocus() {}
    virtual void CancelCapture() {}

    // One update pass; true when the tree became dirty.
    virtual bool UpdateStep() { return false; }
    virtual void UpdateStepSmooth(float fraction) { (void)fraction; }
    // Draws what is dirty; true when something was drawn.
    virtual bool DrawDirtyWidgets() { return false; }
    virtual void FlagTreeDirty() {}
    virtual void SystemColorsChangedTree() {}
};

} // namespace Wren
