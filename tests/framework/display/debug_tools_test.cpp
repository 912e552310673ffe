// The developer aids: the overlays and their keys, the diagnostic text, the "Video Stats" box,
// screenshots and the image-list dump.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "framework/app/app_data.h"
#include "framework/app/debug_overlays.h"
#include "framework/app/image_dump.h"
#include "framework/app/input_target.h"
#include "framework/graphics/d3d/d3d_interface.h"
#include "framework/graphics/d3d/d3d_tester.h"
#include "framework/graphics/d3d/texture_data.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/text/helpers.h"
#include "platform/events.h"
#include "support/box_recorder.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using namespace Wren;
using displaytest::DisplayFixture;
namespace fs = std::filesystem;
namespace ev = platform::events;

// Holds Shift when asked; reports a pointer position.
class Keys : public InputTarget {
public:
    // IsKeyDown reports key code 16 as down only while this is set; every other key is up.
    bool shift = false;
    // Counts FlagTreeDirty calls, one per overlay change.
    int dirtyFlags = 0;
    bool IsKeyDown(int keyCode) override { return keyCode == 16 && shift; }
    void FlagTreeDirty() override { ++dirtyFlags; }
    void GetLastMousePosition(int& x, int& y) override
    {
        // The fixed position that overlay kind 1 shows as "12,34".
        x = 12;
        y = 34;
    }
};

// The data folder points into a fresh folder while it lives.
class DataFolder {
public:
    testsupport::TempDir dir;
    // Points the data folder at the temporary folder, with a trailing slash; the destructor clears
    // the setting.
    DataFolder() { SetAppDataFolder(dir.str() + "/"); }
    ~DataFolder() { SetAppDataFolder(""); }
    std::string path(const std::string& name) const { return dir.file(name); }
};

TEST(DebugTextTest, TheDiagnosticTextNamesTheProductItsAgeModeAndThread)
{
    apptest::PrivateFolders folders;
    apptest::FakeClock clock;
    WrenAppBase app;
    app.mProductName = "Gloam";
    app.mProductVersion = "1.008";
    app.mMainThreadId = 0xBEEF;
    // The clock is moved to 1 h 2 min 3 s plus 999 ms (3,723,999 ms), and the text shows 01:02:03,
    // so the leftover milliseconds are dropped; the thread id is printed in upper-case hex with no
    // prefix.
    clock.advance(((1 * 60 + 2) * 60 + 3) * 1000 + 999);
    app.mWindowed = true;
    EXPECT_EQ(app.BuildDiagnosticText(), "Product: Gloam\r\nVersion: 1.008\r\nTime Loaded: 01:02:03\r\n"
                                         "Fullscreen: No\r\nPrimary ThreadId: BEEF\r\n");
    app.mWindowed = false;
    EXPECT_NE(app.BuildDiagnosticText().find("Fullscreen: Yes\r\n"), std::string::npos);
}

TEST(DebugTextTest, VideoStatsShowTheModeAndTheCounts)
{
    apptest::PrivateFolders folders;
    testsupport::BoxRecorder boxes;
    std::vector<std::string> captions;
    platform::message_box::set_responder([&](const platform::message_box::Request& r) {
        boxes.texts.push_back(r.text);
        captions.push_back(r.caption);
        return platform::message_box::Answer::ok;
    });
    WrenAppBase app;
    MemoryImage one;
    MemoryImage two;
    // Counted after both local images exist, so the expected "Num Images" includes them.
    const std::size_t registered = app.mMemoryImages.size();
    EXPECT_TRUE(app.HandleDebugKey(ev::VK_F8));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(captions[0], "Video Stats");
    EXPECT_EQ(boxes.texts[0], "3D-Mode is Off (3D is Unsupported on this system)\r\n\r\n"
                              "Num Images: " +
                                  std::to_string(registered) +
                                  "\r\nNum Sounds: 0\r\nVideo Memory: 0/0 KB\r\nTexture Memory: 0 KB\r\n"
                                  "A8R8G8B8: 0 - 0 KB\r\nA4R4G4B4: 0 - 0 KB\r\nR5G6B5: 0 - 0 KB\r\n"
                                  "Palette8: 0 - 0 KB\r\n");
}

