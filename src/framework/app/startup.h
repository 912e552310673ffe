// Helpers of the application's start-up that stand on their own.
#pragma once

#include <string>

namespace Wren {

// Where a windowed main window of the given outer size goes inside the work
// area (left, top, right, bottom): centred horizontally and at 0.382 of the
// free height when preferredX is -1, else the preferred position kept 4 pixels
// inside the work area.
struct WindowPlacement {
    int x = 0;
    int y = 0;
};
WindowPlacement PlaceMainWindow(int preferredX, int preferredY, int width, int height, int left, int top, int right,
                                int bottom);

// Whether a demo path counts as absolute: it starts with "/", or it has ":" as
// its second or "\" as its third character (a drive).
bool IsAbsoluteDemoPath(const std::string& path);

} // namespace Wren
