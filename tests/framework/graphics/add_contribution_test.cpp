// The kept additive contribution against the scalar reference (the pixels added with their alpha,
// every pixel read): the runs it skips, at every level, through every window a blit may cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/add_contribution.h"
#include "framework/graphics/blend_rows.h"
#include "support/pixel_pattern_rows.h"

using Wren::AddContribution;
using Wren::BlendRows::AddKind;
using Wren::BlendRows::Level;

namespace {

constexpr int kAddRunsWidth = 61;

// One row of a picture, written as runs of pixel classes: '.' transparent, 'z' a pixel whose
// contribution is 0 although its alpha is not (alpha 1, dark colour), 'o' opaque, 't' translucent.
// Each letter is followed by its count.
struct AddRunsRow {
    std::string pattern;
    std::vector<Wren::BlendRows::Run> runs; // expected
};

std::uint32_t AddRunsPixel(char kind, std::uint32_t i)
{
    // A red channel of at least 128 adds something from an alpha of 2 up.
    const std::uint32_t colour = (i * 0x9E3779B1u >> 8) | 0x800000u;
    switch (kind) {
    case 'z': return 0x01000000u | (colour & 0x7F7F7Fu);
    case 'o': return 0xFF000000u | colour;
    case 't': return (2 + i % 253) << 24 | colour;
    default: return i & 0xFFFFFFu; // transparent, its colour left as it is
    }
}

std::vector<std::uint32_t> AddRunsPicture(const std::vector<AddRunsRow>& rows)
{
    std::vector<std::string> patterns;
    for (const AddRunsRow& row : rows)
        patterns.push_back(row.pattern);
    return testsupport::PixelPatternPicture(patterns, kAddRunsWidth, AddRunsPixel);
}

// The stretch of zero words these tests leave out: small, so that a narrow picture holds gaps on
// both sides of it.
constexpr int kAddRunsGap = 16;

// Rows with runs at the start and the end, a transparent row, gaps just below and at the length
// that is skipped (between runs and at the row's ends), zero contributions of pixels that are not
// transparent, many short runs.
const std::vector<AddRunsRow>& AddRunsRows()
{
    static const std::vector<AddRunsRow> rows = {
        {"o5.51t5", {{0, 5}, {56, 61}}},
        {".61", {}},
        {"t1.15o1.16t28", {{0, 17}, {33, 61}}},
        {".3z10o40z8", {{0, 61}}},
        {".16o29z16", {{16, 45}}},
        {"o61", {{0, 61}}},
        {"t3.17o3.17t3.17o1", {{0, 3}, {20, 23}, {40, 43}, {60, 61}}},
        {".61", {}},
        {"z30t1z30", {{30, 31}}},
    };
    return rows;
}

std::vector<std::uint32_t> AddRunsDest(std::size_t n)
{
    std::vector<std::uint32_t> d(n);
    for (std::size_t i = 0; i < n; ++i)
        d[i] = static_cast<std::uint32_t>(i * 0x2545F491u) & 0xC0FFFFFFu;
    return d;
}

TEST(AddContribution, RunsLeaveOutZeroWordsAtTheEndsAndLongGaps)
{
    const std::vector<AddRunsRow>& rows = AddRunsRows();
    const std::vector<std::uint32_t> px = AddRunsPicture(rows);
    const AddContribution kept(px.data(), kAddRunsWidth, static_cast<int>(rows.size()), kAddRunsGap);
    std::vector<Wren::BlendRows::Run> want;
    for (const AddRunsRow& row : rows)
        want.insert(want.end(), row.runs.begin(), row.runs.end());
    ASSERT_EQ(kept.Runs().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(kept.Runs()[i].begin, want[i].begin) << "run " << i;
        EXPECT_EQ(kept.Runs()[i].end, want[i].end) << "run " << i;
    }
}

// By default a sprite's row, its soft edges and the transparent corners around its middle
// included, is one run of the whole row; a wide transparent stretch is left out.
TEST(AddContribution, ASpriteRowIsOneWholeRunByDefault)
{
    constexpr int width = 64 + 2 * AddContribution::kSkippedZeroWords;
    std::vector<std::uint32_t> px;
    for (int x = 0; x < width; ++x) // a narrow sprite row, then the same after a wide gap
        px.push_back(AddRunsPixel(x < 20 || (x >= 40 && x < 40 + AddContribution::kSkippedZeroWords) ? '.' : 't',
                                  static_cast<std::uint32_t>(x)));
    for (int x = 0; x < width; ++x)
        px.push_back(AddRunsPixel(x >= 24 && x < width - 24 ? 'o' : '.', static_cast<std::uint32_t>(x)));
    const AddContribution kept(px.data(), width, 2);
    ASSERT_EQ(kept.Runs().size(), 3u);
    EXPECT_EQ(kept.Runs()[0].begin, 0);
    EXPECT_EQ(kept.Runs()[0].end, 40);
    EXPECT_EQ(kept.Runs()[1].begin, 40 + AddContribution::kSkippedZeroWords);
    EXPECT_EQ(kept.Runs()[1].end, width);
    EXPECT_EQ(kept.Runs()[2].begin, 0);
    EXPECT_EQ(kept.Runs()[2].end, width);
}

// Every window of the picture (every left edge and width, so windows that start, end or lie inside
// a run or a gap), on a few row bands, at each level: the whole destination, margins included,
// holds the bytes of the scalar additive blit of the pixels.
TEST(AddContribution, EveryWindowAddsTheBytesOfTheScalarBlit)
{
    const std::vector<AddRunsRow>& rows = AddRunsRows();
    const int h = static_cast<int>(rows.size());
    const std::vector<std::uint32_t> px = AddRunsPicture(rows);
    const AddContribution kept(px.data(), kAddRunsWidth, h, kAddRunsGap);
    constexpr int margin = 3, pitch = kAddRunsWidth + 2 * margin;
    const std::vector<std::uint32_t> dest = AddRunsDest(static_cast<std::size_t>(pitch) * (h + 2));
    struct Band {
        int y, h;
    };
    for (const Band band : {Band{0, h}, Band{1, 1}, Band{2, 5}, Band{h - 1, 1}})
        for (int x = 0; x < kAddRunsWidth; ++x)
            for (int w = 1; x + w <= kAddRunsWidth; ++w) {
                std::vector<std::uint32_t> want = dest;
                std::uint32_t* wantAt = want.data() + pitch + margin;
                for (int row = 0; row < band.h; ++row)
                    Wren::BlendRows::Add(wantAt + row * pitch, px.data() + (band.y + row) * kAddRunsWidth + x, w,
                                         AddKind::WhiteAlpha, 255, 255, 255, Level::Scalar);
                for (Level level : {Level::Scalar, Level::Sse2, Level::Avx2}) {
                    std::vector<std::uint32_t> got = dest;
                    kept.AddTo(got.data() + pitch + margin, pitch, x, band.y, w, band.h, level);
                    ASSERT_EQ(got, want) << "rows " << band.y << " + " << band.h << ", columns " << x << " + " << w
                                         << ", level " << static_cast<int>(level);
                }
            }
}

} // namespace