TEST(OverlayTest, F3SwitchesTheOverlayAndShiftF3ItsKind)
{
    apptest::PrivateFolders folders;
    apptest::FakeClock clock;
    WrenAppBase app;
    Keys keys;
    app.SetInputTarget(&keys);

    // F3 without Shift returns false, yet it switches the overlay on with kind 0 and asks for a
    // fresh measurement.
    EXPECT_FALSE(app.HandleDebugKey(ev::VK_F3));
    EXPECT_TRUE(app.mShowOverlay);
    EXPECT_EQ(app.mOverlayKind, 0);
    ASSERT_NE(app.mDebugOverlays, nullptr);
    EXPECT_TRUE(app.mDebugOverlays->mRestartMeasurement);

    // Switched on, the frame rate reads 0 until a whole second has been measured.
    app.DrawIfDirty();
    EXPECT_EQ(app.mDebugOverlays->mText, "FPS: 0");
    for (int i = 0; i < 5; ++i)
        app.DrawIfDirty();
    EXPECT_EQ(app.mDebugOverlays->mText, "FPS: 0");
    ASSERT_NE(app.mDebugOverlays->mImage, nullptr);
    EXPECT_EQ(app.mDebugOverlays->mImage->mWidth, 50);
    EXPECT_EQ(app.mDebugOverlays->mImage->mHeight, app.mDebugOverlays->mFpsFont->GetHeight() + 4);

    // Shift+F3 moves the kind 0 -> 1 -> 0 without hiding the overlay; kind 1 shows the pointer
    // position from Keys.
    keys.shift = true;
    app.HandleDebugKey(ev::VK_F3);
    EXPECT_EQ(app.mOverlayKind, 1);
    app.DrawIfDirty();
    EXPECT_EQ(app.mDebugOverlays->mText, "12,34");
    app.HandleDebugKey(ev::VK_F3);
    EXPECT_EQ(app.mOverlayKind, 0);
    EXPECT_TRUE(app.mShowOverlay) << "Shift+F3 never hides";

    keys.shift = false;
    app.HandleDebugKey(ev::VK_F3);
    EXPECT_FALSE(app.mShowOverlay);
    // Each of the four F3 presses flagged the tree dirty once.
    EXPECT_EQ(keys.dirtyFlags, 4);
    app.SetInputTarget(nullptr);
}

TEST(OverlayTest, TheDemoTimeShowsWhatIsLeftOncePerSecondOfPlayback)
{
    apptest::PrivateFolders folders;
    apptest::FakeClock clock;
    WrenAppBase app;
    // The remaining time is (length - updates done) x frame time: (6000 - 1500) x 10 = 45,000 ms,
    // shown as 00:00:45. At 1600 updates it would be 44 s, but it shows only once 1000 ms of clock
    // have passed.
    app.mDemo.playing = true;
    app.mDemo.length = 6000;
    app.mFrameTime = 10;
    app.mUpdateCount = 1500;
    app.UpdateDemoTimeOverlay();
    EXPECT_EQ(app.mDebugOverlays->mDemoText, "00:00:45");
    app.mUpdateCount = 1600;
    clock.advance(999);
    app.UpdateDemoTimeOverlay();
    EXPECT_EQ(app.mDebugOverlays->mDemoText, "00:00:45");
    clock.advance(1);
    app.UpdateDemoTimeOverlay();
    EXPECT_EQ(app.mDebugOverlays->mDemoText, "00:00:44");
    // At four times the speed a quarter second is enough.
    app.mSpeed = 4.0;
    app.mUpdateCount = 1700;
    clock.advance(250);
    app.UpdateDemoTimeOverlay();
    EXPECT_EQ(app.mDebugOverlays->mDemoText, "00:00:43");
}

