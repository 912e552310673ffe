// The display drawing through the hardware renderer (SDL's software renderer
// under the dummy video driver): the same picture as in software, the fall
// back to software after a renderer error, the cached capability test and its
// outcome through a demo recording and playback.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "display_fixture.h"
#include "framework/graphics/d3d/d3d_tester.h"
#include "framework/graphics/d3d/texture_data.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/graphics.h"
#include "platform/render_device.h"
#include "base/settings_file.h"
#include "platform/settings_store.h"

namespace {

using Wren::Color;
using Wren::DDImage;
using Wren::DDInterface;
using Wren::Graphics;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

class HardwareDisplayTest : public displaytest::DisplayFixture {
protected:
    void SetUp() override
    {
        DisplayFixture::SetUp();
        app->mRegistryKey = "GloamHardwareTest";
        // The dummy driver's renderer is SDL's software one: accepted here, to test the hardware path on it.
        app->mAccept3DOnSoftwareRasteriser = true;
    }

    // A background and rotated, half-transparent sprites, drawn as the game does.
    static void DrawScene(DDInterface& display)
    {
        DDImage* screen = display.GetScreenImage();
        Graphics g(screen);
        EXPECT_EQ(g.mOnScreen3D, display.mUse3D);
        DDImage background(&display);
        std::vector<std::uint32_t> pixels(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[y * kWidth + x] = 0xFF000000u | static_cast<std::uint32_t>(x * 255 / kWidth) << 16 |
                                         static_cast<std::uint32_t>(y * 2) << 8 | 0x40;
        background.SetBits(pixels.data(), kWidth, kHeight);
        g.DrawImage(&background, 0, 0);

        DDImage sprite(&display);
        std::vector<std::uint32_t> spritePixels(24 * 24, 0x80E0E020);
        sprite.SetBits(spritePixels.data(), 24, 24);
        for (int i = 0; i < 8; ++i)
            g.DrawImageRotated(&sprite, 10 + 17 * i, 20 + 9 * i, 0.4 * i, 12, 12);
        g.SetColor(Color(0, 0, 255));
        g.FillRect(130, 90, 20, 20);
    }

    // The renderer's last error as the settings keep it; empty when none.
    std::string RuntimeError() const
    {
        std::uint32_t type = 0;
        char text[256] = {};
        std::uint32_t size = sizeof text - 1;
        return app->RegistryRead("Test3D\\RuntimeError", type, text, size) ? std::string(text) : std::string();
    }

    // The composed frame, 0x00RRGGBB.
    static std::vector<std::uint32_t> Composed(DDInterface& display)
    {
        std::vector<std::uint32_t> out;
        displaytest::pd::Locked locked;
        if (!displaytest::pd::lock(display.mDrawSurface.get(), locked))
            return out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                out.push_back(
                    display.FromScreen(displaytest::pd::read_pixel(
                        static_cast<const std::uint8_t*>(locked.pixels) + y * locked.pitch, x, display.mBitCount)) &
                    0xFFFFFF);
        displaytest::pd::unlock(display.mDrawSurface.get());
        return out;
    }
};

TEST_F(HardwareDisplayTest, TheRendererDrawsTheSamePictureAsSoftware)
{
    displaytest::SimulatedDesktop desktop(displaytest::Desktop(1280, 1024));
    DDInterface& display = Make(kWidth, kHeight, true);
    ASSERT_EQ(display.Init(window, true), Wren::RESULT_OK) << display.mLastError;
    ASSERT_FALSE(display.GetScreenImage()->IsScreen3D());
    DrawScene(display);
    ASSERT_TRUE(display.Redraw(nullptr));
    const std::vector<std::uint32_t> software = Composed(display);

    display.mUse3D = true;
    ASSERT_EQ(display.Init(window, true), Wren::RESULT_OK) << display.mLastError;
    ASSERT_TRUE(display.GetScreenImage()->IsScreen3D());
    DrawScene(display);
    ASSERT_TRUE(display.Redraw(nullptr)) << display.mLastError;
    const std::vector<std::uint32_t> hardware = Composed(display);

    ASSERT_EQ(software.size(), hardware.size());
    // The software rotation leaves a sprite's outermost pixels (nearly) undrawn
    // where the renderer covers them whole; everywhere else the pictures agree.
    int far = 0;
    long total = 0;
    for (std::size_t i = 0; i < software.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>((software[i] >> shift) & 0xFF) -
                                             static_cast<int>((hardware[i] >> shift) & 0xFF)));
        far += worst > 24;
        total += worst;
    }
    EXPECT_LT(far, static_cast<int>(software.size() / 25)) << "pixels far apart";
    EXPECT_LT(total / static_cast<long>(software.size()), 6) << "mean difference";
    for (auto [x, y] : {std::pair{20, 25}, {5, 5}, {150, 10}, {60, 100}}) {
        const std::uint32_t a = software[y * kWidth + x], b = hardware[y * kWidth + x];
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(static_cast<int>((a >> shift) & 0xFF), static_cast<int>((b >> shift) & 0xFF), 8)
                << x << "," << y;
    }
    EXPECT_EQ(hardware[100 * kWidth + 140], 0x0000FFu);
}

