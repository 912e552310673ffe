// The hardware drawing device, drawn off-screen by SDL's software renderer.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render_device.h"
#include "platform/window.h"

namespace {

namespace render = platform::render;
using render::Primitive;
using render::TextureFormat;
using render::Vertex;

// Each colour is an opaque 0xAARRGGBB word, compared whole against what read_pixels returns. Black
// is also what SetUp clears to, so any pixel a draw did not reach reads as black.
constexpr std::uint32_t red = 0xFFFF0000;
constexpr std::uint32_t green = 0xFF00FF00;
constexpr std::uint32_t blue = 0xFF0000FF;
constexpr std::uint32_t white = 0xFFFFFFFF;
constexpr std::uint32_t black = 0xFF000000;

// Every test gets a fresh 8 x 8 off-screen device cleared to black. Pixels outside a drawn shape
// can therefore be checked against black.
class RenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device.reset(render::open_offscreen_device(8, 8));
        // A null device fails setup at once and prints the device's last error text.
        ASSERT_NE(device, nullptr) << render::last_error();
        ASSERT_TRUE(render::clear(device.get(), black));
    }

    // A 32-bit 4 x 4 texture holding `texels` (width x height, 0xAARRGGBB) in
    // its top left corner, as a texture set pads a small image. (SDL's software
    // triangles sample textures of two texels across wrongly.)
    render::TexturePtr texture(int width, int height, const std::vector<std::uint32_t>& texels)
    {
        // The texture is 4 x 4 whatever size is asked for, and quad divides its texture
        // coordinates by 4 to match. Only the top left width x height texels are written; the rest
        // keep whatever lock hands out.
        render::TexturePtr t(render::create_texture(device.get(), 4, 4, TextureFormat::a8r8g8b8));
        EXPECT_NE(t, nullptr);
        render::Locked locked;
        EXPECT_TRUE(render::lock(t.get(), locked));
        // Row y is copied to y * locked.pitch bytes into the locked memory, so rows need not be
        // packed. texels must hold width * height words: a 2 x 2 copies texels[0..1] to row 0 and
        // texels[2..3] to row 1, 8 bytes each.
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<std::uint8_t*>(locked.pixels) + y * locked.pitch, &texels[y * width], width * 4);
        EXPECT_TRUE(render::unlock(t.get()));
        return t;
    }

    // The texture's texels [0, width) x [0, height) over the pixels
    // [left, right) x [top, bottom): pixel centres on whole numbers put the
    // quad's edges on half pixels.
    static std::vector<Vertex> quad(float left, float top, float right, float bottom, int width = 1, int height = 1,
                                    std::uint32_t color = white, bool mirrored = false)
    {
        // u_end and v_end are fractions of the 4-texel texture. A width of 2 gives 0.5, so the
        // quad spans exactly two texel columns.
        const float u_end = static_cast<float>(width) / 4;
        const float v_end = static_cast<float>(height) / 4;
        // Mirroring swaps u between the left and right corners. The left edge then samples the
        // last wanted texel column and the right edge the first.
        const float u0 = mirrored ? u_end : 0.0f;
        const float u1 = mirrored ? 0.0f : u_end;
        // Corners go top left, top right, bottom left, bottom right, the order a strip turns into
        // two triangles. For quad(3, 4, 5, 6) the edges fall at 2.5..4.5 across and 3.5..5.5 down,
        // taking in pixel centres 3 and 4 across and 4 and 5 down.
        return {{left - 0.5f, top - 0.5f, u0, 0, color},
                {right - 0.5f, top - 0.5f, u1, 0, color},
                {left - 0.5f, bottom - 0.5f, u0, v_end, color},
                {right - 0.5f, bottom - 0.5f, u1, v_end, color}};
    }

    // Reads back the current render target and stores its width, which at() uses as the row
    // stride. The height is dropped, and at() is only right for the frame read last.
    std::vector<std::uint32_t> frame()
    {
        int w = 0;
        int h = 0;
        std::vector<std::uint32_t> pixels;
        EXPECT_TRUE(render::read_pixels(device.get(), w, h, pixels));
        width = w;
        return pixels;
    }
    // Pixels are row-major, so (3, 4) in an 8-wide frame is index 4 * 8 + 3 = 35.
    std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y) const { return pixels[y * width + x]; }

    // Shift 16 gives red, 8 green and 0 blue of the 0xAARRGGBB word.
    static int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

    render::DevicePtr device;
    int width = 0;
};

