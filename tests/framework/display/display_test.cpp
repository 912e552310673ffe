/*
 * Tests for how the display sets itself up in a window and on a simulated desktop, and how it
 * shows the screen image. Each test builds a DDInterface through DisplayFixture::Make and then
 * calls Init or the application's InitDisplay. The checks cover the presentation rectangle, the
 * stderr size trace, the draw buffer size, pixel format tables and conversions, and the refresh
 * rate limits. The remaining tests cover the error-name lookups and whether the screen image's
 * pixels reach the presented window.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/display/dx_error_names.h"
#include "framework/graphics/display/window_fit.h"
#include "framework/graphics/graphics.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/events.h"

namespace {

using namespace Wren;
using namespace displaytest;

using DisplayInitTest = DisplayFixture;

// An 800x600 request has a 4:3 aspect because 800:600 reduces to 4:3. In a window of that same
// size the picture fills the client area from the origin.
TEST_F(DisplayInitTest, WindowedDummyDriverTracesTheFourLinesAndPresentsAtTheOrigin)
{
    DDInterface& display = Make(800, 600, true);
    // Capture has to begin before Init, because Init writes its size trace to stderr.
    testing::internal::CaptureStderr();
    const int code = display.Init(window, true);
    const std::string trace = testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, RESULT_OK) << display.mLastError;
    EXPECT_TRUE(display.mInitialised);
    EXPECT_EQ(display.mPresentationRect, Rect(0, 0, 800, 600));
    EXPECT_EQ(app->mScreenRect, Rect(0, 0, 800, 600));
    EXPECT_EQ(trace, "Application requests  800 x  600 [ 4: 3]\n"
                     "Hack aspect is                   [ 4: 3]\n"
                     "Window is             800 x  600 [ 4: 3]\n"
                     "Draw buffer is        800 x  600 [ 4: 3]\n");
    ASSERT_NE(display.GetScreenImage(), nullptr);
    EXPECT_EQ(display.GetScreenImage()->mWidth, 800);
    EXPECT_EQ(display.GetScreenImage()->mHeight, 600);
}

TEST_F(DisplayInitTest, FullScreenKeepsTheDesktopModeAndCentresThePicture)
{
    // Worked cases. A 4:3 picture scaled to a height of 1080 is 1440 wide and is centred at
    // (1920-1440)/2=240. On 1366x768 it is 1024 wide, at (1366-1024)/2=171. Widening sets the
    // buffer width from the desktop aspect with truncation: 600*1920/1080=1066 and
    // 600*1366/768=1067. A 1280x1024 desktop keeps the full width and gets 1280*3/4=960 rows at
    // (1024-960)/2=32. Aspect correction is expected only on the two desktops wider than 4:3.
    const struct {
        int desktopWidth, desktopHeight;
        bool widen;
        Rect presentation;
        int drawWidth;
        bool corrected;
    } cases[] = {
        {1920, 1080, false, Rect(240, 0, 1440, 1080), 800, true},
        {1920, 1080, true, Rect(0, 0, 1920, 1080), 1066, true},
        {1366, 768, false, Rect(171, 0, 1024, 768), 800, true},
        {1366, 768, true, Rect(0, 0, 1366, 768), 1067, true},
        // A desktop narrower than the picture: bars above and below instead of a stretch.
        {1280, 1024, false, Rect(0, 32, 1280, 960), 800, false},
        {800, 600, false, Rect(0, 0, 800, 600), 800, false},
    };
    DDInterface& display = Make(800, 600, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktopWidth) + "x" + std::to_string(c.desktopHeight) + (c.widen ? " wide" : ""));
        // Each iteration's SimulatedDesktop is destroyed at the end of that iteration, which
        // clears the simulation before the next case installs its own.
        SimulatedDesktop desktop(Desktop(c.desktopWidth, c.desktopHeight));
        app->mWidenDrawBuffer = c.widen;
        // Cleared before each Init, so the later check reflects this Init and not the previous
        // case.
        display.mAspectCorrected = false;
        testing::internal::CaptureStderr();
        ASSERT_EQ(display.Init(window, false), RESULT_OK) << display.mLastError;
        const std::string trace = testing::internal::GetCapturedStderr();
        // What the desktop gives decides the draw buffer; the picture is shown where it fits the
        // window as the window really is (the dummy driver's full-screen window keeps its own size).
        int windowWidth = 0, windowHeight = 0;
        ASSERT_TRUE(platform::window::client_size(window, windowWidth, windowHeight));
        // The exact rectangle can only be compared when the dummy driver's full-screen window
        // really has the desktop's size. The FitInside comparison below holds either way.
        if (windowWidth == c.desktopWidth && windowHeight == c.desktopHeight) {
            EXPECT_EQ(display.mPresentationRect, c.presentation);
        }
        EXPECT_EQ(display.mPresentationRect, FitInside(c.drawWidth, 600, windowWidth, windowHeight));
        EXPECT_EQ(display.mWidth, c.drawWidth);
        EXPECT_EQ(display.mHeight, 600);
        EXPECT_EQ(display.mAspectCorrected, c.corrected);
        EXPECT_EQ(display.mDisplayWidth, c.desktopWidth);
        EXPECT_NE(trace.find("Desktop is"), std::string::npos) << trace;
    }
    // In full screen the trace replaces the windowed "Hack aspect" and "Window" lines with
    // "Desktop is" and "Display is".
    SimulatedDesktop desktop(Desktop(1920, 1080));
    app->mWidenDrawBuffer = false;
    testing::internal::CaptureStderr();
    ASSERT_EQ(display.Init(window, false), RESULT_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Application requests  800 x  600 [ 4: 3]\n"
                                                      "Desktop is           1920 x 1080 [16: 9]\n"
                                                      "Display is           1920 x 1080 [16: 9]\n"
                                                      "Draw buffer is        800 x  600 [ 4: 3]\n");
}

TEST_F(DisplayInitTest, ThePictureAndThePointerFollowTheWindowsRealSize)
{
    // Worked cases. At 1000x600 the 800-wide picture sits at (1000-800)/2=100. At 800x700 it sits
    // at (700-600)/2=50. At 400x300 it is scaled to half.
    const struct {
        int width, height; // the window's size after the change
        Rect presentation;
    } cases[] = {
        {1000, 600, Rect(100, 0, 800, 600)}, // wider: bars left and right
        {800, 700, Rect(0, 50, 800, 600)},   // taller: bars above and below
        {400, 300, Rect(0, 0, 400, 300)},    // smaller: scaled down whole
        {800, 600, Rect(0, 0, 800, 600)},    // back to the asked size
    };
    Make(800, 600, true);
    // The window procedure is handed only the window handle, so the application is attached as
    // user data. It is cleared again at the end, before TearDown deletes the application.
    platform::window::set_user_data(window, app.get());
    ASSERT_EQ(app->InitDisplay(), RESULT_OK) << app->mDisplay->mLastError;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        platform::window::set_client_size(window, c.width, c.height);
        // The size change arrives as the system reports it, through the window procedure.
        platform::events::pump([](const platform::events::Message& m) {
            WrenAppBase::WindowProc(m.window, m.message, m.wparam, m.lparam);
        });
        app->ProcessQueuedMessages(false);
        EXPECT_EQ(app->mDisplay->mPresentationRect, c.presentation);
        // Clicks on the picture's first pixel, its middle and its last pixel land on the screen's
        // first pixel, its middle and its last (or, scaled down, the pixel before it).
        const Rect& r = c.presentation;
        const struct {
            int x, y, screenX, screenY;
        } clicks[] = {
            {r.mX, r.mY, 0, 0},
            {r.mX + r.mWidth / 2, r.mY + r.mHeight / 2, 400, 300},
            {r.mX + r.mWidth - 1, r.mY + r.mHeight - 1, 799, 599},
        };
        for (const auto& click : clicks) {
            int x = click.x, y = click.y;
            app->mWidgetManager->RemapMousePoint(x, y);
            // The tolerance is how many screen pixels one window pixel covers, using integer
            // division: 800/800=1, and 800/400=2. For example, at half scale the last pixel 399
            // maps to about 798, which is within 2 of 799.
            EXPECT_LE(std::abs(x - click.screenX), 800 / r.mWidth) << click.x;
            EXPECT_LE(std::abs(y - click.screenY), 600 / r.mHeight) << click.y;
        }
        // Redrawing into the resized window has to succeed for every size in the list.
        EXPECT_TRUE(app->mDisplay->Redraw(nullptr));
    }
    platform::window::set_user_data(window, nullptr);
}

TEST_F(DisplayInitTest, ScreenFormatGivesChannelsTablesAndConversions)
{
    DDInterface& display = Make(64, 48, true);
    {
        // RGB565 gives 5-bit red at shift 11, 6-bit green at shift 5 and 5-bit blue at shift 0.
        SimulatedDesktop desktop(Desktop(1024, 768, pd::format_rgb565()));
        ASSERT_EQ(display.Init(window, true), RESULT_OK) << display.mLastError;
        EXPECT_EQ(display.mBitCount, 16);
        EXPECT_EQ(display.mRedShift, 11);
        EXPECT_EQ(display.mGreenShift, 5);
        EXPECT_EQ(display.mBlueShift, 0);
        EXPECT_EQ(display.mRedBits, 5);
        EXPECT_EQ(display.mGreenBits, 6);
        EXPECT_EQ(display.mBlueBits, 5);
        // Each clamp table has 2^(bits+1)-1 entries: 63 for 5 bits, 127 for 6 bits and 511 for 8
        // bits. Indices above the channel maximum saturate, so red 62 gives 31, while green 40 is
        // below 63 and stays 40.
        EXPECT_EQ(display.mRedClampTable.size(), 63u);
        EXPECT_EQ(display.mGreenClampTable.size(), 127u);
        EXPECT_EQ(display.mBlueClampTable.size(), 63u);
        EXPECT_EQ(display.mRedClampTable[62], 31);
        EXPECT_EQ(display.mGreenClampTable[40], 40);
        EXPECT_EQ(display.mRedConversion[255], 0xF800u);
        EXPECT_EQ(display.mGreenConversion[255], 0x07E0u);
        EXPECT_EQ(display.mRedConversion[0], 0u);
        // Worked example: red 0xFF becomes 31<<11=0xF800, green 0x80 becomes 32<<5=0x400 and blue
        // 0x40 becomes 8. Together they make 0xFC08, and the alpha byte is dropped.
        EXPECT_EQ(display.ToScreen(0xFFFF8040u), 0xFC08u);
        // The low bits of each channel read back as zero: 5-bit 31 is 248.
        EXPECT_EQ(display.FromScreen(0xF800), 0xFFF80000u);
        // Green 63 reads back as 252 (0xFC) and red and blue 31 read back as 0xF8, with opaque
        // alpha added.
        EXPECT_EQ(display.FromScreen(0xFFFF), 0xFFF8FCF8u);
        EXPECT_TRUE(gRGBOrderedSurface);
    }
    {
        SimulatedDesktop desktop(Desktop(1024, 768, pd::format_xrgb8888()));
        ASSERT_EQ(display.Init(window, true), RESULT_OK);
        EXPECT_EQ(display.mRedShift, 16);
        EXPECT_EQ(display.mGreenShift, 8);
        EXPECT_EQ(display.mBlueBits, 8);
        EXPECT_EQ(display.mRedClampTable.size(), 511u);
        for (std::uint32_t v : {0u, 1u, 128u, 255u})
            EXPECT_EQ(display.mRedConversion[v], v << 16);
        // On XRGB8888 the conversion only drops alpha, and reading back sets alpha to 0xFF.
        EXPECT_EQ(display.ToScreen(0x80123456u), 0x123456u);
        EXPECT_EQ(display.FromScreen(0x123456u), 0xFF123456u);
    }
    {
        // A 24-bit screen is refused without touching the last error.
        pd::PixelFormat packed{24, 0xFF0000, 0xFF00, 0xFF};
        SimulatedDesktop desktop(Desktop(1024, 768, packed));
        // The error text is seeded beforehand so the check below can show that Init leaves it
        // untouched when it refuses the depth.
        display.mLastError = "before";
        EXPECT_EQ(display.Init(window, true), RESULT_INVALID_COLORDEPTH);
        EXPECT_EQ(display.mLastError, "before");
        EXPECT_FALSE(display.mInitialised);
        // Init failed, so the display is not initialised and Redraw refuses.
        EXPECT_FALSE(display.Redraw(nullptr));
    }
}

TEST_F(DisplayInitTest, RefreshRateIsKeptBetween60And100AndFlagged)
{
    const struct {
        int reported, rate, milliseconds;
        bool flagged;
    } cases[] = {
        {0, 60, 16, true}, {50, 60, 16, true}, {75, 75, 13, false}, {100, 100, 10, false}, {120, 100, 10, true}};
    DDInterface& display = Make(64, 48, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        SimulatedDesktop desktop(Desktop(1024, 768, pd::format_xrgb8888(), c.reported));
        // Reset on every case so that a flag set by an earlier case cannot make a later
        // expectation of false pass or fail.
        app->mNoRefreshLock = false;
        ASSERT_EQ(display.Init(window, true), RESULT_OK);
        EXPECT_EQ(display.mRefreshRate, c.rate);
        EXPECT_EQ(display.mMillisecondsPerRefresh, c.milliseconds);
        EXPECT_EQ(app->mNoRefreshLock, c.flagged);
    }
}

TEST_F(DisplayInitTest, InitWithoutAPresentableWindowFailsWithTheDeviceCode)
{
    DDInterface& display = Make(64, 48, true);
    platform::window::Handle invisible = platform::window::create_invisible();
    EXPECT_EQ(display.Init(invisible, true), RESULT_DD_CREATE_FAIL);
    EXPECT_FALSE(display.mInitialised);
    // rfind(prefix, 0)==0 is a starts-with test on the error text.
    EXPECT_EQ(display.mLastError.rfind("DirectDrawCreate: ", 0), 0u) << display.mLastError;
    platform::window::destroy(invisible);
    // The next Init starts afresh and succeeds.
    EXPECT_EQ(display.Init(window, true), RESULT_OK);
}

TEST(DisplayNamesTest, ResultCodesAndDirectXNames)
{
    const struct {
        std::int32_t code;
        const char* name;
    } results[] = {{0, "RESULT_OK"},
                   {1, "RESULT_FAIL"},
                   {2, "RESULT_DD_CREATE_FAIL"},
                   {3, "RESULT_SURFACE_FAIL"},
                   {4, "RESULT_EXCLUSIVE_FAIL"},
                   {5, "RESULT_DISPCHANGE_FAIL"},
                   {6, "RESULT_INVALID_COLORDEPTH"},
                   {7, "RESULT_UNKNOWN"},
                   {-1, "RESULT_UNKNOWN"}};
    // Codes 0 to 6 have names, and 7 and -1 both fall outside the list and give RESULT_UNKNOWN.
    for (const auto& r : results)
        EXPECT_STREQ(GetDisplayResultName(r.code), r.name) << r.code;

    const struct {
        std::uint32_t code;
        const char* name;
    } names[] = {{0x887601C2u, "DDERR_SURFACELOST"},
                 {0x88760091u, "DDERR_INVALIDPIXELFORMAT"},
                 {0x8876024Cu, "DDERR_NOTPALETTIZED"},
                 {0x8876024Du, "DDERR_NOTPALETTIZED"},
                 {0x80004001u, "DDERR_UNSUPPORTED"},
                 {0x80004005u, "DSERR_GENERIC"},
                 {0x8007000Eu, "E_OUTOFMEMORY"},
                 {0x88760834u, "D3DERR_INVALIDSTATEBLOCK"},
                 {0x88780096u, "DSERR_BUFFERLOST"},
                 {0u, "0"},
                 {0x88760001u, "88760001"},
                 {0x7FFFFFFFu, "7fffffff"}};
    for (const auto& n : names)
        EXPECT_EQ(GetDirectXErrorName(static_cast<std::int32_t>(n.code)), n.name) << std::hex << n.code;
}

TEST(DisplayNamesTest, TableHoldsEveryNameOnceByFamily)
{
    int count = 0;
    const DirectXErrorName* table = GetDirectXErrorTable(count);
    int dd = 0, d3d = 0, ds = 0, other = 0;
    std::set<std::uint32_t> codes;
    // Every entry is counted under its name prefix. Inserting the entry's code into a set fails
    // for a repeated code, which is how duplicates are caught.
    for (int i = 0; i < count; ++i) {
        const std::string name = table[i].name;
        if (name.rfind("DDERR_", 0) == 0)
            ++dd;
        else if (name.rfind("D3DERR_", 0) == 0)
            ++d3d;
        else if (name.rfind("DSERR_", 0) == 0)
            ++ds;
        else
            ++other;
        EXPECT_TRUE(codes.insert(table[i].code).second) << name;
    }
    EXPECT_EQ(dd, 109);
    EXPECT_EQ(d3d, 70);
    EXPECT_EQ(ds, 13);
    EXPECT_EQ(other, 1);
}

using PresentTest = DisplayFixture;

// What the widgets draw into the screen image reaches the window, scaled into
// the presentation rectangle, on 16-bit and 32-bit screens.
TEST_F(PresentTest, ScreenImageReachesTheWindowOnBothDepths)
{
    // The first pass makes the display and the second pass re-runs Init on that same display with
    // the 16-bit format.
    for (const pd::PixelFormat format : {pd::format_xrgb8888(), pd::format_rgb565()}) {
        SCOPED_TRACE(format.bits);
        SimulatedDesktop desktop(Desktop(1024, 768, format));
        DDInterface& display = app->mDisplay != nullptr ? *app->mDisplay : Make(64, 48, true);
        ASSERT_EQ(display.Init(window, true), RESULT_OK) << display.mLastError;
        DDImage* screen = display.GetScreenImage();
        // The screen is filled blue and then given a red rectangle covering x 16..47 and y 8..23.
        screen->FillRect(Rect(0, 0, 64, 48), Color(0, 0, 255), DRAWMODE_NORMAL);
        screen->FillRect(Rect(16, 8, 32, 16), Color(255, 0, 0), DRAWMODE_NORMAL);
        ASSERT_TRUE(display.Redraw(nullptr)) << display.mLastError;
        int w = 0, h = 0;
        std::vector<std::uint32_t> shown;
        ASSERT_TRUE(pd::read_presented(display.mPresenter.get(), w, h, shown)) << pd::last_error();
        ASSERT_EQ(w, 64);
        ASSERT_EQ(h, 48);
        // The 0xF8 mask keeps only the top five bits of each channel, so colours that lost their
        // low bits in RGB565 still match. Pixel (20,10) is inside the red rectangle, and (2,2) and
        // (50,30) are outside it.
        EXPECT_EQ(shown[10 * 64 + 20] & 0xF8F8F8u, 0xF80000u);
        EXPECT_EQ(shown[2 * 64 + 2] & 0xF8F8F8u, 0x0000F8u);
        EXPECT_EQ(shown[30 * 64 + 50] & 0xF8F8F8u, 0x0000F8u);
    }
}

// A widget that paints itself one colour.
class FilledWidget : public Widget {
public:
    explicit FilledWidget(Color colour) : mColour(colour) {}
    void Draw(Graphics* g) override
    {
        g->SetColor(mColour);
        // Fills the widget's whole area, measured from its own origin, in the current colour.
        g->FillRect(0, 0, mWidth, mHeight);
    }
    Color mColour;
};

// Switching to video-memory drawing and back replaces the display's screen image; the widgets'
// next frame goes into the new one (and so reaches the window), never into the one deleted.
TEST_F(PresentTest, WidgetsDrawIntoTheScreenImageThatVideoMemoryDrawingMade)
{
    SimulatedDesktop desktop(Desktop(1024, 768));
    DDInterface& display = Make(64, 48, true);
    ASSERT_EQ(app->InitDisplay(), RESULT_OK) << display.mLastError;
    FilledWidget widget(Color(255, 0, 0));
    widget.Resize(0, 0, 64, 48);
    app->mWidgetManager->AddChild(&widget);
    for (const bool videoMemory : {true, false}) {
        SCOPED_TRACE(videoMemory);
        // Each switch replaces the display's screen image. The check below confirms that the
        // widget manager now points at the new one.
        app->SetVideoMemoryDrawing(videoMemory);
        ASSERT_NE(display.GetScreenImage(), nullptr);
        EXPECT_EQ(app->mWidgetManager->GetScreenImage(), display.GetScreenImage());
        widget.mColour = videoMemory ? Color(255, 0, 0) : Color(0, 255, 0);
        // Marking the widget dirty makes DrawDirtyWidgets repaint it into the current screen image
        // before the redraw.
        widget.FlagDirty();
        ASSERT_TRUE(app->mWidgetManager->DrawDirtyWidgets());
        ASSERT_TRUE(display.Redraw(nullptr)) << display.mLastError;
        int w = 0, h = 0;
        std::vector<std::uint32_t> shown;
        ASSERT_TRUE(pd::read_presented(display.mPresenter.get(), w, h, shown)) << pd::last_error();
        ASSERT_EQ(shown.size(), 64u * 48u);
        // The colour at (30,20) tells which pass's screen image reached the window: red in video
        // memory, green otherwise.
        EXPECT_EQ(shown[20 * 64 + 30] & 0xF8F8F8u, videoMemory ? 0xF80000u : 0x00F800u);
    }
    app->mWidgetManager->RemoveChild(&widget);
}

} // namespace