TEST_F(HardwareDisplayTest, CoverageSpansPolygonsAndClearsReachTheRenderer)
{
    displaytest::SimulatedDesktop desktop(displaytest::Desktop(1280, 1024));
    DDInterface& display = Make(kWidth, kHeight, true);
    display.mUse3D = true;
    ASSERT_EQ(display.Init(window, true), Wren::RESULT_OK) << display.mLastError;
    DDImage* screen = display.GetScreenImage();
    screen->FillRect(Wren::Rect(0, 0, kWidth, kHeight), Color(255, 255, 255), Wren::DRAWMODE_NORMAL);
    // A text-like coverage: full, half and none along one span.
    const Wren::Span span{5, 10, 3};
    const std::uint8_t coverage[3] = {255, 127, 0};
    screen->FillSpansWithCoverage(&span, 1, Color(255, 0, 0), Wren::DRAWMODE_NORMAL, coverage, 10, 5, 3, 1);
    const Wren::Point triangle[3] = {{40, 40}, {60, 40}, {40, 60}};
    EXPECT_TRUE(screen->FillPolygon(triangle, 3, Wren::Rect(0, 0, kWidth, kHeight), Color(0, 0, 255),
                                    Wren::DRAWMODE_NORMAL, 0, 0, false));
    screen->ClearRect(Wren::Rect(100, 100, 10, 10));
    ASSERT_TRUE(display.Redraw(nullptr)) << display.mLastError;
    const std::vector<std::uint32_t> frame = Composed(display);
    EXPECT_EQ(frame[5 * kWidth + 10], 0xFF0000u);
    EXPECT_NEAR(static_cast<int>(frame[5 * kWidth + 11] >> 8 & 0xFF), 128, 3); // half red over white
    EXPECT_EQ(frame[5 * kWidth + 12], 0xFFFFFFu);
    EXPECT_EQ(frame[42 * kWidth + 42], 0x0000FFu);
    EXPECT_EQ(frame[58 * kWidth + 58], 0xFFFFFFu);
    EXPECT_EQ(frame[105 * kWidth + 105], 0x000000u);
    EXPECT_EQ(frame[99 * kWidth + 105], 0xFFFFFFu);
}

TEST_F(HardwareDisplayTest, ARendererErrorDropsTheDisplayToSoftwareAtTheNextRedraw)
{
    displaytest::SimulatedDesktop desktop(displaytest::Desktop(1280, 1024));
    DDInterface& display = Make(kWidth, kHeight, true);
    display.mUse3D = true;
    ASSERT_EQ(display.Init(window, true), Wren::RESULT_OK) << display.mLastError;
    DrawScene(display);
    display.mD3D->CheckResult(false, "DrawPrimitive (Tri) 1"); // a failed draw call
    EXPECT_FALSE(display.Redraw(nullptr));
    EXPECT_FALSE(display.mUse3D);

    EXPECT_EQ(RuntimeError().rfind("DrawPrimitive (Tri) 1: ", 0), 0u) << RuntimeError();

    // The application sets the display up again: software drawing.
    ASSERT_EQ(display.Init(window, true), Wren::RESULT_OK);
    EXPECT_FALSE(display.GetScreenImage()->IsScreen3D());
    DrawScene(display);
    EXPECT_TRUE(display.Redraw(nullptr));
}

