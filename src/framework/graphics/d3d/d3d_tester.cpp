/*
 * Decides whether the drawing device may be used for hardware drawing, and keeps the outcome in
 * the host's settings. TestD3D calls RunTest, which names the device, rejects processor
 * rasterisers, and accepts a stored pass with a matching cache version, memory figures and
 * device-name hash. Otherwise RunTest checks the card lists and makes a 100 x 100 target and a 64
 * x 64 tile. RunRenderTests then draws solid tiles in each blend mode, reads the target back and
 * compares its corner with the expected colour. Failures travel as TestException into
 * mFailureReason, and the outcome is written back and passed through the demo stream.
 */
#include "framework/graphics/d3d/d3d_tester.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "framework/app/app_base.h"
#include "framework/graphics/d3d/d3d_interface.h"
#include "framework/text/helpers.h"

namespace Wren {

namespace render = platform::render;

namespace {

// Every test image is one tile, drawn into the larger render target.
constexpr int kTargetSize = 100;
constexpr int kTileSize = 64;
// Stored with the record; a record of any other version is not accepted.
constexpr std::uint32_t kCacheVersion = 2;
// The renderer has no driver file to date: its library is taken as current.
constexpr int kDriverYear = 2022;
// Lines longer than this are matched in pieces.
constexpr std::size_t kLinePiece = 3999;

// The four bytes of v as they lie in memory, the form in which DWORD settings are written.
std::string Dword(std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

bool ReadTestDword(D3DHost& host, const std::string& name, std::uint32_t& out)
{
    std::uint32_t type = 0;
    std::string data;
    // Only a DWORD-typed value of exactly four bytes is read; anything else counts as absent.
    if (!host.ReadSetting(name, type, data) || type != REG_DWORD || data.size() != 4)
        return false;
    std::memcpy(&out, data.data(), 4);
    return true;
}

bool ReadText(D3DHost& host, const std::string& name, std::string& out)
{
    std::uint32_t type = 0;
    std::string data;
    // Only string values of at most 4096 bytes are read.
    if (!host.ReadSetting(name, type, data) || type != REG_SZ || data.size() > 4096)
        return false;
    // Stored with its terminating zero.
    out = data.substr(0, data.find('\0'));
    return true;
}

int Distance2(std::uint32_t a, std::uint32_t b)
{
    int sum = 0;
    // Sums the squared differences of the low three bytes (blue, green, red) and ignores alpha.
    // Channels off by 16 each give 3 * 256 = 768, the largest sum the tests still accept.
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

std::vector<std::uint32_t> Solid(std::uint32_t color)
{
    return std::vector<std::uint32_t>(static_cast<std::size_t>(kTileSize) * kTileSize, color);
}

// What OpenGL calls its processor rasterisers, matched ignoring case.
constexpr const char* kSoftwareRasteriserNames[] = {
    "llvmpipe", "softpipe", "swrast", "software rasterizer", "software renderer", "lavapipe", "gdi generic",
    "microsoft basic render",
};

} // namespace

bool IsSoftwareRasteriser(const render::DeviceInfo& info)
{
    // The device's own software flag decides first. Otherwise, any listed name found anywhere in
    // the rasteriser text marks the device.
    if (info.software)
        return true;
    for (const char* name : kSoftwareRasteriserNames)
        if (FindNoCase(info.rasteriser, name) >= 0)
            return true;
    return false;
}

bool IsSoftwareRasteriserFailure(const std::string& failureReason)
{
    // RunTest builds this failure as the prefix followed by the device description, so a prefix
    // test recognises it.
    return failureReason.starts_with(kSoftwareRasteriserFailure);
}

std::array<std::uint8_t, 16> HashDeviceName(const std::string& name)
{
    // Two FNV-1a hashes of the name with different starting values.
    std::array<std::uint8_t, 16> out{};
    // Each half runs 64-bit FNV-1a (xor in a byte, then multiply by the FNV prime) from its own
    // seed and stores its hash low byte first. The 16 bytes serve as the display identity in the
    // stored record.
    std::uint64_t seeds[2] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull};
    for (int half = 0; half < 2; ++half) {
        std::uint64_t h = seeds[half];
        for (unsigned char c : name) {
            h ^= c;
            h *= 0x100000001B3ull;
        }
        for (int i = 0; i < 8; ++i)
            out[static_cast<std::size_t>(half * 8 + i)] = static_cast<std::uint8_t>(h >> (8 * i));
    }
    return out;
}

D3DTester::D3DTester(D3DHost& host, std::uint32_t minVideoMemory, std::uint32_t recVideoMemory)
    : mHost(host), mMinVideoMemory(minVideoMemory), mRecVideoMemory(recVideoMemory)
{
    // Without a settings store nothing is read or written, and every run tests afresh.
    mUseRegistry = host.HasSettings();
}

void D3DTester::TestD3D(render::Device* device)
{
    // A playback neither tests nor touches the stored record: the recorded
    // outcome below stands in for both.
    if (!mHost.IsPlayingDemo()) {
        // RunTest raises mStoreResult only when no stored pass stands.
        mStoreResult = false;
        if (RunTest(device))
            RunRenderTests();
        else if (mUseRegistry && !mStoreResult) {
            // The stored pass stands (or the test could not start): keep the record current.
            std::uint32_t type = 0;
            std::string data;
            // mNewResult is true when no failure reason had been stored before; the record is then
            // rewritten with the present outcome.
            mNewResult = !mHost.ReadSetting("Test3D\\FailureReason", type, data);
            mStoreResult = true;
        }
        if (mStoreResult)
            WriteCachedResult();
        // The test's texture and target are released and the device pointer is forgotten once
        // testing is over.
        mTexture.reset();
        mRenderTarget.reset();
        mDevice = nullptr;
    }
    // A recording stores these values; a playback replaces them with the recorded ones.
    mHost.DemoSyncString(mFailureReason);
    mHost.DemoSyncString(mWarning);
    mHost.DemoSyncByte(mNewResult);
}

void D3DTester::Check(bool ok, const std::string& operation)
{
    // Every failed step leaves through this exception, with the message "DXError - operation:
    // failure text". RunTest or RenderScene catches it.
    if (!ok)
        throw TestException{"DXError - " + operation + ": " + render::take_failure(mDevice)};
}

bool D3DTester::RunTest(render::Device* device)
{
    mTexture.reset();
    mRenderTarget.reset();
    mDevice = device;
    // The driver year stays 0 unless a test actually starts.
    mDriverYear = 0;
    if (device == nullptr) {
        mFailureReason = "No DirectDrawCreateEx";
        return false;
    }
    // Identity.
    const render::DeviceInfo deviceInfo = render::info(device);
    // A name with a non-empty rasteriser gives "name: rasteriser"; with an empty rasteriser, only
    // the name is used.
    mDescription = deviceInfo.rasteriser.empty() ? deviceInfo.name : deviceInfo.name + ": " + deviceInfo.rasteriser;
    mDriver = "SDL " + deviceInfo.name;
    // The description's hash is the identity matched against the stored record.
    mDisplayGuid = HashDeviceName(mDescription);
    // Before the stored record: a pass stored for this device by an earlier version does not stand.
    if (!mAcceptSoftwareRasteriser && IsSoftwareRasteriser(deviceInfo)) {
        mFailureReason = kSoftwareRasteriserFailure + mDescription;
        mWarning.clear();
        return false;
    }

    if (mUseRegistry) {
        if (ReadCachedResult())
            return false; // the stored pass stands
        // From here on the outcome is new and must be stored.
        mStoreResult = true;
    }
    // Cleared again because ReadCachedResult may have loaded a stored failure, which this fresh
    // test replaces.
    mFailureReason.clear();
    mWarning.clear();
    mDriverYear = kDriverYear;
    // An unsupported card only earns a warning; the test still runs.
    if (!IsCardSupported(mDescription))
        mWarning = "Unsupported video card: " + mDescription;
    try {
        // A device without render targets fails at once, since every render test draws into one.
        if (!deviceInfo.render_targets)
            throw TestException{"DXError - CreateSurface (Primary): no render targets"};
        mRenderTarget.reset(
            render::create_texture(device, kTargetSize, kTargetSize, render::TextureFormat::a8r8g8b8, true));
        Check(mRenderTarget != nullptr, "CreateSurface (Primary)");
        mTexture.reset(render::create_texture(device, kTileSize, kTileSize, render::TextureFormat::a8r8g8b8));
        Check(mTexture != nullptr, "CreateSurface (TextureSurface1)");
    } catch (const TestException& e) {
        mFailureReason = e.message;
        return false;
    }
    return true;
}

bool D3DTester::ReadCachedResult()
{
    // mNewResult stays true unless the whole record matches and both texts can be read.
    mNewResult = true;
    std::uint32_t version = 0, minMemory = 0, recMemory = 0, type = 0;
    std::string guid;
    // The version, both memory figures and the 16-byte identity must all match. A record for
    // another device or configuration counts as absent.
    if (!ReadTestDword(mHost, "Test3D\\Version", version) || version != kCacheVersion ||
        !ReadTestDword(mHost, "Test3D\\MinVidMemory", minMemory) || minMemory != mMinVideoMemory ||
        !ReadTestDword(mHost, "Test3D\\RecVidMemory", recMemory) || recMemory != mRecVideoMemory ||
        !mHost.ReadSetting("Test3D\\DisplayGUID", type, guid) || guid.size() != 16 ||
        std::memcmp(guid.data(), mDisplayGuid.data(), 16) != 0)
        return false;
    if (!ReadText(mHost, "Test3D\\FailureReason", mFailureReason) || !ReadText(mHost, "Test3D\\Warning", mWarning))
        return false;
    mNewResult = false;
    // A stored failure is loaded but returns false, so RunTest tests again. Only a stored empty
    // failure reason counts as a pass.
    return mFailureReason.empty();
}

void D3DTester::WriteCachedResult()
{
    if (!mUseRegistry)
        return;
    mHost.WriteSetting("Test3D\\Version", REG_DWORD, Dword(kCacheVersion));
    mHost.WriteSetting("Test3D\\MinVidMemory", REG_DWORD, Dword(mMinVideoMemory));
    mHost.WriteSetting("Test3D\\RecVidMemory", REG_DWORD, Dword(mRecVideoMemory));
    mHost.WriteSetting("Test3D\\DisplayGUID", REG_BINARY,
                       std::string(reinterpret_cast<const char*>(mDisplayGuid.data()), mDisplayGuid.size()));
    // Texts are stored with a terminating zero, which ReadText cuts off.
    mHost.WriteSetting("Test3D\\FailureReason", REG_SZ, mFailureReason + '\0');
    mHost.WriteSetting("Test3D\\Warning", REG_SZ, mWarning + '\0');
}

bool D3DTester::MatchCardList(const std::string& listText, const std::string& description)
{
    std::istringstream lines(listText);
    std::string line;
    while (std::getline(lines, line)) {
        // Lines are tried in pieces of 3999 characters, so a 5000-character line gives pieces
        // starting at 0 and 3999. The at == 0 term makes an empty line run once, and its empty
        // piece is skipped.
        for (std::size_t at = 0; at < line.size() || at == 0; at += kLinePiece) {
            const std::string name = TrimWhitespace(line.substr(at, kLinePiece));
            // A piece matches when it occurs anywhere in the description, ignoring case.
            if (!name.empty() && FindNoCase(description, name) >= 0)
                return true;
            if (line.size() <= kLinePiece)
                break;
        }
    }
    return false;
}

bool D3DTester::IsCardSupported(const std::string& description)
{
    auto read = [](const char* path, std::string& text) {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return false;
        std::ostringstream all;
        all << file.rdbuf();
        text = all.str();
        return true;
    };
    std::string list;
    // A card found in vhwb.dat is unsupported regardless of the other list. Otherwise, when
    // vhw.dat can be read, only the cards it lists are supported. Both files are opened by
    // relative path, so they are looked up from the working directory.
    if (read("vhwb.dat", list) && MatchCardList(list, description))
        return false;
    if (read("vhw.dat", list))
        return MatchCardList(list, description);
    // With neither list deciding, a driver year before 2002 passes a description only if it names
    // nvidia, radeon or "ati "; any later year passes.
    if (mDriverYear < 2002 && FindNoCase(description, "nvidia") < 0 && FindNoCase(description, "radeon") < 0)
        return FindNoCase(description, "ati ") >= 0;
    return true;
}

// ---- Render tests ----

void D3DTester::DrawTestImage(const std::vector<std::uint32_t>& pixels, int x, int y, std::uint32_t color)
{
    render::Locked locked;
    Check(render::lock(mTexture.get(), locked), "Lock Texture");
    for (int row = 0; row < kTileSize; ++row)
        std::memcpy(static_cast<std::uint8_t*>(locked.pixels) + static_cast<std::ptrdiff_t>(row) * locked.pitch,
                    pixels.data() + static_cast<std::size_t>(row) * kTileSize, kTileSize * 4);
    Check(render::unlock(mTexture.get()), "Texture Unlock");
    // The half-pixel shift, together with texture coordinates running 0..1, lays each texel on one
    // target pixel; the tile is drawn with the vertex colour `color`.
    const float left = static_cast<float>(x) - 0.5f;
    const float top = static_cast<float>(y) - 0.5f;
    const render::Vertex quad[4] = {{left, top, 0, 0, color},
                                    {left + kTileSize, top, 1, 0, color},
                                    {left, top + kTileSize, 0, 1, color},
                                    {left + kTileSize, top + kTileSize, 1, 1, color}};
    Check(render::draw(mDevice, mTexture.get(), render::Primitive::strip, quad, 4), "DrawPrimitive");
}

void D3DTester::CopyRenderTarget()
{
    int width = 0, height = 0;
    // The alpha bytes are forced to 0xFF after the read, so CountOff's exact-equality uniformity
    // test ignores alpha, as Distance2 does.
    Check(render::read_pixels(mDevice, width, height, mTestImage), "CopyPrimary Lock");
    mTestImageWidth = width;
    for (std::uint32_t& p : mTestImage)
        p |= 0xFF000000;
}

int D3DTester::CountOff(std::uint32_t color, int w, int h, bool& uniform) const
{
    int off = 0;
    uniform = true;
    // Uniform means every pixel in the w x h corner equals the target's first pixel exactly.
    const std::uint32_t first = mTestImage.empty() ? 0 : mTestImage[0];
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = mTestImage[static_cast<std::size_t>(y) * mTestImageWidth + x];
            // A pixel counts as off when its distance exceeds 768.
            off += Distance2(p, color) > 768;
            uniform = uniform && p == first;
        }
    }
    return off;
}

