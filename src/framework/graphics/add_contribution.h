// What each pixel of a picture adds in a white additive blit, kept for pictures drawn that way again
// and again, with the runs of each row where it adds something.
//
// The words are BlendRows::AddContributions of the pixels (colour times alpha / 256, alpha byte 0):
// added with a saturating add they give the bytes of the pixels added with their alpha. A pixel whose
// word is 0 adds nothing, so the blit reads and writes only the runs of non-zero words: zero words
// are left out, at a row's ends as between runs, only where there are at least kSkippedZeroWords of
// them. A shorter stretch costs more to jump than to add: each run ends a loop whose length changes
// from row to row, a mispredicted branch, and a sprite's rows added whole (one run each) take the
// same steps every row. The picture's owner
// makes the copy from its pixels and drops it whenever they change: it describes them only as
// they were when it was made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/graphics/blend_rows.h"

namespace Wren {

class AddContribution {
public:
    static constexpr int kSkippedZeroWords = 64;

    // From width x height pixels, row after row; stretches of zero words are left out from
    // skippedZeroWords of them (at least 8, so that runs widened to whole vectors stay apart).
    AddContribution(const std::uint32_t* pixels, int width, int height, int skippedZeroWords = kSkippedZeroWords);

    // Adds the w x h part whose top left is (x, y) in the picture onto d, whose rows are dPitch
    // pixels apart. The part must lie within the picture (the blit clips it first).
    void AddTo(std::uint32_t* d, std::ptrdiff_t dPitch, int x, int y, int w, int h,
               BlendRows::Level level = BlendRows::RowsLevel(BlendRows::Rows::AddWhiteRuns)) const;

    const std::vector<std::uint32_t>& Words() const { return mWords; }
    const std::vector<BlendRows::Run>& Runs() const { return mRuns; }

    // Heap bytes held: the words and the run table.
    std::size_t Bytes() const;

private:
    int mWidth;
    std::vector<std::uint32_t> mWords;
    std::vector<BlendRows::Run> mRuns;
    std::vector<std::uint32_t> mFirstRun; // per row, then the end of the last row's runs
};

} // namespace Wren