TEST_F(HardwareDisplayTest, ThePassedCapabilityTestTurns3DOnAndIsReadBackOnTheNextStart)
{
    displaytest::SimulatedDesktop desktop(displaytest::Desktop(1280, 1024));
    app->mAutoDetect3D = true;
    DDInterface& first = Make(kWidth, kHeight, true);
    ASSERT_EQ(first.Init(window, true), Wren::RESULT_OK) << first.mLastError;
    ASSERT_NE(first.mTester, nullptr);
    EXPECT_EQ(first.mTester->mFailureReason, "");
    EXPECT_EQ(first.mTester->mRenderTestsRun, 5);
    EXPECT_TRUE(first.mTester->mNewResult);
    EXPECT_TRUE(first.mUse3D);
    EXPECT_TRUE(app->Is3DRecommended());
    EXPECT_TRUE(app->Is3DAccelerated());

    // A second start: a new display reads the stored pass.
    app->mDisplay = std::make_unique<DDInterface>(app.get());
    DDInterface& second = *app->mDisplay;
    ASSERT_EQ(second.Init(window, true), Wren::RESULT_OK) << second.mLastError;
    ASSERT_NE(second.mTester, nullptr);
    EXPECT_EQ(second.mTester->mRenderTestsRun, 0);
    EXPECT_FALSE(second.mTester->mNewResult);
    EXPECT_TRUE(second.mUse3D);
}

TEST_F(HardwareDisplayTest, OnASoftwareRasteriserTheCapabilityTestKeeps3DOff)
{
    displaytest::SimulatedDesktop desktop(displaytest::Desktop(1280, 1024));
    app->mAccept3DOnSoftwareRasteriser = false;
    app->mAutoDetect3D = true;
    DDInterface& display = Make(kWidth, kHeight, true);
    ASSERT_EQ(display.Init(window, true), Wren::RESULT_OK) << display.mLastError;
    ASSERT_NE(display.mTester, nullptr);
    EXPECT_EQ(display.mTester->mFailureReason.rfind("Software rasteriser: ", 0), 0u) << display.mTester->mFailureReason;
    EXPECT_FALSE(display.mUse3D);
    EXPECT_FALSE(app->Is3DRecommended());
    EXPECT_FALSE(app->Is3DAccelerated());
}

// The test left for the first picture: the display starts in 2-D without it, presenting through
// the processor's renderer, and the first present runs it; its pass turns 3-D on, its refusal keeps
// 2-D, and either way the device's presenter takes over.
TEST_F(HardwareDisplayTest, ACapabilityTestLeftForTheFirstPictureRunsAfterItsPresent)
{
    struct Case {
        const char* name;
        bool acceptSoftwareRasteriser;
        bool use3D;
        bool presentOnProcessor; // as a start whose last test found the device drawing on the processor
    };
    for (const Case c : {Case{"passed", true, true, false}, Case{"refused", false, false, false},
                         Case{"passed where the last test found the processor", true, true, true},
                         Case{"refused again", false, false, true}}) {
        SCOPED_TRACE(c.name);
        displaytest::SimulatedDesktop desktop(displaytest::Desktop(1280, 1024));
        app->mRegistryKey = std::string("GloamDeferredTest") + c.name;
        app->mAccept3DOnSoftwareRasteriser = c.acceptSoftwareRasteriser;
        app->mAutoDetect3D = true;
        DDInterface& display = Make(kWidth, kHeight, true);
        display.mDefer3DTest = true;
        display.mPresentOnProcessor = c.presentOnProcessor;
        ASSERT_EQ(display.Init(window, true), Wren::RESULT_OK) << display.mLastError;
        EXPECT_EQ(display.mTester, nullptr);
        EXPECT_FALSE(display.mUse3D);
        EXPECT_TRUE(display.mProcessorPresenter);

        app->mNextDrawTime = 0;
        app->mLastDrawTime = 0;
        EXPECT_TRUE(app->DrawIfDirty());
        ASSERT_NE(app->mDisplay->mTester, nullptr);
        EXPECT_FALSE(app->mDisplay->mDefer3DTest);
        EXPECT_EQ(app->mDisplay->mTester->mFailureReason.empty(), c.use3D) << app->mDisplay->mTester->mFailureReason;
        EXPECT_EQ(app->Is3DAccelerated(), c.use3D);
        EXPECT_TRUE(app->mDisplay->mInitialised);
        // Refused for drawing on the processor: the processor's renderer stays, for this run and
        // (the window made without the device) the next. Passed: the device's presents, the 3-D
        // drawing sharing it, whatever the start expected.
        EXPECT_EQ(app->mDisplay->mProcessorPresenter, !c.use3D);
        EXPECT_EQ(app->mDisplay->mPresentOnProcessor, !c.use3D || c.presentOnProcessor);
        // The next frame is presented by the display as the test left it.
        DrawScene(*app->mDisplay);
        EXPECT_TRUE(app->mDisplay->Redraw(nullptr)) << app->mDisplay->mLastError;
        // The widgets drew into this display's screen image, which goes with it.
        app->mWidgetManager->SetScreenImage(nullptr);
        app->mDisplay.reset();
        platform::window::destroy(window);
        window = nullptr;
    }
}

