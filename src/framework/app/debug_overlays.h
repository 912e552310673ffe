// The developer overlays of the application object: a small box in the bottom-right corner of the
// screen showing the frame rate or the mouse position, and above it, during demo playback, the
// time left in the demo. Switched by F3 (frame rate / on-off) and Shift+F3 (next kind); refreshed
// and drawn by the dirty draw.
//
// Contract:
// - The state is the application's (one per process, as the application is) and goes with it:
//   the overlay images live on its display, so they are deleted before the display is.
// - Each overlay routine has its own font ("Tahoma", 8 points), made on first use; the frame-rate
//   and mouse overlays share one image 50 pixels wide and the font's height + 4 high.
// - The frame rate is measured over at least a second of the frame-rate stopwatch (gFpsTimer);
//   "FPS: 0" shows from a restart (switching the overlay on) until a whole second is measured.
// - Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Wren {

class DDImage;
class SysFont;

struct DebugOverlays {
    std::unique_ptr<SysFont> mFpsFont;
    std::unique_ptr<SysFont> mMouseFont;
    std::unique_ptr<SysFont> mDemoFont;
    std::unique_ptr<DDImage> mImage;     // the frame-rate and the mouse overlay
    std::unique_ptr<DDImage> mDemoImage; // the demo time overlay
    std::string mText;                   // last drawn into mImage
    std::string mDemoText;               // last drawn into mDemoImage
    std::int32_t mCallCount = 0;         // frame-rate calls since the last measurement
    std::int32_t mFramesPerSecond = 0;
    bool mRestartMeasurement = false;
    std::uint32_t mLastDemoUpdate = 0; // loop time of the last demo time drawing
    bool mDemoDrawn = false;

    DebugOverlays();
    ~DebugOverlays();
    DebugOverlays(const DebugOverlays&) = delete;
    DebugOverlays& operator=(const DebugOverlays&) = delete;
};

// "hh:mm:ss" of a time in milliseconds (hours not wrapped).
std::string FormatHoursMinutesSeconds(std::uint32_t milliseconds);

} // namespace Wren
