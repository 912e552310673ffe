// The developer overlays (frame rate, mouse position, demo time left), the diagnostic text of the
// crash report and the "Video Stats" box.
#include <cmath>
#include <iterator>
#include <string>

#include "framework/graphics/d3d/d3d_tester.h"
#include "framework/graphics/d3d/texture_data.h"
#include "framework/app/app_base.h"
#include "framework/app/debug_overlays.h"
#include "framework/app/high_res_timer.h"
#include "framework/app/image_dump.h"
#include "framework/app/app_internal.h"
#include "framework/app/loop_clock.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/display/dd_interface.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/graphics.h"
#include "framework/sound/sound_manager.h"
#include "framework/text/helpers.h"

namespace Wren {

DebugOverlays::DebugOverlays() = default;
DebugOverlays::~DebugOverlays() = default;

// Hours are not wrapped, so long runs widen the first field. For example, 3,725,000 ms gives
// 3725000/3600000 = 1 hour, 62 % 60 = 2 minutes and 3725 % 60 = 5 seconds, which prints as
// "01:02:05".
std::string FormatHoursMinutesSeconds(std::uint32_t milliseconds)
{
    return FormatString("%02d:%02d:%02d", static_cast<int>(milliseconds / 3600000),
                        static_cast<int>((milliseconds / 60000) % 60), static_cast<int>((milliseconds / 1000) % 60));
}

namespace {

// The overlay state is created on first use. Before any overlay update has run, DrawOverlays finds
// it null and draws nothing.
DebugOverlays& Overlays(WrenAppBase& app)
{
    if (app.mDebugOverlays == nullptr)
        app.mDebugOverlays = std::make_unique<DebugOverlays>();
    return *app.mDebugOverlays;
}

// Each overlay keeps its own font slot, and a font is created only once per slot.
void EnsureFont(WrenAppBase& app, std::unique_ptr<SysFont>& font)
{
    if (font == nullptr)
        font = std::make_unique<SysFont>(&app, "Tahoma", 8, 0, false, false, false);
}

// An opaque display image of 50 x (font height + 4), drawn from its bits.
void EnsureImage(WrenAppBase& app, Font& font, std::unique_ptr<DDImage>& image)
{
    // The FPS and mouse overlays share mImage, so its height follows the font of whichever overlay
    // created it first.
    if (image != nullptr)
        return;
    image = std::make_unique<DDImage>(app.mDisplay.get());
    image->Create(50, font.GetHeight() + 4);
    image->ForceTransparencyFlags(false, false);
    image->SetDrawFromBits(true);
    image->mPurgeBits = false;
    image->mWantSurface = true;
    image->PurgeBits();
}

// White text on black, the display copy refreshed.
void DrawOverlayText(DDImage& image, Font& font, const std::string& text)
{
    Graphics g(&image);
    g.SetFont(&font);
    g.SetColor(Color(0u));
    // The whole image is cleared first, so shorter new text leaves nothing of the previous text
    // behind.
    g.FillRect(0, 0, image.mWidth, image.mHeight);
    g.SetColor(Color(0xFFFFFFu));
    g.DrawString(WidenString(text), 2, font.GetAscent());
    ++image.mBitsChangedCount;
}

} // namespace

// The measurement restarts from zero. The next UpdateFpsOverlay shows 0 rather than averaging over
// time that passed before the restart.
void WrenAppBase::RestartOverlayMeasurement()
{
    DebugOverlays& overlays = Overlays(*this);
    gFpsTimer.Start();
    overlays.mCallCount = 0;
    overlays.mFramesPerSecond = 0;
    overlays.mRestartMeasurement = true;
}

void WrenAppBase::UpdateFpsOverlay()
{
    DebugOverlays& overlays = Overlays(*this);
    EnsureFont(*this, overlays.mFpsFont);
    EnsureImage(*this, *overlays.mFpsFont, overlays.mImage);
    // DrawIfDirty calls this for every frame while the overlay shows, including frames it then
    // decides not to present. The rate therefore counts draw attempts.
    ++overlays.mCallCount;
    // A stopwatch never started (the overlay shown without the key) starts a measurement too.
    const bool restart = overlays.mRestartMeasurement || !gFpsTimer.IsRunning();
    const double elapsed = gFpsTimer.GetDuration();
    // The figure changes at most about once a second. Between those moments the image keeps its
    // last text.
    if (elapsed < 1000.0 && !restart)
        return;
    // For example, 45 calls over 1500 ms give lround(45 * 1000 / 1500) = 30. A restart shows 0
    // because the calls before it belong to no measured interval.
    overlays.mFramesPerSecond =
        restart ? 0 : static_cast<std::int32_t>(std::lround(overlays.mCallCount * 1000.0 / elapsed));
    overlays.mRestartMeasurement = false;
    gFpsTimer.Start();
    overlays.mCallCount = 0;
    overlays.mText = FormatString("FPS: %d", overlays.mFramesPerSecond);
    DrawOverlayText(*overlays.mImage, *overlays.mFpsFont, overlays.mText);
}

void WrenAppBase::UpdateMouseOverlay(int x, int y)
{
    DebugOverlays& overlays = Overlays(*this);
    EnsureFont(*this, overlays.mMouseFont);
    EnsureImage(*this, *overlays.mMouseFont, overlays.mImage);
    overlays.mText = FormatString("%d,%d", x, y);
    DrawOverlayText(*overlays.mImage, *overlays.mMouseFont, overlays.mText);
}

void WrenAppBase::UpdateDemoTimeOverlay()
{
    DebugOverlays& overlays = Overlays(*this);
    EnsureFont(*this, overlays.mDemoFont);
    EnsureImage(*this, *overlays.mDemoFont, overlays.mDemoImage);
    const std::uint32_t now = LoopTime();
    // The countdown is in game time. At speed 2 it is refreshed every 500 real milliseconds, about
    // once per game second. A speed of zero or less falls back to once a second.
    const double interval = mSpeed > 0 ? 1000.0 / mSpeed : 1000.0;
    if (overlays.mDemoDrawn && static_cast<double>(now - overlays.mLastDemoUpdate) < interval)
        return;
    overlays.mLastDemoUpdate = now;
    overlays.mDemoDrawn = true;
    // The time left comes from updates remaining times the fixed frame time. For example, (3600 -
    // 600) * 10 ms = 30000 ms prints "00:00:30". Past the recorded length the value would be
    // negative and is shown as zero.
    const std::int64_t left = static_cast<std::int64_t>(mDemo.length - mUpdateCount) * mFrameTime;
    overlays.mDemoText = FormatHoursMinutesSeconds(static_cast<std::uint32_t>(left < 0 ? 0 : left));
    DrawOverlayText(*overlays.mDemoImage, *overlays.mDemoFont, overlays.mDemoText);
}

void WrenAppBase::DrawOverlays()
{
    // Nothing is drawn until an overlay update has created the overlay state.
    if (mDisplay == nullptr || mDisplay->GetScreenImage() == nullptr || mDebugOverlays == nullptr)
        return;
    DDImage* screen = mDisplay->GetScreenImage();
    Graphics g(screen);
    const DDImage* image = mDebugOverlays->mImage.get();
    // The FPS or mouse image sits 10 pixels in from the bottom-right corner.
    if (image != nullptr)
        g.DrawImage(mDebugOverlays->mImage.get(), screen->mWidth - image->mWidth - 10,
                    screen->mHeight - image->mHeight - 10);
    const DDImage* demo = mDebugOverlays->mDemoImage.get();
    if (mDemo.playing && demo != nullptr) {
        // The demo time is stacked above the other image with a 5-pixel gap. On a 600-pixel screen
        // with 17-pixel images, the lower image starts at 573 and the demo image at 600 - 17 - 17
        // - 15 = 551, ending at 568.
        const int below = image != nullptr ? image->mHeight : 0;
        g.DrawImage(mDebugOverlays->mDemoImage.get(), screen->mWidth - demo->mWidth - 10,
                    screen->mHeight - below - demo->mHeight - 15);
    }
}

std::string WrenAppBase::BuildDiagnosticText()
{
    std::string text;
    text += "Product: " + mProductName + "\r\n";
    text += "Version: " + mProductVersion + "\r\n";
    // The time is measured from mLoadTick, the same mark the loading thread's timing line uses.
    text += "Time Loaded: " + FormatHoursMinutesSeconds(LoopTime() - mLoadTick) + "\r\n";
    // This reads mWindowed, the setting, rather than mWindowedNow, which the loop uses for the
    // current window state.
    text += std::string("Fullscreen: ") + (mWindowed ? "No" : "Yes") + "\r\n";
    text += FormatString("Primary ThreadId: %X\r\n", mMainThreadId);
    return text;
}

namespace {

// The texture formats of the statistics, in their order.
constexpr TextureFormat kTextureFormats[] = {TextureFormatA8R8G8B8, TextureFormatA4R4G4B4, TextureFormatR5G6B5,
                                             TextureFormatPalette8};

// The display's capability test: failed (or none) "Unsupported", passed with a warning
// "Supported", passed cleanly "Recommended".
const char* ThreeDVerdict(const DDInterface* display)
{
    const D3DTester* tester = display != nullptr ? display->mTester.get() : nullptr;
    if (tester == nullptr || !tester->mFailureReason.empty())
        return "Unsupported";
    return tester->mWarning.empty() ? "Recommended" : "Supported";
}

} // namespace

void WrenAppBase::ShowVideoStats()
{
    // This platform has no video memory of its own to ask about: its figures stay 0.
    const std::int64_t totalVideo = 0;
    const std::int64_t freeVideo = 0;
    std::int64_t textureBytes = 0;
    std::int64_t formatCount[std::size(kTextureFormats)] = {};
    std::int64_t formatBytes[std::size(kTextureFormats)] = {};
    std::size_t imageCount = 0;
    {
        // Only the counts are gathered while the image-table lock is held. The text and the modal
        // box come after it is released, so the box never keeps the lock.
        CriticalSectionLock hold(detail::ImageTableLock(*this));
        imageCount = mMemoryImages.size();
        for (MemoryImage* image : mMemoryImages)
            if (image->mTextureData != nullptr) {
                const std::int64_t bytes = MeasureImageMemory(*image).mTexture;
                textureBytes += bytes;
                // A texture whose format is not in the list adds to the total texture memory but
                // to no format row.
                for (std::size_t i = 0; i < std::size(kTextureFormats); ++i)
                    if (kTextureFormats[i] == image->mTextureData->mFormat) {
                        ++formatCount[i];
                        formatBytes[i] += bytes;
                    }
            }
    }
    const char* verdict = ThreeDVerdict(mDisplay.get());

    std::string text =
        FormatString("3D-Mode is %s (3D is %s on this system)\r\n\r\n", Is3DAccelerated() ? "On" : "Off", verdict);
    text += FormatString("Num Images: %d\r\n", static_cast<int>(imageCount));
    text += FormatString("Num Sounds: %d\r\n", mSoundManager != nullptr ? mSoundManager->CountLoadedSounds() : 0);
    // Both figures are zero here, so the line always reads "0/0 KB".
    text += FormatString("Video Memory: %s/%s KB\r\n", Grouped((totalVideo - freeVideo) / 1024).c_str(),
                         Grouped(totalVideo / 1024).c_str());
    text += FormatString("Texture Memory: %s KB\r\n", Grouped(textureBytes / 1024).c_str());
    for (std::size_t i = 0; i < std::size(kTextureFormats); ++i)
        text += FormatString("%s: %d - %s KB\r\n", TextureFormatName(kTextureFormats[i]),
                             static_cast<int>(formatCount[i]), Grouped(formatBytes[i] / 1024).c_str());
    // Type 0 asks for an OK button alone. In screen-saver mode ShowMessageBoxA writes the text to
    // the error log instead of showing a box.
    ShowMessageBoxA(text, "Video Stats", 0);
}

} // namespace Wren
