// Under a virtual X server (Xvfb) a small program draws images and a rotated
// sprite, presents the frame, and a screenshot of the screen (xwd) must show
// exactly the back buffer, on a 24-bit and on a 16-bit screen. The test runs itself under xvfb-run; without
// xvfb-run and xwd it is skipped.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/graphics.h"
#include "support/child_process.h"
#include "platform/fs.h"
#include "platform/thread.h"
#include "support/temp_dir.h"

namespace {

using namespace Wren;
namespace pd = platform::display;

constexpr int kShotWidth = 320;
constexpr int kShotHeight = 240;

std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The pixels of an xwd dump of a TrueColor screen: 0x00RRGGBB for 24 and 32 bits per pixel, the
// raw 16-bit words for 16.
bool ReadXwd(const std::string& path, int& width, int& height, int& bitsPerPixelOut, std::vector<std::uint32_t>& pixels)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 100)
        return false;
    const std::uint32_t headerSize = BigEndian(bytes, 0);
    width = static_cast<int>(BigEndian(bytes, 4 * 4));
    height = static_cast<int>(BigEndian(bytes, 5 * 4));
    const std::uint32_t byteOrder = BigEndian(bytes, 7 * 4);
    const std::uint32_t bitsPerPixel = BigEndian(bytes, 11 * 4);
    const std::uint32_t bytesPerLine = BigEndian(bytes, 12 * 4);
    const std::uint32_t colours = BigEndian(bytes, 19 * 4);
    const std::size_t start = headerSize + static_cast<std::size_t>(colours) * 12;
    const std::size_t pixelBytes = bitsPerPixel / 8;
    bitsPerPixelOut = static_cast<int>(bitsPerPixel);
    if ((bitsPerPixel != 32 && bitsPerPixel != 24 && bitsPerPixel != 16) || width <= 0 ||
        bytesPerLine < width * pixelBytes || start + static_cast<std::size_t>(bytesPerLine) * height > bytes.size())
        return false;
    pixels.assign(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &bytes[start + static_cast<std::size_t>(y) * bytesPerLine + x * pixelBytes];
            std::uint32_t v = 0;
            for (std::size_t i = 0; i < pixelBytes; ++i) // LSBFirst or MSBFirst byte order
                v |= static_cast<std::uint32_t>(p[i]) << (8 * (byteOrder == 0 ? i : pixelBytes - 1 - i));
            pixels[static_cast<std::size_t>(y) * width + x] = v & (bitsPerPixel == 16 ? 0xFFFFu : 0xFFFFFFu);
        }
    return true;
}

// Equal pixels, or 5-6-5 pixels whose channels differ by at most one step.
bool SameShown(std::uint32_t expected, std::uint32_t actual, bool exact)
{
    if (exact || expected == actual)
        return expected == actual;
    for (const auto& [shift, mask] : {std::pair{11, 0x1Fu}, std::pair{5, 0x3Fu}, std::pair{0, 0x1Fu}}) {
        const int a = static_cast<int>((expected >> shift) & mask), b = static_cast<int>((actual >> shift) & mask);
        if (a - b > 1 || b - a > 1)
            return false;
    }
    return true;
}

void DrawScene(DDInterface& display)
{
    DDImage* screen = display.GetScreenImage();
    Graphics g(screen);
    g.SetColor(Color(20, 40, 80));
    g.FillRect(0, 0, kShotWidth, kShotHeight);

    // An opaque gradient, a colour-keyed sprite and the same sprite turned.
    DDImage gradient(&display);
    std::vector<std::uint32_t> pixels(64 * 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            pixels[y * 64 + x] =
                0xFF000000u | static_cast<std::uint32_t>(x * 4) << 16 | static_cast<std::uint32_t>(y * 5) << 8 | 0x40;
    gradient.SetBits(pixels.data(), 64, 48);
    g.DrawImage(&gradient, 10, 10);

    DDImage sprite(&display);
    std::vector<std::uint32_t> spritePixels(32 * 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x - 16) * (x - 16) + (y - 16) * (y - 16) < 196)
                spritePixels[y * 32 + x] = (x < 16) ? 0xFFFFE000u : 0xFF20C040u;
    sprite.SetBits(spritePixels.data(), 32, 32);
    g.DrawImage(&sprite, 100, 20);
    g.DrawImageRotated(&sprite, 180, 100, 0.7, 16, 16);
    g.DrawImage(&gradient, 250, 200); // partly outside: clipped
}

