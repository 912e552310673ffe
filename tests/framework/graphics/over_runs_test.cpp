// The kept over runs against the scalar over rule on every pixel: the runs a picture's rows are cut
// into, every window a blit may cut at every level, and a picture drawn again and again by the
// memory image's blit onto a destination with alpha, before and after its pixels change.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/blend_rows.h"
#include "framework/graphics/color.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/over_runs.h"
#include "framework/graphics/rect.h"
#include "support/pixel_pattern_rows.h"

using Wren::OverRuns;
using Wren::BlendRows::Level;
using OverRunsRun = Wren::BlendRows::Run;

namespace {

constexpr int kOverRunsWidth = 45;
constexpr int kOverRunsShortest = 8; // small, so that a narrow picture holds stretches on both sides of it

// One row written as stretches of pixel classes: '.' transparent, 'o' opaque, 't' translucent, each
// letter followed by its count.
struct OverRunsRow {
    std::string pattern;
    std::vector<OverRunsRun> blended; // expected
    std::vector<OverRunsRun> opaque;
};

std::uint32_t OverRunsPixel(char kind, std::uint32_t i)
{
    const std::uint32_t colour = (i * 0x9E3779B1u >> 8) & 0xFFFFFFu;
    switch (kind) {
    case 'o': return 0xFF000000u | colour;
    case 't': return (1 + i % 254) << 24 | colour;
    default: return colour; // transparent, its colour left as it is
    }
}

std::vector<std::uint32_t> OverRunsPicture(const std::vector<OverRunsRow>& rows)
{
    std::vector<std::string> patterns;
    for (const OverRunsRow& row : rows)
        patterns.push_back(row.pattern);
    return testsupport::PixelPatternPicture(patterns, kOverRunsWidth, OverRunsPixel);
}

// Stretches at the row's ends and inside it, just below and at the shortest length kept apart, a
// transparent and an opaque row, stretches of the classes side by side.
const std::vector<OverRunsRow>& OverRunsRows()
{
    static const std::vector<OverRunsRow> rows = {
        {"o10.20t15", {{30, 45}}, {{0, 10}}},
        {".45", {}, {}},
        {"o45", {}, {{0, 45}}},
        {"t3.7o8t2o7.18", {{0, 10}, {18, 27}}, {{10, 18}}},
        {".8o8.8o8.8t5", {{40, 45}}, {{8, 16}, {24, 32}}},
        {"t1o44", {{0, 1}}, {{1, 45}}},
        {"t45", {{0, 45}}, {}},
    };
    return rows;
}

std::vector<std::uint32_t> OverRunsDest(std::size_t n)
{
    std::vector<std::uint32_t> d(n);
    for (std::size_t i = 0; i < n; ++i)
        d[i] = static_cast<std::uint32_t>(i * 0x2545F491u); // every destination alpha
    return d;
}

void ExpectOverRuns(const std::vector<OverRunsRun>& got, const std::vector<OverRunsRun>& want, const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].begin, want[i].begin) << what << " run " << i;
        EXPECT_EQ(got[i].end, want[i].end) << what << " run " << i;
    }
}

TEST(OverRuns, ShortTransparentAndOpaqueStretchesAreBlendedWithTheirNeighbours)
{
    const std::vector<OverRunsRow>& rows = OverRunsRows();
    const std::vector<std::uint32_t> px = OverRunsPicture(rows);
    const OverRuns kept(px.data(), kOverRunsWidth, static_cast<int>(rows.size()), kOverRunsShortest);
    std::vector<OverRunsRun> blended, opaque;
    for (const OverRunsRow& row : rows) {
        blended.insert(blended.end(), row.blended.begin(), row.blended.end());
        opaque.insert(opaque.end(), row.opaque.begin(), row.opaque.end());
    }
    ExpectOverRuns(kept.Blended(), blended, "blended");
    ExpectOverRuns(kept.Opaque(), opaque, "opaque");
}

