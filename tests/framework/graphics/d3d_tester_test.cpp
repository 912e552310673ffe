// The 3-D capability test on SDL's software renderer, with an in-memory
// settings store: the software renderer is refused as a software rasteriser
// unless the test is told to accept one, which the other cases do to run the
// render tests on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "framework/app/app_base.h"
#include "framework/graphics/d3d/d3d_interface.h"
#include "framework/graphics/d3d/d3d_tester.h"
#include "platform/render_device.h"
#include "support/temp_dir.h"

namespace {

namespace render = platform::render;
using Wren::D3DTester;

// Settings kept in memory by name, as a type and raw bytes; Text reads a value's bytes and,
// through operator[], adds an empty entry for a missing name.
class MemoryStore : public Wren::D3DHost {
public:
    std::map<std::string, std::pair<std::uint32_t, std::string>> values;
    bool HasSettings() override { return true; }
    bool ReadSetting(const std::string& name, std::uint32_t& type, std::string& data) override
    {
        const auto it = values.find(name);
        if (it == values.end())
            return false;
        type = it->second.first;
        data = it->second.second;
        return true;
    }
    bool WriteSetting(const std::string& name, std::uint32_t type, const std::string& data) override
    {
        values[name] = {type, data};
        return true;
    }
    std::string Text(const std::string& name) { return values[name].second; }
};

// Runs in a folder of its own, where card lists may be put.
class D3DTesterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The current folder is process-wide, so it is saved here and restored in TearDown; the
        // tester reads its card list files by bare name from it.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        device.reset(render::open_offscreen_device(8, 8));
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    std::unique_ptr<D3DTester> Run(bool acceptSoftware = true)
    {
        // Each run builds a new tester over the same store, so results pass between runs only
        // through the stored settings.
        auto tester = std::make_unique<D3DTester>(store, 6, 14);
        tester->mAcceptSoftwareRasteriser = acceptSoftware;
        tester->TestD3D(device.get());
        return tester;
    }
    // The stream is a temporary, so the file is closed and complete before the statement ends.
    void Write(const char* name, const std::string& text) { std::ofstream(name) << text; }

    std::filesystem::path previous;
    testsupport::TempDir folder;
    MemoryStore store;
    render::DevicePtr device;
};

TEST_F(D3DTesterTest, TheSoftwareRendererPassesAndTheResultIsCached)
{
    const auto first = Run();
    EXPECT_EQ(first->mFailureReason, "");
    EXPECT_EQ(first->mWarning, "");
    EXPECT_TRUE(first->mNewResult);
    // Five render tests ran; the record holds a 16-byte display id and, for no failure, a reason
    // of one NUL byte.
    EXPECT_EQ(first->mRenderTestsRun, 5);
    EXPECT_EQ(store.values["Test3D\\Version"].first, Wren::REG_DWORD);
    EXPECT_EQ(store.Text("Test3D\\DisplayGUID").size(), 16u);
    EXPECT_EQ(store.Text("Test3D\\FailureReason"), std::string(1, '\0'));

    // A second start reads the stored pass and renders nothing.
    const auto second = Run();
    EXPECT_EQ(second->mRenderTestsRun, 0);
    EXPECT_FALSE(second->mNewResult);
    EXPECT_EQ(second->mFailureReason, "");
}

TEST_F(D3DTesterTest, AStoredFailureOrAnOldRecordIsTestedAgain)
{
    Run();
    // A stored reason, made of text and its closing NUL, counts as a failure and is tested again;
    // the new pass overwrites it.
    store.values["Test3D\\FailureReason"] = {Wren::REG_SZ, std::string("Alpha blend Not Supported") + '\0'};
    auto again = Run();
    EXPECT_EQ(again->mRenderTestsRun, 5);
    EXPECT_EQ(again->mFailureReason, "");
    EXPECT_EQ(store.Text("Test3D\\FailureReason"), std::string(1, '\0')); // overwritten

    const std::uint32_t one = 1;
    // A Version value of 1 as four raw bytes is taken as an old record; the rerun writes a version
    // whose first byte is 2.
    store.values["Test3D\\Version"] = {Wren::REG_DWORD, std::string(reinterpret_cast<const char*>(&one), 4)};
    again = Run();
    EXPECT_EQ(again->mRenderTestsRun, 5);
    EXPECT_TRUE(again->mNewResult);
    EXPECT_EQ(store.Text("Test3D\\Version")[0], 2);
}

TEST_F(D3DTesterTest, ADifferentRendererOrMemorySettingIsTestedAgain)
{
    Run();
    // 8 in place of 6, with the stored pass left as it is, still reruns all five render tests.
    D3DTester otherMemory(store, 8, 14);
    otherMemory.mAcceptSoftwareRasteriser = true;
    otherMemory.TestD3D(device.get());
    EXPECT_EQ(otherMemory.mRenderTestsRun, 5);
    EXPECT_NE(Wren::HashDeviceName("software"), Wren::HashDeviceName("opengl"));
}