TEST_F(HardwareDisplayTest, APlaybackTakesTheCapabilityTestsOutcomeFromTheRecording)
{
    displaytest::SimulatedDesktop desktop(displaytest::Desktop(1280, 1024));
    app->mAutoDetect3D = true;
    app->mDemo.recording = true;
    app->mDemo.started = true;
    DDInterface& recorded = Make(kWidth, kHeight, true);
    ASSERT_EQ(recorded.Init(window, true), Wren::RESULT_OK) << recorded.mLastError;
    ASSERT_EQ(recorded.mTester->mRenderTestsRun, 5);
    ASSERT_TRUE(recorded.mUse3D);
    app->mDemo.recording = false;
    const Wren::Buffer stream = app->mDemo.stream;

    // Plays back on a fresh settings key: nothing is tested, read or stored,
    // and the recorded pass turns 3-D on as it did.
    const auto playBack = [&](const Wren::Buffer& recording) -> DDInterface& {
        app->mRegistryKey = "GloamHardwarePlayback";
        app->mDemo = {};
        app->mDemo.playing = true;
        app->mDemo.started = true;
        app->mDemo.stream = recording;
        app->mDemo.stream.RewindRead();
        app->mDisplay = std::make_unique<DDInterface>(app.get());
        EXPECT_EQ(app->mDisplay->Init(window, true), Wren::RESULT_OK) << app->mDisplay->mLastError;
        return *app->mDisplay;
    };
    DDInterface& played = playBack(stream);
    ASSERT_NE(played.mTester, nullptr);
    EXPECT_EQ(played.mTester->mRenderTestsRun, 0);
    EXPECT_EQ(played.mTester->mFailureReason, "");
    EXPECT_TRUE(played.mTester->mNewResult);
    EXPECT_TRUE(played.mUse3D);
    platform::settings::Store store(platform::settings::file_for_key("GloamHardwarePlayback"));
    ravel::load_settings_store(store);
    EXPECT_FALSE(store.get("Test3D", "Version").has_value()) << "a playback stores no test record";

    // A recorded failure keeps 3-D off in the playback, whatever the device could do.
    Wren::WrenAppBase writer;
    writer.mDemo.recording = true;
    writer.mDemo.started = true;
    std::string reason = "Not enough video memory.", warning;
    bool fresh = true;
    writer.DemoSyncString(reason);
    writer.DemoSyncString(warning);
    writer.DemoSyncByte(fresh);
    DDInterface& refused = playBack(writer.mDemo.stream);
    EXPECT_EQ(refused.mTester->mFailureReason, "Not enough video memory.");
    EXPECT_FALSE(refused.mUse3D);
    EXPECT_FALSE(app->Is3DRecommended());
    writer.mDemo.recording = false;
    app->mDemo = {};
}

