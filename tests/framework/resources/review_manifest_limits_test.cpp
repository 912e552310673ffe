// Manifest values that would size the animation tables or overflow their sums.
#include "framework/resources/resource_manager.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>

namespace {

using Wren::ResourceManager;

TEST(ResourceManifestLimits, HugeCelGridsAndDelaysStayBounded)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("resources.xml");
    std::ofstream(path, std::ios::binary)
        << "<ResourceManifest><Resources id=\"g\">\n"
           " <Image path=\"ping.png\" rows=\"2000000000\" anim=\"pingpong\" enddelay=\"5\"/>\n"
           " <Image path=\"wide.png\" cols=\"60000\" anim=\"once\" framedelay=\"100000\"/>\n"
           " <Image path=\"slow.png\" cols=\"2\" anim=\"loop\" perframedelay=\"2147483647,2147483647\"/>\n"
           "</Resources></ResourceManifest>\n";
    ResourceManager manager(nullptr);
    ASSERT_TRUE(manager.ParseManifestFile(path)) << manager.GetErrorText();

    auto image = [&](const char* id) { return static_cast<ResourceManager::ImageRes*>(manager.mImageMap.at(id)); };
    auto* ping = image("ping");
    EXPECT_GE(ping->mRows, 1);
    EXPECT_LE(ping->mRows, 65535); // no cel grid is larger than an image
    const auto& pingAnim = ping->mAnimInfo;
    EXPECT_EQ(static_cast<int>(pingAnim.mFrameOrder.size()), pingAnim.mCelCount);
    EXPECT_EQ(pingAnim.mCelCount, 2 * ping->mRows - 2);
    EXPECT_EQ(pingAnim.mFrameDelays.back(), 5);

    // Totals beyond 32 bits stop at the largest value instead of wrapping.
    EXPECT_EQ(image("wide")->mAnimInfo.mTotalTime, INT_MAX);
    EXPECT_EQ(image("slow")->mAnimInfo.mTotalTime, INT_MAX);
}

} // namespace
