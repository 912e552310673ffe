// The kept additive contribution of a picture and its runs of non-zero words.
#include "framework/graphics/add_contribution.h"

#include <algorithm>

namespace Wren {

namespace {

// Appends the runs of one row's words: non-zero stretches, joined across gaps of fewer than
// `joined` zero words and reaching the row's ends over as few.
void AddContributionRowRuns(const std::uint32_t* row, int width, int joined, std::vector<BlendRows::Run>& runs)
{
    // This row's runs begin at rowStart in the shared vector, so the join tests look only at runs
    // this call appended.
    const std::size_t rowStart = runs.size();
    int x = 0;
    while (x < width) {
        while (x < width && row[x] == 0)
            ++x;
        if (x == width)
            break;
        const int begin = x;
        while (x < width && row[x] != 0)
            ++x;
        // A zero gap shorter than joined is merged into the previous run, and a first run with
        // fewer than joined zeros before it is stretched to column 0. With joined 8 and width 28,
        // non-zero words at 3..9 and 12..20 give one run [0, 28): the 7 trailing zeros are joined
        // as well.
        if (runs.size() > rowStart && begin - runs.back().end < joined)
            runs.back().end = x;
        else
            runs.push_back({runs.size() == rowStart && begin < joined ? 0 : begin, x});
    }
    if (runs.size() > rowStart && width - runs.back().end < joined)
        runs.back().end = width;
}

} // namespace

AddContribution::AddContribution(const std::uint32_t* pixels, int width, int height, int skippedZeroWords)
    : mWidth(width > 0 && height > 0 ? width : 0)
{
    const int rows = mWidth > 0 ? height : 0;
    mWords.resize(static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(rows));
    BlendRows::AddContributions(mWords.data(), pixels, mWords.size());
    mFirstRun.reserve(static_cast<std::size_t>(rows) + 1);
    for (int y = 0; y < rows; ++y) {
        // Row y's runs are [mFirstRun[y], mFirstRun[y + 1]); the entry pushed after the loop
        // closes the last row.
        mFirstRun.push_back(static_cast<std::uint32_t>(mRuns.size()));
        AddContributionRowRuns(mWords.data() + static_cast<std::size_t>(y) * mWidth, mWidth, std::max(skippedZeroWords, 8),
                               mRuns);
    }
    mFirstRun.push_back(static_cast<std::uint32_t>(mRuns.size()));
    mRuns.shrink_to_fit();
}

void AddContribution::AddTo(std::uint32_t* d, std::ptrdiff_t dPitch, int x, int y, int w, int h,
                            BlendRows::Level level) const
{
    if (w <= 0 || h <= 0)
        return;
    // The words and mFirstRun both start at row y, so source row r lines up with destination row
    // r. The words keep pitch mWidth, and x picks the columns within each row's runs.
    BlendRows::AddWhiteRuns(d, dPitch, mWords.data() + static_cast<std::size_t>(y) * mWidth, mWidth, mRuns.data(),
                            mFirstRun.data() + y, x, w, h, level);
}

std::size_t AddContribution::Bytes() const
{
    // The runs are counted by capacity because shrink_to_fit is only a request and may leave spare
    // room.
    return mWords.size() * sizeof(std::uint32_t) + mRuns.capacity() * sizeof(BlendRows::Run) +
           mFirstRun.size() * sizeof(std::uint32_t);
}

} // namespace Wren