int D3DTester::CountStripeErrors(int w, int h) const
{
    int errors = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            errors += Distance2(mTestImage[static_cast<std::size_t>(y) * mTestImageWidth + x],
                                (x & 1) != 0 ? 0xFFFFFF : 0) > 768;
    return errors;
}

bool D3DTester::RenderScene(const std::function<void()>& draw)
{
    // Counts every attempt, including failed ones.
    ++mRenderTestsRun;
    try {
        // Each scene starts from an opaque black target with filtering off, so one test's result
        // does not depend on the test before it.
        Check(render::set_target(mDevice, mRenderTarget.get()), "SetRenderTarget");
        Check(render::clear(mDevice, 0xFF000000), "Clear");
        render::set_linear_filter(mDevice, false);
        draw();
        CopyRenderTarget();
        render::set_target(mDevice, nullptr);
    } catch (const TestException& e) {
        // The target is released on failure too, and the exception's message becomes the failure
        // reason.
        render::set_target(mDevice, nullptr);
        mFailureReason = e.message;
        return false;
    }
    return true;
}

bool D3DTester::RenderTest(int drawMode, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& draws,
                           std::uint32_t expected, const char* failure, const char* warning)
{
    const bool drawn = RenderScene([&] {
        for (const auto& [pixel, color] : draws) {
            // The mode is set before each tile, and the second tile blends over the first.
            render::set_draw_mode(mDevice, drawMode);
            DrawTestImage(Solid(pixel), 0, 0, color);
        }
    });
    if (!drawn)
        return false;
    bool uniform = true;
    // Only the top-left 10 x 10 corner is checked. Any off pixel fails the test, while a corner
    // that is merely not uniform only warns.
    if (CountOff(expected, 10, 10, uniform) != 0) {
        mFailureReason = failure;
        return false;
    }
    if (!uniform)
        mWarning = warning;
    return true;
}