TEST(XvfbScreenshotTest, ScreenshotOfTheWindowMatchesTheBackBuffer)
{
    if (std::getenv("GLOAM_XVFB_CHILD") == nullptr) {
        if (!platform::fs::exists("/usr/bin/xvfb-run") || !platform::fs::exists("/usr/bin/xwd"))
            GTEST_SKIP() << "xvfb-run or xwd is not installed";
        // A 24-bit screen gives a 32-bit back buffer, a 16-bit one a 5-6-5 back buffer uploaded as such.
        for (const char* depth : {"24", "16"}) {
            SCOPED_TRACE(depth);
            const testsupport::ChildResult child = testsupport::run_child(
                "/usr/bin/xvfb-run",
                {"-a", "-s", std::string("-screen 0 640x480x") + depth, platform::fs::program_path(),
                 "--gtest_filter=XvfbScreenshotTest.ScreenshotOfTheWindowMatchesTheBackBuffer"},
                // The X libraries keep a few allocations for the process's life.
                {"GLOAM_XVFB_CHILD=1", "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"});
            ASSERT_TRUE(child.started);
            EXPECT_TRUE(child.exited);
            EXPECT_EQ(child.exit_code, 0) << "the run under Xvfb failed; its output is above";
        }
        return;
    }

    // Under Xvfb: a window at the screen's corner (no window manager moves it).
    apptest::PrivateFolders folders;
    ASSERT_TRUE(platform::window::video_init()) << platform::window::last_video_error();
    {
        WrenAppBase app;
        app.mScreenWidth = kShotWidth;
        app.mScreenHeight = kShotHeight;
        platform::window::CreateParams params;
        params.title = "xvfb";
        params.width = kShotWidth;
        params.height = kShotHeight;
        params.visible = true;
        app.mMainWindow = platform::window::create(params);
        ASSERT_NE(app.mMainWindow, nullptr);
        app.mDisplay = std::make_unique<DDInterface>(&app);
        DDInterface& display = *app.mDisplay;
        ASSERT_EQ(display.Init(app.mMainWindow, true), RESULT_OK) << display.mLastError;
        const int depth = display.mBitCount;
        ASSERT_TRUE(depth == 32 || depth == 16) << depth;
        DrawScene(display);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(display.Redraw(nullptr)) << display.mLastError;
            platform::thread::sleep_ms(50);
        }

        testsupport::TempDir dir;
        const std::string dump = dir.str() + "/screen.xwd";
        const auto shot = testsupport::run_child("/usr/bin/xwd", {"-root", "-silent", "-out", dump});
        ASSERT_EQ(shot.exit_code, 0);
        int w = 0, h = 0, screenBits = 0;
        std::vector<std::uint32_t> screen;
        ASSERT_TRUE(ReadXwd(dump, w, h, screenBits, screen))
            << "unreadable screenshot " << dump << " of "
            << std::ifstream(dump, std::ios::binary | std::ios::ate).tellg() << " bytes";
        ASSERT_GE(w, kShotWidth);
        ASSERT_GE(h, kShotHeight);
        // The window may have a visual of more bits than the screen (xwd then dumps 24 bits, through
        // the X server's own colour conversion): the screen's pixels go back to 5-6-5 for a 16-bit
        // back buffer, and each channel may differ by one step.
        auto shown = [&](std::uint32_t v) {
            if (depth == 32 || screenBits == 16)
                return v;
            return (v >> 19 & 0x1F) << 11 | (v >> 10 & 0x3F) << 5 | (v >> 3 & 0x1F);
        };

        pd::Locked back;
        ASSERT_TRUE(pd::lock(display.mPrimarySurface.get(), back));
        int mismatches = 0;
        for (int y = 0; y < kShotHeight; ++y)
            for (int x = 0; x < kShotWidth; ++x) {
                const std::uint32_t expected =
                    pd::read_pixel(static_cast<const std::uint8_t*>(back.pixels) + y * back.pitch, x, depth) &
                    (depth == 16 ? 0xFFFFu : 0xFFFFFFu);
                const std::uint32_t actual = shown(screen[static_cast<std::size_t>(y) * w + x]);
                if (!SameShown(expected, actual, depth == 32 || screenBits == 16) && ++mismatches <= 5)
                    ADD_FAILURE() << "at (" << x << ", " << y << ") back buffer " << std::hex << expected << ", screen "
                                  << actual;
            }
        pd::unlock(display.mPrimarySurface.get());
        EXPECT_EQ(mismatches, 0);
        // The scene is really there: the keyed sprite's yellow half over the background.
        if (depth == 32) {
            EXPECT_EQ(screen[36 * w + 108], 0xFFE000u);
            EXPECT_EQ(screen[2 * w + 2], 0x13274Fu); // (20, 40, 80) filled on a 32-bit screen
        } else {
            EXPECT_TRUE(SameShown(shown(screen[36 * w + 108]), 0xFF00u, false)) << "yellow in 5-6-5";
            EXPECT_TRUE(SameShown(shown(screen[2 * w + 2]), (2u << 11) | (10u << 5) | 9u, false))
                << "(20, 40, 80) filled: (C + 1) x mask >> 8";
        }
    }
    platform::window::video_quit();
}

} // namespace
