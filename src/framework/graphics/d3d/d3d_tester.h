// The 3-D capability test: decides whether the drawing device can be trusted
// with the game's drawing.
//
// The test identifies the device (its description is the renderer's name,
// followed by OpenGL's name for what draws behind it when it is OpenGL; its
// identity a hash of the description), refuses a software rasteriser (see
// IsSoftwareRasteriser) unless told to accept one, consults the card lists "vhwb.dat"
// (refused) and "vhw.dat" (accepted) in the current folder when they exist,
// and renders five small scenes into a 100 x 100 target texture whose pixels
// it reads back and compares with the expected colours: alpha blending,
// additive blending, alpha-weighted addition, alpha modulated by the vertex
// colour, and a picture clipped at the target's edge.
//
// The outcome is a failure reason (empty when the device passed) and a
// warning. It is cached in the settings store under "Test3D" and reused while
// the identity and the memory settings are unchanged; a stored failure is
// never reused, the test runs again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render_device.h"

namespace Wren {

class D3DHost;

class D3DTester {
public:
    // `host` (not owned) gives the settings store.
    D3DTester(D3DHost& host, std::uint32_t minVideoMemory, std::uint32_t recVideoMemory);
    virtual ~D3DTester() = default;

    // Runs the whole test on the device (none: the test fails). During a demo
    // playback nothing is tested: the outcome comes from the recording.
    void TestD3D(platform::render::Device* device);
    // Identity, cache and set-up; true when the render tests are to run.
    bool RunTest(platform::render::Device* device);
    // The five render tests in order, up to the first that fails.
    bool RunRenderTests();
    bool ReadCachedResult();
    void WriteCachedResult();
    // False when a card list refuses the description (or the driver is old
    // and of an unknown make, without lists).
    bool IsCardSupported(const std::string& description);
    // Whether a line of the list occurs in the description, ignoring case.
    static bool MatchCardList(const std::string& listText, const std::string& description);

    D3DHost& mHost;
    platform::render::Device* mDevice = nullptr; // during the test only
    platform::render::TexturePtr mRenderTarget;
    platform::render::TexturePtr mTexture;
    std::array<std::uint8_t, 16> mDisplayGuid{};
    std::string mDriver;
    std::string mDescription;
    std::vector<std::uint32_t> mTestImage; // the target's pixels, 100 x 100
    int mTestImageWidth = 0;
    std::string mFailureReason;
    std::string mWarning;
    std::uint32_t mMinVideoMemory = 0;
    std::uint32_t mRecVideoMemory = 0;
    bool mUseRegistry = true;
    bool mAcceptSoftwareRasteriser = false;
    bool mStoreResult = false;
    bool mNewResult = false;
    int mDriverYear = 0;
    int mRenderTestsRun = 0; // how many render tests ran (for the cache's callers)

private:
    struct TestException {
        std::string message;
    };
    void Check(bool ok, const std::string& operation);
    // Draws a 64 x 64 picture of `pixels` at (x, y) with the vertex colour.
    void DrawTestImage(const std::vector<std::uint32_t>& pixels, int x, int y, std::uint32_t color);
    void CopyRenderTarget();
    // Counts pixels of the top-left w x h farther than the tolerance from
    // `color`; `uniform` tells whether all equal the first.
    int CountOff(std::uint32_t color, int w, int h, bool& uniform) const;
    int CountStripeErrors(int w, int h) const;
    // Clears the target, runs `draw` and reads the target back; false (with
    // the failure reason) when a device call fails.
    bool RenderScene(const std::function<void()>& draw);
    bool RenderTest(int drawMode, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& draws,
                    std::uint32_t expected, const char* failure, const char* warning);
    bool TestClipping();
};

// Whether the device draws on the processor: SDL's own software renderer, or an
// OpenGL whose rasteriser is software (Mesa's llvmpipe, softpipe and swrast,
// and the like; the usual case in virtual machines, remote desktops, on X
// servers without a GPU driver). Such a device draws the game's pictures more
// slowly than the software path, and its frame must besides be read back
// before it can be presented: hardware drawing there is slower than software.
bool IsSoftwareRasteriser(const platform::render::DeviceInfo& info);

// The failure reason the test gives (and stores) for such a device, before its description.
inline constexpr const char* kSoftwareRasteriserFailure = "Software rasteriser: ";
// Whether a failure reason, as stored under "Test3D\FailureReason", is that one.
bool IsSoftwareRasteriserFailure(const std::string& failureReason);

// 16 bytes that identify a renderer by its name.
std::array<std::uint8_t, 16> HashDeviceName(const std::string& name);

} // namespace Wren
