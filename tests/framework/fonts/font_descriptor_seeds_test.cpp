// Writes the seeds of the font descriptor fuzz target (only when GLOAM_WRITE_SEEDS is set).
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "font_test_support.h"
#include "framework/graphics/fonts/font_page_writer.h"
#include "support/test_paths.h"

namespace {

// The test is skipped unless the environment variable is set, so ordinary test runs never write
// into the source tree.
TEST(FontDescriptorSeeds, WriteSeedsOnRequest)
{
    if (!std::getenv("GLOAM_WRITE_SEEDS"))
        GTEST_SKIP() << "set GLOAM_WRITE_SEEDS=1 to write the fuzz seeds";
    // The seeds are written under the source directory, not the temporary one, so they outlast the
    // run and the fuzz target can pick them up.
    const std::string seeds = testsupport::source_dir() + "/fuzz/seeds/font_descriptor/";
    std::filesystem::create_directories(seeds);
    // The generated pages go to a temporary directory; only the descriptor is copied out as a
    // seed.
    testsupport::TempDir dir;
    Wren::FontPageOptions options;
    // The character set includes a quote, a backslash and characters above 255, so the written
    // descriptor has to carry each of these cases.
    options.chars = U"AVa'\\Жё";
    options.shadow = true;
    options.name = "generated";
    Wren::FontPageResult result;
    ASSERT_TRUE(Wren::WriteFontPages(options, dir.str(), result)) << result.error;
    // Without overwrite_existing, copy_file throws when the seed already exists, so a second run
    // would fail instead of refreshing the seed.
    std::filesystem::copy_file(result.descriptorPath, seeds + "generated.txt",
                               std::filesystem::copy_options::overwrite_existing);
    // Using each descriptor command once means the fuzzer starts from input that reaches every
    // command.
    fonttest::WriteText(seeds + "commands.txt",
                        "# every command once\n"
                        "Define Name 'x'; Define L (1, 2, Name);\n"
                        "CreateHorzSpanRectList R (0, 0, 9, 16) (4, 5);\n"
                        "SetDefaultPointSize 12; SetCharMap ('a') ('A');\n"
                        "CreateLayer Main; CreateLayerFrom Copy Main;\n"
                        "LayerRequireTags Copy ('bold'); LayerExcludeTags Main ('bold');\n"
                        "LayerPointRange Main 8 -1; LayerSetPointSize Main 12;\n"
                        "LayerSetImage Main 'page.png'; LayerSetDrawMode Main 1;\n"
                        "LayerSetColorMult Main (1, 0.5, 0.25, 1); LayerSetColorAdd Main (0, 0, 0, 0);\n"
                        "LayerSetAscent Main 12; LayerSetAscentPadding Main 1; LayerSetLineSpacingOffset Main 2;\n"
                        "LayerSetOffset Main (1, -1); LayerSetCharWidths Main ('A' 'V') (5 6);\n"
                        "LayerSetSpacing Main 1; LayerSetImageMap Main ('A' 'V') R;\n"
                        "LayerSetCharOffsets Main ('A') ((0, 1)); LayerSetKerningPairs Main ('AV') (-2);\n"
                        "LayerSetBaseOrder Main 1; LayerSetCharOrders Main ('V') (-1);\n");
    // This seed covers error paths: a repeated layer name, the refused draw mode 2, and an image
    // map on a layer that has no image.
    fonttest::WriteText(seeds + "errors.txt", "CreateLayer Main; CreateLayer Main; LayerSetDrawMode Main 2;\n"
                                              "LayerSetImageMap Main ('A') ((0 0 99 1));\n");
}

} // namespace