// Every window of the picture on a few row bands, at each level: the whole destination, margins
// included, holds the bytes of the scalar over rule on every pixel of the window.
TEST(OverRuns, EveryWindowDrawsTheBytesOfTheScalarRule)
{
    const std::vector<OverRunsRow>& rows = OverRunsRows();
    const int h = static_cast<int>(rows.size());
    const std::vector<std::uint32_t> px = OverRunsPicture(rows);
    const OverRuns kept(px.data(), kOverRunsWidth, h, kOverRunsShortest);
    constexpr int margin = 3, pitch = kOverRunsWidth + 2 * margin;
    const std::vector<std::uint32_t> dest = OverRunsDest(static_cast<std::size_t>(pitch) * (h + 2));
    struct Band {
        int y, h;
    };
    for (const Band band : {Band{0, h}, Band{2, 1}, Band{3, 3}, Band{h - 1, 1}})
        for (int x = 0; x < kOverRunsWidth; ++x)
            for (int w = 1; x + w <= kOverRunsWidth; ++w) {
                std::vector<std::uint32_t> want = dest;
                std::uint32_t* wantAt = want.data() + pitch + margin;
                for (int row = 0; row < band.h; ++row)
                    Wren::BlendRows::OverAlpha(wantAt + row * pitch, px.data() + (band.y + row) * kOverRunsWidth + x,
                                               w, Level::Scalar);
                for (Level level : {Level::Scalar, Level::Sse2, Level::Avx2}) {
                    std::vector<std::uint32_t> got = dest;
                    kept.DrawTo(got.data() + pitch + margin, pitch, px.data(), x, band.y, w, band.h, level);
                    ASSERT_EQ(got, want) << "rows " << band.y << " + " << band.h << ", columns " << x << " + " << w
                                         << ", level " << static_cast<int>(level);
                }
            }
}

// A wide picture drawn again and again onto a destination with alpha, partly off its edges: from
// the second blit on the kept runs draw it, with the bytes of the first (the rows) blit; after a
// pixel changes they follow it.
TEST(OverRuns, APictureDrawnAgainGivesTheSameBytesAndFollowsItsChanges)
{
    constexpr int w = 300, h = 40;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int stretch = (x / 50 + y / 10) % 3; // transparent, opaque, translucent stretches
            const std::uint32_t i = static_cast<std::uint32_t>(y * w + x);
            px[i] = OverRunsPixel(stretch == 0 ? '.' : stretch == 1 ? 'o' : 't', i);
        }
    Wren::MemoryImage picture;
    picture.SetBits(px.data(), w, h, true);
    const std::vector<std::uint32_t> background = OverRunsDest(static_cast<std::size_t>(w) * h);
    const auto drawn = [&] {
        Wren::MemoryImage dest;
        dest.SetBits(background.data(), w, h, true);
        dest.Blit(&picture, -7, 3, Wren::Rect(0, 0, w, h), Wren::Color::White, Wren::DRAWMODE_NORMAL);
        return std::vector<std::uint32_t>(dest.GetBits(), dest.GetBits() + static_cast<std::size_t>(w) * h);
    };
    const std::vector<std::uint32_t> first = drawn();
    EXPECT_EQ(picture.mOverRuns, nullptr); // a picture drawn once keeps nothing
    const std::vector<std::uint32_t> second = drawn();
    ASSERT_NE(picture.mOverRuns, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(drawn(), first);

    picture.GetBits()[static_cast<std::size_t>(10) * w + 60] = 0x80123456u; // inside an opaque stretch
    picture.MarkBitsChanged();
    std::vector<std::uint32_t> want(background.begin(), background.end());
    {
        Wren::MemoryImage dest;
        dest.SetBits(background.data(), w, h, true);
        for (int y = 0; y + 3 < h; ++y)
            Wren::BlendRows::OverAlpha(dest.GetBits() + static_cast<std::size_t>(y + 3) * w,
                                       picture.GetBits() + static_cast<std::size_t>(y) * w + 7, w - 7, Level::Scalar);
        want.assign(dest.GetBits(), dest.GetBits() + static_cast<std::size_t>(w) * h);
    }
    EXPECT_EQ(drawn(), want);
    EXPECT_EQ(drawn(), want);
    ASSERT_NE(picture.mOverRuns, nullptr);
}

} // namespace
