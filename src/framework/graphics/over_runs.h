// The runs of a picture's rows by what an over blit onto a destination with alpha does with their
// pixels, kept for pictures drawn that way again and again: transparent pixels are left out,
// stretches of opaque pixels are written as the rule gives them without reading the destination,
// and only the rest are blended (the rule's division per pixel).
//
// A stretch of transparent or opaque pixels shorter than kShortestStretch is blended with its
// neighbours instead: the blend rows pass over transparent and opaque groups by themselves, and each
// run ends a loop whose length the processor may mispredict. Only the run tables are kept; the
// pixels are read from the picture. Its owner makes them from its pixels and drops them whenever
// they change: they describe the pixels only as they were when they were made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/graphics/blend_rows.h"

namespace Wren {

class OverRuns {
public:
    static constexpr int kShortestStretch = 32;

    // From width x height pixels, row after row.
    OverRuns(const std::uint32_t* pixels, int width, int height, int shortestStretch = kShortestStretch);

    // Draws the w x h part whose top left is (x, y) in the picture, whose pixels (the same ones the
    // runs were made from) are `pixels`, over d, whose rows are dPitch pixels apart. The part must
    // lie within the picture (the blit clips it first).
    void DrawTo(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* pixels, int x, int y, int w, int h,
                BlendRows::Level level = BlendRows::RowsLevel(BlendRows::Rows::OverAlpha)) const;

    const std::vector<BlendRows::Run>& Blended() const { return mBlended; }
    const std::vector<BlendRows::Run>& Opaque() const { return mOpaque; }

    // Heap bytes held: the run tables.
    std::size_t Bytes() const;

private:
    int mWidth;
    std::vector<BlendRows::Run> mBlended;
    std::vector<BlendRows::Run> mOpaque;
    std::vector<std::uint32_t> mFirstBlended; // per row, then the end of the last row's runs
    std::vector<std::uint32_t> mFirstOpaque;
};

} // namespace Wren