// At one texel per pixel the 2 x 2 texels must land unblended and unfiltered: (3,4) red, (4,4)
// green, (3,5) blue, (4,5) white, and black all around.
TEST_F(RenderDeviceTest, CheckerAtAnIntegerPositionIsPixelExact)
{
    auto checker = texture(2, 2, {red, green, blue, white});
    const auto v = quad(3, 4, 5, 6, 2, 2);
    ASSERT_TRUE(render::draw(device.get(), checker.get(), Primitive::strip, v.data(), 4));
    const auto pixels = frame();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint32_t expected = black;
            if (x >= 3 && x < 5 && y >= 4 && y < 6)
                expected = std::vector<std::uint32_t>{red, green, blue, white}[(y - 4) * 2 + (x - 3)];
            EXPECT_EQ(at(pixels, x, y), expected) << x << "," << y;
        }
}

TEST_F(RenderDeviceTest, StripFanAndListCoverTheSameQuad)
{
    auto solid = texture(1, 1, {green});
    // Pixels [1,4) x [1,3) are 3 x 2. Each primitive must cover exactly those 6, with no pixel
    // doubled or lost along the shared diagonal.
    const auto s = quad(1, 1, 4, 3);
    // The same quad as a fan (corners around) and as a list of two triangles.
    const std::vector<Vertex> fan{s[0], s[1], s[3], s[2]};
    // The two triangles (0,1,2) and (1,3,2) are the same pair a strip makes from s.
    const std::vector<Vertex> list{s[0], s[1], s[2], s[1], s[3], s[2]};
    struct Case {
        Primitive primitive;
        const std::vector<Vertex>* vertices;
    };
    for (const Case& c : {Case{Primitive::strip, &s}, Case{Primitive::fan, &fan}, Case{Primitive::list, &list}}) {
        // Clearing on each pass keeps one primitive's coverage from counting for the next.
        ASSERT_TRUE(render::clear(device.get(), black));
        ASSERT_TRUE(render::draw(device.get(), solid.get(), c.primitive, c.vertices->data(),
                                 static_cast<int>(c.vertices->size())));
        const auto pixels = frame();
        int covered = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
                EXPECT_EQ(at(pixels, x, y), inside ? green : black)
                    << static_cast<int>(c.primitive) << " " << x << "," << y;
                covered += inside;
            }
        EXPECT_EQ(covered, 6);
    }
    // Too few vertices draw nothing and are no failure.
    ASSERT_TRUE(render::clear(device.get(), black));
    // Two vertices make no strip triangle. draw still returns true, and pixel (1,1), inside the
    // quad, stays black.
    EXPECT_TRUE(render::draw(device.get(), solid.get(), Primitive::strip, s.data(), 2));
    EXPECT_EQ(frame()[1 * 8 + 1], black);
}

TEST_F(RenderDeviceTest, MirroredDoubleStretchPutsTheLeftColumnAtTheRightEdge)
{
    auto source = texture(2, 1, {red, blue});
    // Two texels stretched over 4 columns give two columns each. With u reversed, blue fills
    // columns 0–1 and red 2–3.
    const auto v = quad(0, 0, 4, 2, 2, 1, white, true);
    ASSERT_TRUE(render::draw(device.get(), source.get(), Primitive::strip, v.data(), 4));
    const auto pixels = frame();
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(at(pixels, 0, y), blue);
        EXPECT_EQ(at(pixels, 1, y), blue);
        EXPECT_EQ(at(pixels, 2, y), red);
        EXPECT_EQ(at(pixels, 3, y), red);
    }
    // Column 4 and row 2 lie just outside the quad, so they check that the stretch does not spill.
    EXPECT_EQ(at(pixels, 4, 0), black);
    EXPECT_EQ(at(pixels, 0, 2), black);
}

TEST_F(RenderDeviceTest, LinearFilteringBlendsNeighbouringTexelsAndPointDoesNot)
{
    auto source = texture(2, 1, {black, white});
    // Two texels stretched over 8 pixels give 4 pixels per texel. Point filtering can only yield
    // black or white; linear filtering must produce at least one value in between near the seam.
    const auto v = quad(0, 0, 8, 1, 2, 1);
    for (bool linear : {false, true}) {
        ASSERT_TRUE(render::clear(device.get(), black));
        // Filtering is switched on the device before each draw, off on the first pass and on on
        // the second.
        render::set_linear_filter(device.get(), linear);
        ASSERT_TRUE(render::draw(device.get(), source.get(), Primitive::strip, v.data(), 4));
        const auto pixels = frame();
        int between = 0;
        for (int x = 0; x < 8; ++x)
            between += at(pixels, x, 0) != black && at(pixels, x, 0) != white;
        EXPECT_EQ(between > 0, linear) << between;
    }
}