TEST(ImageDumpTest, MemoryUseByKindOfBuffer)
{
    apptest::PrivateFolders folders;
    WrenAppBase app;
    // Two colours make a 100 x 100 image that can be palettised.
    std::vector<std::uint32_t> twoColours(100 * 100, 0xFF102030);
    twoColours[0] = 0xFF000000;

    MemoryImage palettised;
    palettised.SetBits(twoColours.data(), 100, 100);
    ASSERT_TRUE(palettised.Palettize());
    ImageMemoryUse use = MeasureImageMemory(palettised);
    // 11,024 = 10,000 one-byte indices + 1,024 for the palette, and nothing else counts toward the
    // total.
    EXPECT_EQ(use.mPalettized, 11024);
    EXPECT_EQ(use.Total(), 11024);

    MemoryImage plain;
    plain.SetBits(twoColours.data(), 100, 100);
    use = MeasureImageMemory(plain);
    // The plain image costs 100 x 100 x 4 = 40,000 bytes; building its alpha run lengths adds
    // 10,000, one byte per pixel.
    EXPECT_EQ(use.mBits, 40000);
    EXPECT_EQ(use.mPalettized, 0);
    plain.GetAlphaRunLengths();
    EXPECT_EQ(MeasureImageMemory(plain).mRLAlpha, 10000);

    MemoryImage empty;
    EXPECT_EQ(MeasureImageMemory(empty).Total(), 0);
}

TEST(ImageDumpTest, TheThumbnailSamplesTheMiddleOfEachSixtyFourth)
{
    // Each pixel holds y << 16 | x, so every thumbnail entry shows which source pixel was sampled.
    std::vector<std::uint32_t> bits(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            bits[y * 640 + x] = static_cast<std::uint32_t>(y << 16 | x);
    const std::vector<std::uint32_t> thumb = SampleThumbnail(bits.data(), 640, 480);
    ASSERT_EQ(thumb.size(), 64u * 64u);
    // Columns are 640 / 64 = 10 wide and sampled at their middle, x = 5, 15, 25 ... 635; rows are
    // 480 / 64 = 7.5 high, and (i + 0.5) x 7.5 gives 3, 11, 18 ... 476.
    EXPECT_EQ(thumb[0], (3u << 16) | 5u);
    EXPECT_EQ(thumb[1], (3u << 16) | 15u);
    EXPECT_EQ(thumb[2], (3u << 16) | 25u);
    EXPECT_EQ(thumb[64 * 1], (11u << 16) | 5u);
    EXPECT_EQ(thumb[64 * 2], (18u << 16) | 5u);
    EXPECT_EQ(thumb[64 * 64 - 1], (476u << 16) | 635u);
    // A picture smaller than the thumbnail repeats its pixels; none gives none.
    const std::uint32_t one = 0xFFABCDEF;
    // A 1 x 1 picture fills all 64 x 64 entries with its one pixel; a null pointer or a zero width
    // gives an empty result.
    EXPECT_EQ(SampleThumbnail(&one, 1, 1), std::vector<std::uint32_t>(64 * 64, one));
    EXPECT_TRUE(SampleThumbnail(nullptr, 0, 0).empty());
    EXPECT_TRUE(SampleThumbnail(&one, 0, 1).empty());
}

class ScreenToolsTest : public DisplayFixture {
protected:
    DataFolder data;
    Keys keys;

    // A display of 64 x 48 showing a pattern; answers the screen image.
    DDImage& Present()
    {
        DDInterface& display = Make(64, 48, true);
        EXPECT_EQ(display.Init(window, true), RESULT_OK) << display.mLastError;
        DDImage& screen = *display.GetScreenImage();
        Graphics g(&screen);
        for (int y = 0; y < 48; y += 8)
            for (int x = 0; x < 64; x += 8) {
                g.SetColor(Color(x * 4, y * 5, (x + y) * 2));
                g.FillRect(x, y, 8, 8);
            }
        app->Redraw(nullptr);
        app->SetInputTarget(&keys);
        return screen;
    }
    void TearDown() override
    {
        app->SetInputTarget(nullptr);
        DisplayFixture::TearDown();
    }
};

TEST_F(ScreenToolsTest, TheNextScreenshotFollowsTheLargestNumberAndHoldsTheScreen)
{
    DDImage& screen = Present();
    const std::string folder = data.path("_screenshots");
    fs::create_directories(folder);
    // Only "image<number>.png" names count: image7.png is the largest, so the next shot is
    // image8.png, while image12.jpg, photo40.png and imagex.png are ignored.
    for (const char* name : {"image1.png", "image7.png", "image12.jpg", "photo40.png", "imagex.png"})
        std::ofstream(folder + "/" + name) << "x";

    app->mTimeBank = 500;
    EXPECT_TRUE(app->HandleDebugKey(ev::VK_F11));
    ASSERT_TRUE(fs::exists(folder + "/image8.png"));
    // Taking a screenshot also sets the time bank to 0.
    EXPECT_EQ(app->mTimeBank, 0);
    std::unique_ptr<ImageLib::Image> shot(ImageLib::ReadPNGImage(folder + "/image8.png"));
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->width, 64);
    ASSERT_EQ(shot->height, 48);
    const std::uint32_t* bits = screen.GetBits();
    // Every pixel of the saved PNG equals the screen image's bits.
    for (int i = 0; i < 64 * 48; ++i)
        ASSERT_EQ(shot->bits[i], bits[i]) << i;

    app->HandleDebugKey(ev::VK_F11);
    EXPECT_TRUE(fs::exists(folder + "/image9.png"));
}

