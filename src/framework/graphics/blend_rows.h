// Row kernels of the software blits: the per-pixel blend rules applied to runs of 32-bit ARGB
// pixels. Each kernel has a scalar form, which is the reference, and vector forms (SSE2, the
// x86-64 baseline, and AVX2 when the processor has it) that give the same bytes for every input. The entry points use, per kind of row, the form that ran fastest
// on this processor (RowsLevel): a wider form is not always faster, where a processor runs its
// wide instructions as two halves.
//
// Rules, per colour channel c of source s and destination d (sa, da their alphas):
//   over, destination with alpha: oa = da + (255 - da) * sa / 255, w = sa * 255 / oa (all
//     divisions truncating); d_c = s_c * w / 256 + d_c * (256 - w) / 256, d alpha = oa; a source
//     pixel with sa = 0 leaves the destination as it is.
//   over, opaque destination: d_c = s_c * sa / 256 + d_c * (256 - sa) / 256, d alpha = 255.
//   over an opaque destination, copying: a source pixel with sa = 255 replaces the destination as
//     it is, one with sa = 0 leaves it, the others follow the rule above (the screen's blit).
//   additive: d_c = min(d_c + k_c, 255), d alpha kept, with the contribution k_c of the kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Wren::BlendRows {

// The vector forms a kernel call may use.
enum class Level {
    Scalar,
    Sse2,
    Avx2,
};

// The widest form this processor runs.
Level BestLevel();

// "scalar", "SSE2" or "AVX2".
const char* LevelName(Level level);

// The kinds of row whose form is chosen per processor.
enum class Rows {
    OverAlpha,         // OverAlpha
    OverOpaque,        // OverOpaque
    OverOpaqueCopy,    // OverOpaqueCopy and OverOpaqueCopyRect
    OverPremultiplied, // OverPremultiplied
    Add,               // Add
    AddWhiteRuns,      // AddWhiteRuns
};
inline constexpr Rows kAllRows[] = {Rows::OverAlpha,         Rows::OverOpaque, Rows::OverOpaqueCopy,
                                    Rows::OverPremultiplied, Rows::Add,        Rows::AddWhiteRuns};

// "over alpha", "over opaque", ...: the kind's name in measurements.
const char* RowsName(Rows rows);

// The form the entry points use for a kind by default: of the SSE2 form and the AVX2 one where the
// processor runs it, the one that took least time on a small sample, timed once at the first use
// of any kind (some tens of microseconds a kind); a tie goes to AVX2.
// A level forced with ForceLevel replaces the choice.
Level RowsLevel(Rows rows);

// Every kind's form fixed to `level` (capped at the processor's widest), for measurements;
// Level::Scalar included. ForceLevel(std::nullopt) goes back to the timed choice.
void ForceLevel(std::optional<Level> level);

// Over a destination with alpha (white colour).
void OverAlpha(std::uint32_t* d, const std::uint32_t* s, int n, Level level = RowsLevel(Rows::OverAlpha));

// Pixels [begin, end) of a row.
struct Run {
    std::int32_t begin;
    std::int32_t end;
};

// The runs of rows of a picture: row r's are runs[firstRun[r]] up to runs[firstRun[r + 1]], in
// order, in source columns.
struct RowRuns {
    const Run* runs;
    const std::uint32_t* firstRun;
};

// OverAlpha on h rows, only within the runs listed for each row, cut to the columns [x, x + w): the
// blended runs by the rule, the opaque runs (every source pixel's alpha 255) by the rule's result for
// an opaque pixel, without reading the destination. s is the first row's column 0 and d the
// destination of its column x; they move on by their pitches (in pixels) each row.
void OverAlphaRuns(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s, std::ptrdiff_t sPitch,
                   RowRuns blended, RowRuns opaque, int x, int w, int h, Level level = RowsLevel(Rows::OverAlpha));

// Over a destination taken as opaque (white colour).
void OverOpaque(std::uint32_t* d, const std::uint32_t* s, int n, Level level = RowsLevel(Rows::OverOpaque));

// Over a destination taken as opaque, opaque source pixels copied and transparent ones skipped.
void OverOpaqueCopy(std::uint32_t* d, const std::uint32_t* s, int n, Level level = RowsLevel(Rows::OverOpaqueCopy));

// OverOpaqueCopy on h rows of w pixels; d and s move on by their pitches (in pixels) each row.
void OverOpaqueCopyRect(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s, std::ptrdiff_t sPitch, int w,
                        int h, Level level = RowsLevel(Rows::OverOpaqueCopy));

// A premultiplied source over the destination: d_c = s_c + d_c * (256 - sa) / 256 on the colour
// channels, added to the whole source word as a 32-bit sum (so the result's top byte is the
// source's alpha byte plus any carry, as the display surface's own rule has it).
void OverPremultiplied(std::uint32_t* d, const std::uint32_t* s, int n, Level level = RowsLevel(Rows::OverPremultiplied));

// The additive contribution of a source pixel, per colour channel.
enum class AddKind {
    White,         // s_c
    WhiteAlpha,    // s_c * sa / 256
    Coloured,      // m_c * s_c / 256
    ColouredAlpha, // m_c * s_c * sa / 65536
};

// Additive; mr, mg, mb (0..255) are the colour's channels already scaled by its alpha.
void Add(std::uint32_t* d, const std::uint32_t* s, int n, AddKind kind, std::uint32_t mr, std::uint32_t mg,
         std::uint32_t mb, Level level = RowsLevel(Rows::Add));

// AddKind::White on h rows of words whose alpha bytes are 0 (kept contributions), reading and
// writing only within the runs listed for each row and up to 7 words beside them (added to reach
// whole vectors; they must be 0); a window within a single run of its row is added whole. Row r's runs are
// runs[firstRun[r]] up to runs[firstRun[r + 1]], in order, at least 8 columns apart, in source
// columns. They are cut to the columns [x, x + w) (nothing outside them is touched); s is the first
// row's column 0 and d the destination of its column x.
void AddWhiteRuns(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s, std::ptrdiff_t sPitch,
                  const Run* runs, const std::uint32_t* firstRun, int x, int w, int h, Level level = RowsLevel(Rows::AddWhiteRuns));

// What an additive blit in white adds for each pixel of a source with alpha (the WhiteAlpha
// contribution: colour channels times alpha / 256, alpha byte 0). Added with AddKind::White, these
// words give the same bytes as the source added with AddKind::WhiteAlpha.
void AddContributions(std::uint32_t* out, const std::uint32_t* s, std::size_t n);

} // namespace Wren::BlendRows