bool D3DTester::TestClipping()
{
    std::vector<std::uint32_t> stripes(static_cast<std::size_t>(kTileSize) * kTileSize);
    for (int y = 0; y < kTileSize; ++y)
        for (int x = 0; x < kTileSize; ++x)
            stripes[static_cast<std::size_t>(y) * kTileSize + x] = (x & 1) != 0 ? 0xFFFFFFFF : 0xFF000000;
    const bool drawn = RenderScene([&] {
        render::set_draw_mode(mDevice, DRAWMODE_NORMAL);
        // Drawn at (-2, -2), so the tile's first two columns and rows fall outside the target, and
        // its visible part covers target columns and rows 0 to 61.
        DrawTestImage(stripes, -2, -2, 0xFFFFFFFF);
    });
    if (!drawn)
        return false;
    // A clip error only warns; the test still passes.
    if (CountStripeErrors(62, 62) != 0)
        mWarning = "Clip problem detected.";
    return true;
}

bool D3DTester::RunRenderTests()
{
    // Stops at the first failing test. Alpha blend: opaque blue, then red at alpha 0x80, gives red
    // 255 * 128 / 256 = 127 and blue 127, hence 0x7F007F. Additive: 0x40 + 0x40 = 0x80 per
    // channel. AlphaAdd: 0x40 plus 0x80 scaled by alpha 0x80 (0x80 * 128 / 256 = 0x40), again
    // 0x80. AlphaModulated: like the first, but the alpha 0x80 comes from the vertex colour over
    // an opaque red tile.
    return RenderTest(DRAWMODE_NORMAL, {{0xFF0000FF, 0xFFFFFFFF}, {0x80FF0000, 0xFFFFFFFF}}, 0x7F007F,
                      "Alpha blend Not Supported", "Alpha blend test not uniform.") &&
           RenderTest(DRAWMODE_ADDITIVE, {{0xFF404040, 0xFFFFFFFF}, {0xFF404040, 0xFFFFFFFF}}, 0x808080,
                      "Additive blend not supported.", "Additive blend test not uniform.") &&
           RenderTest(DRAWMODE_ADDITIVE, {{0xFF404040, 0xFFFFFFFF}, {0x80808080, 0xFFFFFFFF}}, 0x808080,
                      "AlphaAdd blend not supported.", "AlphaAdd blend test not uniform.") &&
           RenderTest(DRAWMODE_NORMAL, {{0xFF0000FF, 0xFFFFFFFF}, {0xFFFF0000, 0x80FFFFFF}}, 0x7F007F,
                      "AlphaModulated blend not supported.", "AlphaModulated blend test not uniform.") &&
           TestClipping();
}

} // namespace Wren