TEST_F(RenderDeviceTest, VertexColourModulatesTheTexels)
{
    auto plain = texture(1, 1, {white});
    // The vertex colour multiplies a white texel, so the pixel comes out in the vertex colour
    // itself.
    const auto v = quad(0, 0, 2, 2, 1, 1, 0xFF00FF00);
    ASSERT_TRUE(render::draw(device.get(), plain.get(), Primitive::strip, v.data(), 4));
    EXPECT_EQ(frame()[0], green);
}

TEST_F(RenderDeviceTest, DrawModesBlendAddAndMultiply)
{
    struct Case {
        int mode;
        std::uint32_t texel;
        int red, green, blue; // expected over a 0x80 grey
    };
    // The mode is a plain number. Over a 0x80 grey, mode 1 adds: red 0x80 + 0x40 = 0xC0, the
    // others stay 0x80. Mode 2 multiplies: red 0x80 * 0x80 / 0xFF ≈ 0x40, green 0x80 * 0xFF / 0xFF
    // = 0x80, blue 0.
    const Case cases[] = {
        {0, 0x80FFFFFF, 0xFF, 0xFF, 0xFF}, // half white over grey: about 0xBF each
        {1, 0xFF400000, 0xC0, 0x80, 0x80},
        {2, 0xFF80FF00, 0x40, 0x80, 0x00},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(render::clear(device.get(), 0xFF808080));
        auto t = texture(1, 1, {c.texel});
        render::set_draw_mode(device.get(), c.mode);
        const auto v = quad(0, 0, 2, 2);
        ASSERT_TRUE(render::draw(device.get(), t.get(), Primitive::strip, v.data(), 4));
        // Pixel (0, 0) lies inside quad(0, 0, 2, 2).
        const std::uint32_t p = frame()[0];
        // Mode 0 blends by texel alpha: 0x80 + (0xFF - 0x80) * 0x80 / 0xFF ≈ 0xBF in every
        // channel. The case's own red, green and blue fields are not consulted for it, and a
        // tolerance of 2 absorbs rounding.
        if (c.mode == 0) {
            for (int shift : {16, 8, 0}) {
                EXPECT_NEAR(channel(p, shift), 0xBF, 2) << "mode 0";
            }
            continue;
        }
        EXPECT_NEAR(channel(p, 16), c.red, 2) << "mode " << c.mode;
        EXPECT_NEAR(channel(p, 8), c.green, 2) << "mode " << c.mode;
        EXPECT_NEAR(channel(p, 0), c.blue, 2) << "mode " << c.mode;
    }
}

// Each 16-bit texture is one texel with a 2-byte pitch, written as raw bytes and drawn over black.
// The case marked transparent must leave the pixel black.
TEST_F(RenderDeviceTest, SixteenBitFormatsKeepTheirChannels)
{
    struct Case {
        TextureFormat format;
        std::uint16_t texel;
        std::uint32_t over_black; // the frame pixel after a blend onto black
    };
    const Case cases[] = {
        {TextureFormat::r5g6b5, 0xF800, red},
        {TextureFormat::r5g6b5, 0x07E0, green},
        {TextureFormat::a4r4g4b4, 0xF00F, blue},
        {TextureFormat::a4r4g4b4, 0x0FFF, black}, // fully transparent
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(render::clear(device.get(), black));
        render::TexturePtr t(render::create_texture(device.get(), 1, 1, c.format));
        ASSERT_NE(t, nullptr);
        render::Locked locked;
        ASSERT_TRUE(render::lock(t.get(), locked));
        EXPECT_EQ(locked.pitch, 2);
        std::memcpy(locked.pixels, &c.texel, 2);
        ASSERT_TRUE(render::unlock(t.get()));
        const auto v = quad(0, 0, 1, 1);
        ASSERT_TRUE(render::draw(device.get(), t.get(), Primitive::strip, v.data(), 4));
        EXPECT_EQ(frame()[0], c.over_black) << std::hex << c.texel;
    }
}

// Lock hands out writable texels that a later lock reads back. It refuses a second lock while one
// is held and a second unlock, and texture_count follows the live textures.
TEST_F(RenderDeviceTest, LockHandsOutTheTexelsTheTextureShows)
{
    render::TexturePtr t(render::create_texture(device.get(), 3, 2, TextureFormat::a8r8g8b8));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(render::texture_count(device.get()), 1);
    render::Locked locked;
    ASSERT_TRUE(render::lock(t.get(), locked));
    // 3 texels of 4 bytes give a pitch of 12, so texel 5 written below is row 1, column 2.
    EXPECT_EQ(locked.pitch, 12);
    render::Locked second;
    EXPECT_FALSE(render::lock(t.get(), second)); // no nesting
    static_cast<std::uint32_t*>(locked.pixels)[5] = red;
    ASSERT_TRUE(render::unlock(t.get()));
    EXPECT_FALSE(render::unlock(t.get()));

    // A later lock reads back what was written.
    ASSERT_TRUE(render::lock(t.get(), locked));
    EXPECT_EQ(static_cast<std::uint32_t*>(locked.pixels)[5], red);
    ASSERT_TRUE(render::unlock(t.get()));

    // A zero width is refused with null, and texture_count shows the refused texture was never
    // counted.
    EXPECT_EQ(render::create_texture(device.get(), 0, 4, TextureFormat::r5g6b5), nullptr);
    t.reset();
    EXPECT_EQ(render::texture_count(device.get()), 0);
}