TEST_F(ScreenToolsTest, TheDumpListsEveryImageLargestFirstWithItsPictures)
{
    Present();
    const std::string folder = data.path("_dump");
    fs::create_directories(folder);
    // A file left in the dump folder from before must be gone after the dump.
    std::ofstream(folder + "/stale.txt") << "old";

    auto big = std::make_unique<MemoryImage>();
    std::vector<std::uint32_t> pixels(300 * 200);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    big->SetBits(pixels.data(), 300, 200);
    big->mFilePath = "images/big.png";
    auto nothing = std::make_unique<MemoryImage>(); // no pixels: listed, nothing written

    // With Shift held, F11 writes the image dump instead of a screenshot.
    keys.shift = true;
    EXPECT_TRUE(app->HandleDebugKey(ev::VK_F11));
    EXPECT_FALSE(fs::exists(folder + "/stale.txt"));
    const std::string html = testsupport::read_file(folder + "/imagelist.html");
    ASSERT_EQ(html.rfind("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>", 0), 0u);
    EXPECT_NE(html.find("\n</B></FONT><BR>\nTotal Image Allocation: "), std::string::npos);
    // The largest image is first: the 300 x 200 one, whose bits cost 240,000 bytes.
    const std::string firstRow = "<TR>\n<TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A></TD>\n"
                                 "<TD ALIGN=RIGHT>300 x 200<BR>240,000 bytes</TD>\n<TD>mBits<BR>240,000</TD>\n"
                                 "<TD></TD>\n<TD></TD>\n<TD></TD>\n";
    EXPECT_NE(html.find("<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>" + firstRow), std::string::npos) << html;
    EXPECT_NE(html.find("<TD>images/big.png</TD>\n</TR>\n"), std::string::npos);
    // The image without pixels is still listed, as 0 x 0 and 0 bytes.
    EXPECT_NE(html.find("<TD ALIGN=RIGHT>0 x 0<BR>0 bytes</TD>"), std::string::npos);
    EXPECT_NE(html.find("<TD>Totals</TD>\n"), std::string::npos);
    const std::string end = "<TD>&nbsp;</TD>\n</TABLE></CENTER></BODY></HTML>\n";
    ASSERT_GT(html.size(), end.size());
    EXPECT_EQ(html.substr(html.size() - end.size()), end);

    // img0000.png holds the full-size pixels of the largest image, and thumb0000.jpg holds a 64 x
    // 64 thumbnail of it.
    std::unique_ptr<ImageLib::Image> copy(ImageLib::ReadPNGImage(folder + "/img0000.png"));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->width, 300);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), copy->bits));
    std::unique_ptr<ImageLib::Image> thumb(ImageLib::ReadJPEGImage(folder + "/thumb0000.jpg"));
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->width, 64);
    EXPECT_EQ(thumb->height, 64);
}

