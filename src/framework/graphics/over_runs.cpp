// The kept runs of a picture for over blits onto a destination with alpha.
#include "framework/graphics/over_runs.h"

namespace Wren {

namespace {

enum class OverRunsClass { Transparent, Opaque, Blended };

OverRunsClass OverRunsClassOf(std::uint32_t pixel)
{
    // The top byte is alpha: 0 is transparent, 255 opaque, anything between blended.
    const std::uint32_t alpha = pixel >> 24;
    return alpha == 0 ? OverRunsClass::Transparent : alpha == 255 ? OverRunsClass::Opaque : OverRunsClass::Blended;
}

// Appends one row's runs: stretches of one class, a transparent or opaque one shorter than
// `shortest` taken as blended, neighbouring blended ones joined.
void OverRunsOfRow(const std::uint32_t* row, int width, int shortest, std::vector<BlendRows::Run>& blended,
                   std::vector<BlendRows::Run>& opaque)
{
    // Joining only looks at runs added after this mark, so a row's first blended run never extends
    // the previous row's last one.
    const std::size_t firstBlended = blended.size();
    for (int x = 0; x < width;) {
        const int begin = x;
        OverRunsClass kind = OverRunsClassOf(row[x]);
        while (x < width && OverRunsClassOf(row[x]) == kind)
            ++x;
        // With shortest 32, a stretch of 5 opaque pixels is blended instead. Long transparent
        // stretches land in neither list, so their pixels are skipped.
        if (kind != OverRunsClass::Blended && x - begin < shortest)
            kind = OverRunsClass::Blended;
        if (kind == OverRunsClass::Opaque)
            opaque.push_back({begin, x});
        else if (kind == OverRunsClass::Blended) {
            // A short opaque stretch 10..15 after blended 0..10 widens that run to 0..15 rather
            // than adding one.
            if (blended.size() > firstBlended && blended.back().end == begin)
                blended.back().end = x;
            else
                blended.push_back({begin, x});
        }
    }
}

} // namespace

OverRuns::OverRuns(const std::uint32_t* pixels, int width, int height, int shortestStretch)
    : mWidth(width > 0 && height > 0 ? width : 0)
{
    // A zero or negative width or height gives no rows, yet both index tables still get their
    // closing entry below.
    const int rows = mWidth > 0 ? height : 0;
    mFirstBlended.reserve(static_cast<std::size_t>(rows) + 1);
    mFirstOpaque.reserve(static_cast<std::size_t>(rows) + 1);
    for (int y = 0; y < rows; ++y) {
        // Row y's runs are the indices mFirstBlended[y] up to mFirstBlended[y + 1], which is why
        // one entry follows the last row.
        mFirstBlended.push_back(static_cast<std::uint32_t>(mBlended.size()));
        mFirstOpaque.push_back(static_cast<std::uint32_t>(mOpaque.size()));
        OverRunsOfRow(pixels + static_cast<std::size_t>(y) * mWidth, mWidth, shortestStretch, mBlended, mOpaque);
    }
    mFirstBlended.push_back(static_cast<std::uint32_t>(mBlended.size()));
    mFirstOpaque.push_back(static_cast<std::uint32_t>(mOpaque.size()));
    // Trims the spare capacity that growth left, since Bytes counts capacity.
    mBlended.shrink_to_fit();
    mOpaque.shrink_to_fit();
}

void OverRuns::DrawTo(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* pixels, int x, int y, int w, int h,
                      BlendRows::Level level) const
{
    if (w <= 0 || h <= 0)
        return;
    // The index tables are offset by y so their first entry belongs to the part's top row. The run
    // arrays are passed whole because the tables index into them.
    BlendRows::OverAlphaRuns(d, dPitch, pixels + static_cast<std::size_t>(y) * mWidth, mWidth,
                             {mBlended.data(), mFirstBlended.data() + y}, {mOpaque.data(), mFirstOpaque.data() + y}, x,
                             w, h, level);
}

std::size_t OverRuns::Bytes() const
{
    // Counts capacity, not size, so this is the memory actually held.
    return (mBlended.capacity() + mOpaque.capacity()) * sizeof(BlendRows::Run) +
           (mFirstBlended.capacity() + mFirstOpaque.capacity()) * sizeof(std::uint32_t);
}

} // namespace Wren