TEST_F(RenderDeviceTest, TargetTextureCollectsDrawsAndReadsBack)
{
    // The trailing true asks for a texture that can be a render target;
    // FailuresAreKeptUntilCollected shows one made without it is refused.
    render::TexturePtr target(render::create_texture(device.get(), 4, 4, TextureFormat::a8r8g8b8, true));
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(render::set_target(device.get(), target.get()));
    ASSERT_TRUE(render::clear(device.get(), blue));
    // Plain coloured triangles need no texture.
    const auto v = quad(1, 1, 3, 3, 1, 1, red);
    // With no texture, draw fills the quad with the vertex colour alone, so pixels (1,1)–(2,2)
    // turn red over the blue clear.
    ASSERT_TRUE(render::draw(device.get(), nullptr, Primitive::strip, v.data(), 4));
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> pixels;
    // read_pixels reports the target's 4 x 4 size, not the device's 8 x 8 output.
    ASSERT_TRUE(render::read_pixels(device.get(), w, h, pixels));
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 4);
    EXPECT_EQ(pixels[0], blue);
    EXPECT_EQ(pixels[1 * 4 + 1], red);
    EXPECT_EQ(pixels[2 * 4 + 2], red);
    EXPECT_EQ(pixels[3 * 4 + 3], blue);

    // A null target goes back to the device's output. Its black from SetUp shows the target's
    // drawing never reached it.
    ASSERT_TRUE(render::set_target(device.get(), nullptr));
    EXPECT_EQ(frame()[0], black); // the output was left alone
}

TEST_F(RenderDeviceTest, FailuresAreKeptUntilCollected)
{
    // take_failure hands out the recorded failure text and empties it, so a second call returns an
    // empty string.
    EXPECT_EQ(render::take_failure(device.get()), "");
    // Drawing into a texture that was not made as a target fails.
    render::TexturePtr plain(render::create_texture(device.get(), 2, 2, TextureFormat::a8r8g8b8));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(render::set_target(device.get(), plain.get()));
    const std::string failure = render::take_failure(device.get());
    EXPECT_NE(failure.find("SetRenderTarget"), std::string::npos) << failure;
    EXPECT_EQ(render::take_failure(device.get()), "");

    // A texture of another device is refused.
    render::DevicePtr other(render::open_offscreen_device(2, 2));
    ASSERT_NE(other, nullptr);
    const auto v = quad(0, 0, 1, 1);
    // plain belongs to device, so drawing it on other returns false. A zero width is refused when
    // opening a device.
    EXPECT_FALSE(render::draw(other.get(), plain.get(), Primitive::strip, v.data(), 4));
    EXPECT_EQ(render::open_offscreen_device(0, 5), nullptr);
}

// Needs a working video driver. The 16 x 8 window's device must report that output size and read
// back its clear; a window made invisible gets no device.
TEST(RenderWindowDeviceTest, DrawsIntoAWindowAndRefusesAnInvisibleOne)
{
    namespace win = platform::window;
    ASSERT_TRUE(win::video_init()) << win::last_video_error();
    win::CreateParams params;
    params.title = "device";
    params.width = 16;
    params.height = 8;
    win::Handle window = win::create(params);
    ASSERT_NE(window, nullptr) << win::last_video_error();
    {
        render::DevicePtr device(render::open_window_device(window));
        ASSERT_NE(device, nullptr) << render::last_error();
        EXPECT_FALSE(render::info(device.get()).name.empty());
        int w = 0;
        int h = 0;
        ASSERT_TRUE(render::output_size(device.get(), w, h));
        EXPECT_EQ(w, 16);
        EXPECT_EQ(h, 8);
        ASSERT_TRUE(render::clear(device.get(), green));
        std::vector<std::uint32_t> pixels;
        ASSERT_TRUE(render::read_pixels(device.get(), w, h, pixels));
        EXPECT_EQ(pixels[0], green);
        render::present(device.get());
    }
    win::Handle invisible = win::create_invisible();
    EXPECT_EQ(render::open_window_device(invisible), nullptr);
    win::destroy(invisible);
    win::destroy(window);
    win::video_quit();
}

} // namespace