TEST_F(ScreenToolsTest, TheVideoStatsGiveTheCapabilityTestsVerdict)
{
    Present();
    testsupport::BoxRecorder boxes;
    D3DHost host;
    const struct {
        bool tested;
        // With no tester the verdict is Unsupported; a failure reason also gives Unsupported; a
        // warning alone gives Supported; neither gives Recommended.
        const char *failure, *warning, *verdict;
    } cases[] = {
        {false, "", "", "Unsupported"},
        {true, "Alpha blend Not Supported", "", "Unsupported"},
        {true, "", "Low video memory", "Supported"}, // passed, with a warning
        {true, "", "", "Recommended"},
    };
    for (const auto& c : cases) {
        // Dropped each round so the tester from an earlier case cannot affect the next one.
        app->mDisplay->mTester.reset();
        if (c.tested) {
            app->mDisplay->mTester = std::make_unique<D3DTester>(host, 0, 0);
            app->mDisplay->mTester->mFailureReason = c.failure;
            app->mDisplay->mTester->mWarning = c.warning;
        }
        boxes.texts.clear();
        EXPECT_TRUE(app->HandleDebugKey(ev::VK_F8));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0].rfind("3D-Mode is Off (3D is " + std::string(c.verdict) + " on this system)\r\n", 0), 0u)
            << boxes.texts[0];
    }
}

TEST_F(ScreenToolsTest, TheDumpNamesEachTexturesOwnFormat)
{
    Present();
    const struct {
        TextureFormat format;
        int bytes;
        const char* cell;
    } cases[] = {
        {TextureFormatR5G6B5, 30000, "<TD>Texture<BR>R5G6B5<BR>30,000</TD>"},
        {TextureFormatA4R4G4B4, 20000, "<TD>Texture<BR>A4R4G4B4<BR>20,000</TD>"},
        {TextureFormatA8R8G8B8, 10000, "<TD>Texture<BR>A8R8G8B8<BR>10,000</TD>"},
    };
    std::vector<std::unique_ptr<MemoryImage>> images;
    for (const auto& c : cases) {
        images.push_back(std::make_unique<MemoryImage>());
        // Each image gets texture data of one format and size; the dump names that format and
        // writes the size with thousands separators.
        images.back()->mTextureData = std::make_unique<TextureData>();
        images.back()->mTextureData->mFormat = c.format;
        images.back()->mTextureData->mTexMemSize = c.bytes;
    }
    keys.shift = true;
    EXPECT_TRUE(app->HandleDebugKey(ev::VK_F11));
    const std::string html = testsupport::read_file(data.path("_dump") + "/imagelist.html");
    for (const auto& c : cases)
        EXPECT_NE(html.find(c.cell), std::string::npos) << c.cell << "\n" << html;
}

TEST_F(ScreenToolsTest, TheOverlayIsDrawnInTheBottomRightCorner)
{
    DDImage& screen = Present();
    app->HandleDebugKey(ev::VK_F3);
    app->mNextDrawTime = 0;
    app->mLastDrawTime = 0;
    app->DrawIfDirty();
    const DDImage& overlay = *app->mDebugOverlays->mImage;
    // The overlay sits 10 pixels in from the right and bottom edges; with its width of 50, left =
    // 64 - 50 - 10 = 4.
    const int left = 64 - overlay.mWidth - 10;
    const int top = 48 - overlay.mHeight - 10;
    const std::uint32_t* bits = screen.GetBits();
    // The overlay's black background covers its box; the pattern stays around it.
    EXPECT_EQ(bits[top * 64 + left] & 0xFFFFFF, 0u);
    EXPECT_EQ(bits[(top + overlay.mHeight - 1) * 64 + left + overlay.mWidth - 1] & 0xFFFFFF, 0u);
    // A pixel 5 in from the corner lies inside the 10-pixel margin and still shows the pattern, as
    // does the row just above the overlay.
    EXPECT_NE(bits[(48 - 5) * 64 + 64 - 5] & 0xFFFFFF, 0u);
    EXPECT_NE(bits[(top - 1) * 64 + left] & 0xFFFFFF, 0u);
}

} // namespace