TEST_F(D3DTesterTest, CardListsRefuseOrAcceptByNameIgnoringCase)
{
    struct Case {
        std::string list;
        std::string description;
        bool match;
    };
    // Lines are trimmed and compared ignoring case; a line that is only part of the description,
    // such as soft, also matches, while an empty list or a single 4000-character line matches
    // nothing.
    const Case cases[] = {
        {"  SoftWare  \n", "software", true},
        {"\n\nopengl\n", "software", false},
        {"radeon\nsoft", "software", true},
        {std::string(4000, 'x') + "\n", "software", false},
        {"", "software", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D3DTester::MatchCardList(c.list, c.description), c.match) << c.list.substr(0, 20);

    // vhwb.dat lists cards to refuse: a match gives a warning but no failure.
    Write("vhwb.dat", " SOFTWARE \r\n");
    const auto refused = Run();
    EXPECT_EQ(refused->mWarning, "Unsupported video card: software");
    EXPECT_EQ(refused->mFailureReason, "");
}

TEST_F(D3DTesterTest, AnAcceptListWithoutTheCardWarns)
{
    // vhw.dat lists cards to accept: a card missing from it gives the same warning.
    Write("vhw.dat", "nvidia\nradeon\n");
    EXPECT_EQ(Run()->mWarning, "Unsupported video card: software");
    Write("vhw.dat", "nvidia\nsoftware\n");
    D3DTester other(store, 7, 14); // a fresh record
    other.mAcceptSoftwareRasteriser = true;
    other.TestD3D(device.get());
    EXPECT_EQ(other.mWarning, "");
}

TEST(SoftwareRasteriserTest, ADeviceDrawingOnTheProcessorIsNotAccelerated)
{
    struct Case {
        const char* name;
        const char* rasteriser;
        bool softwareFlag;
        bool software;
    };
    // The device's software flag alone is enough; otherwise the rasteriser text decides, in any
    // case of letters: a name such as llvmpipe marks it, while LLVM inside a hardware driver's
    // text does not.
    const Case cases[] = {
        {"software", "", true, true},
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", false, true},
        {"opengles2", "LLVMPIPE (LLVM 11.0.1, 128 bits)", false, true},
        {"opengl", "softpipe", false, true},
        {"opengl", "Software Rasterizer", false, true},
        {"opengl", "Mesa X11 swrast", false, true},
        {"opengl", "zink (lavapipe)", false, true},
        {"opengl", "GDI Generic", false, true},
        {"opengl", "Apple Software Renderer", false, true},
        {"opengl", "Microsoft Basic Render Driver", false, true},
        {"opengl", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false, false},
        {"opengl", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false, false},
        {"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, false},
        {"opengl", "virgl", false, false},
        {"opengl", "SVGA3D; build: RELEASE;  LLVM;", false, false},
        {"opengl", "", false, false}, // nothing to tell: the render tests decide
        {"direct3d11", "", false, false},
    };
    for (const Case& c : cases) {
        render::DeviceInfo info;
        info.name = c.name;
        info.rasteriser = c.rasteriser;
        info.software = c.softwareFlag;
        EXPECT_EQ(Wren::IsSoftwareRasteriser(info), c.software) << c.name << " / " << c.rasteriser;
    }
}

TEST_F(D3DTesterTest, ASoftwareRasteriserFailsEvenOverAStoredPass)
{
    ASSERT_EQ(Run()->mFailureReason, ""); // a pass stored for the device, as an earlier version did
    // Refused as a software rasteriser, the device fails before any render test, and the reason is
    // stored with its closing NUL in place of the earlier pass.
    const auto refused = Run(false);
    EXPECT_EQ(refused->mFailureReason, "Software rasteriser: software");
    EXPECT_EQ(refused->mRenderTestsRun, 0);
    EXPECT_EQ(store.Text("Test3D\\FailureReason"), std::string("Software rasteriser: software") + '\0');
    // The failure is not reused either: the next start refuses the device again from its description.
    EXPECT_EQ(Run(false)->mFailureReason, "Software rasteriser: software");
}

TEST_F(D3DTesterTest, WithoutADeviceTheTestFails)
{
    D3DTester tester(store, 6, 14);
    // A null device fails at once, with a reason and no render tests.
    tester.TestD3D(nullptr);
    EXPECT_FALSE(tester.mFailureReason.empty());
    EXPECT_EQ(tester.mRenderTestsRun, 0);
}

} // namespace
