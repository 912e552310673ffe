// The picture fitted into the window as the window really is.
//
// A window need not have the size that was asked for (a full screen in an X server without a
// window manager, a window manager that refuses the size, a later resize), so the rectangle the
// picture is shown in comes from the window's drawable size as it is now, read again at every
// size change: the largest rectangle of the draw buffer's aspect, centred between black bars.
#pragma once

#include "framework/graphics/rect.h"

namespace Wren {

class DDInterface;

// The largest rectangle of the picture's aspect inside an area of width x height, centred.
Rect FitInside(int pictureWidth, int pictureHeight, int width, int height);

// Sets the display's presentation rectangle (in the drawable's pixels) from the drawable's size as
// it is now and answers the same rectangle in the window's coordinates, where the pointer is
// reported (they differ only on a scaled, high-density output). Without a presenter, or while the
// drawable's size is unknown, the presentation rectangle stays and is answered as it is.
Rect FitPresentationToWindow(DDInterface& display);

} // namespace Wren
