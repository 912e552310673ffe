/*
 * Fits a picture into an area at its own aspect and applies that to the display. Under the display
 * lock it reads the presenter's drawable size, stores the fitted rectangle as the presentation
 * rectangle, and rescales it to the window's client coordinates when those differ from the
 * drawable's.
 */
#include "framework/graphics/display/window_fit.h"

#include "framework/graphics/display/dd_interface.h"
#include "platform/display_output.h"
#include "platform/window.h"

namespace Wren {

Rect FitInside(int pictureWidth, int pictureHeight, int width, int height)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return Rect(0, 0, width, height);
    // Aspects are compared by cross products in 64 bits, with no division or rounding: 800x600 in
    // 1920x1080 gives 864000 < 1152000, so w = 864000 / 600 = 1440 and x = (1920 - 1440) / 2 =
    // 240.
    const long long wide = static_cast<long long>(pictureWidth) * height;
    const long long tall = static_cast<long long>(width) * pictureHeight;
    if (wide < tall) { // the area is wider: bars left and right
        const int w = static_cast<int>(wide / pictureHeight);
        return Rect((width - w) / 2, 0, w, height);
    }
    if (tall < wide) { // the area is narrower: bars above and below
        const int h = static_cast<int>(static_cast<long long>(pictureHeight) * width / pictureWidth);
        return Rect(0, (height - h) / 2, width, h);
    }
    return Rect(0, 0, width, height);
}

Rect FitPresentationToWindow(DDInterface& display)
{
    CriticalSectionLock hold(display.mDisplayLock);
    int drawableWidth = 0, drawableHeight = 0;
    if (display.mPresenter == nullptr ||
        !platform::display::output_size(display.mPresenter.get(), drawableWidth, drawableHeight))
        return display.mPresentationRect;
    display.mPresentationRect = FitInside(display.mWidth, display.mHeight, drawableWidth, drawableHeight);
    const Rect& shown = display.mPresentationRect;
    int clientWidth = 0, clientHeight = 0;
    if (!platform::window::client_size(display.mWindow, clientWidth, clientHeight) || clientWidth <= 0 ||
        clientHeight <= 0 || (clientWidth == drawableWidth && clientHeight == drawableHeight))
        return shown;
    // Multiplies before dividing, in 64 bits, truncating: x 240 on a 2560-wide drawable shown in a
    // 1280-wide client becomes 120.
    const auto scale = [](int v, int to, int from) { return static_cast<int>(static_cast<long long>(v) * to / from); };
    return Rect(scale(shown.mX, clientWidth, drawableWidth), scale(shown.mY, clientHeight, drawableHeight),
                scale(shown.mWidth, clientWidth, drawableWidth), scale(shown.mHeight, clientHeight, drawableHeight));
}

} // namespace Wren