TEST_F(HardwareDisplayTest, ATextureThatCannotBeRefilledDropsTheDisplayToSoftware)
{
    displaytest::SimulatedDesktop desktop(displaytest::Desktop(1280, 1024));
    DDInterface& display = Make(kWidth, kHeight, true);
    display.mUse3D = true;
    ASSERT_EQ(display.Init(window, true), Wren::RESULT_OK) << display.mLastError;
    DDImage sprite(&display);
    std::vector<std::uint32_t> pixels(32 * 32, 0xFF20A020);
    sprite.SetBits(pixels.data(), 32, 32);
    Graphics(display.GetScreenImage()).DrawImage(&sprite, 10, 10);
    ASSERT_TRUE(display.Redraw(nullptr)) << display.mLastError;
    ASSERT_NE(sprite.mTextureData, nullptr);

    // One pixel changes; the piece's texture is held locked, so the refill
    // cannot write it. The frame still draws, the program goes on, and the
    // next redraw leaves 3-D drawing.
    pixels[0] = 0xFFFF0000;
    sprite.SetBits(pixels.data(), 32, 32);
    platform::render::Texture* piece = sprite.mTextureData->mPieces.at(0).mTexture.get();
    platform::render::Locked held;
    ASSERT_TRUE(platform::render::lock(piece, held));
    Graphics(display.GetScreenImage()).DrawImage(&sprite, 10, 10);
    platform::render::unlock(piece);
    EXPECT_FALSE(display.Redraw(nullptr));
    EXPECT_FALSE(display.mUse3D);
    EXPECT_EQ(RuntimeError().rfind("Lock Texture: ", 0), 0u) << RuntimeError();

    ASSERT_EQ(display.Init(window, true), Wren::RESULT_OK);
    EXPECT_FALSE(display.GetScreenImage()->IsScreen3D());
}

// The renderer's picture reaches the screen in the desktop's own format, channel by channel as
// ToScreen places them: the usual layout, its channels swapped, and the two 16-bit layouts.
struct DesktopFormat {
    const char* name;
    platform::display::PixelFormat format;
};

class HardwareDesktopFormatTest : public HardwareDisplayTest, public ::testing::WithParamInterface<DesktopFormat> {};

INSTANTIATE_TEST_SUITE_P(
    Formats, HardwareDesktopFormatTest,
    ::testing::Values(DesktopFormat{"xrgb8888", platform::display::format_xrgb8888()},
                      DesktopFormat{"xbgr8888", platform::display::PixelFormat{32, 0x000000FF, 0x0000FF00, 0x00FF0000}},
                      DesktopFormat{"rgb565", platform::display::format_rgb565()},
                      DesktopFormat{"rgb555", platform::display::format_rgb555()}),
    [](const ::testing::TestParamInfo<DesktopFormat>& info) { return std::string(info.param.name); });

TEST_P(HardwareDesktopFormatTest, TheRenderersPictureReachesTheScreenInTheDesktopsFormat)
{
    displaytest::SimulatedDesktop desktop(displaytest::Desktop(1280, 1024, GetParam().format));
    DDInterface& display = Make(kWidth, kHeight, true);
    display.mUse3D = true;
    ASSERT_EQ(display.Init(window, true), Wren::RESULT_OK) << display.mLastError;
    ASSERT_TRUE(display.GetScreenImage()->IsScreen3D());
    ASSERT_EQ(display.mBitCount, GetParam().format.bits);
    const struct {
        Color colour;
        std::uint32_t argb;
    } bands[] = {{Color(255, 0, 0), 0xFFFF0000u},     {Color(0, 255, 0), 0xFF00FF00u},
                 {Color(0, 0, 255), 0xFF0000FFu},     {Color(200, 100, 50), 0xFFC86432u},
                 {Color(255, 255, 255), 0xFFFFFFFFu}, {Color(0, 0, 0), 0xFF000000u}};
    Graphics g(display.GetScreenImage());
    for (int i = 0; i < 6; ++i) {
        g.SetColor(bands[i].colour);
        g.FillRect(i * 20, 0, 20, kHeight);
    }
    ASSERT_TRUE(display.Redraw(nullptr)) << display.mLastError;
    const std::vector<std::uint32_t> frame = Composed(display);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(frame[60 * kWidth + i * 20 + 10], display.FromScreen(display.ToScreen(bands[i].argb)) & 0xFFFFFF)
            << "band " << i;
}

} // namespace
