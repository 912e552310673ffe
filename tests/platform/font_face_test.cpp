// The TrueType face layer: the face-name map and what a face reports.
#include <gtest/gtest.h>

#include "platform/font_face.h"

namespace {

using platform::font::Face;

// Keeps what follows the last slash; with no slash, npos + 1 wraps to 0 and the whole string is
// kept.
std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

TEST(FontFaceTest, FaceNamesMapToInstalledDejaVuFaces)
{
    const struct {
        const char* name;
        bool bold;
        const char* file;
    } cases[] = {
        {"Arial Unicode MS", false, "DejaVuSans.ttf"},    {"Tahoma", false, "DejaVuSans.ttf"},
        {"SansSerif", true, "DejaVuSans-Bold.ttf"},       {"TIMES NEW ROMAN", false, "DejaVuSerif.ttf"},
        {"courier new", true, "DejaVuSansMono-Bold.ttf"}, {"Monospaced", false, "DejaVuSansMono.ttf"},
        {"No Such Face", false, "DejaVuSans.ttf"},        {"", false, "DejaVuSans.ttf"},
    };
    // Only the file name is compared, so the test holds wherever the fonts are installed; names
    // match in any case, and unknown or empty names fall back to DejaVuSans.ttf.
    for (const auto& c : cases)
        EXPECT_EQ(FileName(platform::font::face_file(c.name, c.bold)), c.file) << c.name;
}

TEST(FontFaceTest, MetricsAdvancesAndCoverage)
{
    auto face = Face::open("Arial", 32, false, false);
    ASSERT_NE(face, nullptr);
    const auto& m = face->metrics();
    EXPECT_GT(m.ascent, 20);
    EXPECT_GT(m.descent, 0);
    // Height is ascent plus descent, with descent counted as a positive distance below the
    // baseline.
    EXPECT_EQ(m.height, m.ascent + m.descent);
    EXPECT_GT(face->advance(U'W'), face->advance(U'i'));
    EXPECT_TRUE(face->has_char(U'Ж'));

    platform::font::Glyph glyph;
    ASSERT_TRUE(face->render(U'H', glyph));
    // Coverage holds one byte per pixel, width times rows bytes in all.
    EXPECT_EQ(glyph.coverage.size(), static_cast<std::size_t>(glyph.width) * glyph.rows);
    EXPECT_LE(glyph.top, m.ascent);
    // An H has pixels lying wholly inside its strokes, so the largest coverage is 255.
    EXPECT_EQ(*std::max_element(glyph.coverage.begin(), glyph.coverage.end()), 255);
    ASSERT_TRUE(face->render(U' ', glyph));
    // A space renders no pixels but still moves the pen on.
    EXPECT_EQ(glyph.coverage.size(), 0u);
    EXPECT_GT(glyph.advance, 0);

    // Italic slants: the top of an "l" lies further right than its foot.
    auto italic = Face::open("Arial", 32, false, true);
    platform::font::Glyph upright, slanted;
    face->render(U'l', upright);
    italic->render(U'l', slanted);
    // The slant widens the glyph's box compared with the upright one.
    EXPECT_GT(slanted.width, upright.width);
}

TEST(FontFaceTest, SizesAreKeptInRangeAndBadFilesRefused)
{
    // Size 0 is raised to 1 and a huge size is lowered to 2048.
    EXPECT_EQ(Face::open("Arial", 0, false, false)->pixel_size(), 1);
    EXPECT_EQ(Face::open("Arial", 1 << 20, false, false)->pixel_size(), 2048);
    EXPECT_EQ(Face::open_file("/nonexistent/face.ttf", 12), nullptr);
    // A file that exists but is not a font is refused like a missing one.
    EXPECT_EQ(Face::open_file("/etc/hostname", 12), nullptr);
}

} // namespace
