// Row kernels of the software blits: scalar reference and SSE2 / AVX2 forms with the same results.
#include "framework/graphics/blend_rows.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <iterator>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GLOAM_BLEND_X86 1
#else
#define GLOAM_BLEND_X86 0
#endif

namespace Wren::BlendRows {

namespace {

// The scalar and SSE2 loops are inlined into the AVX2 rows, which finish the last pixels of a run
// with them: compiled there, they use VEX encodings, and the AVX2 row never calls or jumps into
// code compiled for legacy SSE while the upper halves of the vector registers are dirty.
#define GLOAM_ROW_BODY __attribute__((always_inline)) inline

// ---- scalar reference ----

// x / 255, exact for 0 <= x <= 65535.
GLOAM_ROW_BODY std::uint32_t Div255(std::uint32_t x) { return (x * 0x8081u) >> 23; }

// Each colour channel of x becomes (x_c * f) >> 8, f at most 256. Red and blue share one multiply:
// each product stays below 2^16, so the lanes never touch. The alpha byte comes out 0.
GLOAM_ROW_BODY std::uint32_t MulPairs(std::uint32_t x, std::uint32_t f)
{
    return ((((x & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu) | ((((x & 0x0000FF00u) * f) >> 8) & 0x0000FF00u);
}

// min(d_c + k_c, 255) per colour channel, alpha byte 0.
GLOAM_ROW_BODY std::uint32_t AddSaturate(std::uint32_t d, std::uint32_t k)
{
    std::uint32_t rb = (d & 0x00FF00FFu) + (k & 0x00FF00FFu);
    std::uint32_t g = (d & 0x0000FF00u) + (k & 0x0000FF00u);
    const std::uint32_t rbCarry = rb & 0x01000100u;
    rb |= rbCarry - (rbCarry >> 8);
    const std::uint32_t gCarry = g & 0x00010000u;
    g |= gCarry - (gCarry >> 8);
    return (rb & 0x00FF00FFu) | (g & 0x0000FF00u);
}

GLOAM_ROW_BODY std::uint32_t Ch(std::uint32_t px, int shift) { return (px >> shift) & 0xFF; }

GLOAM_ROW_BODY std::uint32_t OverAlphaPixel(std::uint32_t s, std::uint32_t d)
{
    const std::uint32_t sa = s >> 24;
    if (sa == 0)
        return d;
    const std::uint32_t da = d >> 24;
    const std::uint32_t oa = da + Div255((255 - da) * sa); // at least sa, so w stays within 255
    const std::uint32_t w = sa * 255 / oa;
    return (oa << 24) | (MulPairs(s, w) + MulPairs(d, 256 - w));
}

GLOAM_ROW_BODY std::uint32_t OverOpaquePixel(std::uint32_t s, std::uint32_t d)
{
    const std::uint32_t sa = s >> 24;
    return 0xFF000000u | (MulPairs(s, sa) + MulPairs(d, 256 - sa));
}

// Opaque source pixels copied as they are, transparent ones leaving the destination, the rest over
// an opaque destination.
GLOAM_ROW_BODY std::uint32_t OverOpaqueCopyPixel(std::uint32_t s, std::uint32_t d)
{
    const std::uint32_t sa = s >> 24;
    return sa == 255 ? s : sa == 0 ? d : OverOpaquePixel(s, d);
}

// Chosen at compile time, so that no jump table sits in the AVX2 rows that inline it.
template <AddKind Kind>
GLOAM_ROW_BODY std::uint32_t Contribution(std::uint32_t p, std::uint32_t mr, std::uint32_t mg, std::uint32_t mb)
{
    const std::uint32_t sa = p >> 24;
    if constexpr (Kind == AddKind::White)
        return p & 0x00FFFFFFu;
    else if constexpr (Kind == AddKind::WhiteAlpha)
        return MulPairs(p, sa);
    else if constexpr (Kind == AddKind::Coloured)
        return (mr * Ch(p, 16) / 256) << 16 | (mg * Ch(p, 8) / 256) << 8 | mb * Ch(p, 0) / 256;
    else
        return (mr * Ch(p, 16) * sa / 65536) << 16 | (mg * Ch(p, 8) * sa / 65536) << 8 | mb * Ch(p, 0) * sa / 65536;
}

GLOAM_ROW_BODY void OverAlphaScalar(std::uint32_t* d, const std::uint32_t* s, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = OverAlphaPixel(s[i], d[i]);
}

GLOAM_ROW_BODY void OverOpaqueScalar(std::uint32_t* d, const std::uint32_t* s, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = OverOpaquePixel(s[i], d[i]);
}

GLOAM_ROW_BODY void OverOpaqueCopyScalar(std::uint32_t* d, const std::uint32_t* s, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = OverOpaqueCopyPixel(s[i], d[i]);
}

GLOAM_ROW_BODY void OverPremultipliedScalar(std::uint32_t* d, const std::uint32_t* s, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = s[i] + MulPairs(d[i], 256 - (s[i] >> 24));
}

// The runs of one row cut to the columns [x, right), in order: Next gives each one's first column
// and length. The search starts at the first run that ends past x, found by halving, so that a
// narrow window into a wide row of many runs does not walk the runs before it.
class RunCutter {
public:
    GLOAM_ROW_BODY RunCutter(const Run* runs, std::uint32_t first, std::uint32_t last, int x, int right)
        : mRuns(runs), mAt(first), mLast(last), mX(x), mRight(right)
    {
        std::uint32_t hi = last;
        while (mAt < hi) {
            const std::uint32_t mid = mAt + (hi - mAt) / 2;
            if (runs[mid].end <= x)
                mAt = mid + 1;
            else
                hi = mid;
        }
    }

    GLOAM_ROW_BODY bool Next(int& begin, int& n)
    {
        if (mAt >= mLast || mRuns[mAt].begin >= mRight)
            return false;
        const Run& run = mRuns[mAt++];
        begin = run.begin > mX ? run.begin : mX;
        n = (run.end < mRight ? run.end : mRight) - begin;
        return true;
    }

private:
    const Run* mRuns;
    std::uint32_t mAt, mLast;
    int mX, mRight;
};

// A run of AddWhiteRuns (its first source column and length) widened over the zero words around it
// to whole 32-byte groups of eight destination words where the window [x, x + w) allows: unaligned groups
// straddle cache lines, and a run then also ends without a partial group. The words gained are 0
// (runs are at least 8 apart and a side gains at most 7), so they
// add nothing. dRow is the destination of column x.
GLOAM_ROW_BODY void WidenToGroups(const std::uint32_t* dRow, int x, int w, int& begin, int& n)
{
    const auto at = reinterpret_cast<std::uintptr_t>(dRow + (begin - x)) / sizeof(std::uint32_t);
    const int before = static_cast<int>(at % 8);
    const int after = static_cast<int>((8 - (at + static_cast<std::uintptr_t>(n)) % 8) % 8);
    if (begin - before >= x) {
        begin -= before;
        n += before;
    }
    if (begin + n + after <= x + w)
        n += after;
}

template <AddKind Kind>
GLOAM_ROW_BODY void AddScalar(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t mr, std::uint32_t mg,
                              std::uint32_t mb)
{
    for (int i = 0; i < n; ++i)
        d[i] = (d[i] & 0xFF000000u) | AddSaturate(d[i], Contribution<Kind>(s[i], mr, mg, mb));
}

GLOAM_ROW_BODY void AddWhiteRunScalar(std::uint32_t* d, const std::uint32_t* s, int n)
{
    AddScalar<AddKind::White>(d, s, n, 255, 255, 255);
}

// The rows of AddWhiteRuns, each run added by RunRow(d, s, n); d, s, runs, firstRun, x, w, h as
// AddWhiteRuns has them. A window that lies within a single run of its row (a sprite drawn whole,
// whose rows are each one run) is added whole: the same steps on every row, where cutting and
// widening runs whose lengths change from row to row cost the processor a mispredicted branch a
// row, more than the run's adds. A macro rather than a template taking the row: the AVX2 form
// must inline its row into a function compiled for AVX2, which a template compiled without it
// cannot.
#define GLOAM_ADD_WHITE_RUNS_WALK(RunRow)                                                                           \
    for (int row = 0; row < h; ++row, d += dPitch, s += sPitch) {                                                  \
        const std::uint32_t first = firstRun[row], last = firstRun[row + 1];                                       \
        if (last - first == 1 && runs[first].begin <= x && runs[first].end >= x + w) {                             \
            RunRow(d, s + x, w);                                                                                   \
            continue;                                                                                              \
        }                                                                                                          \
        RunCutter cut(runs, first, last, x, x + w);                                                                \
        for (int begin = 0, n = 0; cut.Next(begin, n);) {                                                          \
            WidenToGroups(d, x, w, begin, n);                                                                      \
            RunRow(d + (begin - x), s + begin, n);                                                                 \
        }                                                                                                          \
    }

// The rows of OverAlphaRuns: each row's blended runs by BlendRow(d, s, n), its opaque runs by
// CopyRow(d, s, n), both cut to the window; a macro for the reason given above.
#define GLOAM_OVER_ALPHA_RUNS_WALK(BlendRow, CopyRow)                                                              \
    for (int row = 0; row < h; ++row, d += dPitch, s += sPitch) {                                                  \
        RunCutter blend(blended.runs, blended.firstRun[row], blended.firstRun[row + 1], x, x + w);                 \
        for (int begin = 0, n = 0; blend.Next(begin, n);)                                                          \
            BlendRow(d + (begin - x), s + begin, n);                                                               \
        RunCutter copy(opaque.runs, opaque.firstRun[row], opaque.firstRun[row + 1], x, x + w);                     \
        for (int begin = 0, n = 0; copy.Next(begin, n);)                                                           \
            CopyRow(d + (begin - x), s + begin, n);                                                                \
    }

#if GLOAM_BLEND_X86

// ---- SSE2: four pixels per step, two per register once widened to 16-bit channel lanes ----

// (s_c * w) >> 8 + (d_c * (256 - w)) >> 8 on 16-bit lanes; every product stays below 2^16.
GLOAM_ROW_BODY __m128i Mix16(__m128i s16, __m128i d16, __m128i w16)
{
    const __m128i iw = _mm_sub_epi16(_mm_set1_epi16(256), w16);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, w16), 8), _mm_srli_epi16(_mm_mullo_epi16(d16, iw), 8));
}

// The alpha lane of each pixel copied to its four lanes.
GLOAM_ROW_BODY __m128i AlphaLanes(__m128i px16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF); }

GLOAM_ROW_BODY __m128i OverAlpha4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i sa = _mm_srli_epi32(s, 24);
    const __m128i da = _mm_srli_epi32(d, 24);
    // Every value below fits the low 16 bits of its 32-bit lane, so 16-bit multiplies serve.
    const __m128i t = _mm_mullo_epi16(_mm_sub_epi32(_mm_set1_epi32(255), da), sa);
    const __m128i oa =
        _mm_add_epi32(da, _mm_srli_epi16(_mm_mulhi_epu16(t, _mm_set1_epi16(static_cast<short>(0x8081))), 7));
    // w = sa * 255 / oa: the single-precision quotient of these small integers never rounds across
    // an integer (a fraction is at least 1/255 away from one), so truncating it is exact. An oa of
    // 0 only comes with sa = 0, whose numerator is 0.
    const __m128i num = _mm_mullo_epi16(sa, _mm_set1_epi32(255));
    const __m128i den = _mm_max_epi16(oa, _mm_set1_epi32(1));
    const __m128i w = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(num), _mm_cvtepi32_ps(den)));
    const __m128i w2 = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    const __m128i lo = Mix16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(w2, w2));
    const __m128i hi = Mix16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(w2, w2));
    const __m128i rgb = _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0x00FFFFFF));
    return _mm_or_si128(rgb, _mm_slli_epi32(oa, 24));
}

// An opaque source pixel over anything: w = 255, oa = 255, and d_c * 1 / 256 is 0, so each
// channel becomes s_c * 255 / 256, which is s_c - 1 for s_c >= 1 and 0 for 0: a saturating
// subtraction of one.
GLOAM_ROW_BODY __m128i OpaqueOver4(__m128i s)
{
    return _mm_or_si128(_mm_subs_epu8(s, _mm_set1_epi32(0x00010101)), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

GLOAM_ROW_BODY __m128i OverOpaque4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    const __m128i lo = Mix16(slo, _mm_unpacklo_epi8(d, zero), AlphaLanes(slo));
    const __m128i hi = Mix16(shi, _mm_unpackhi_epi8(d, zero), AlphaLanes(shi));
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

template <AddKind Kind>
GLOAM_ROW_BODY __m128i Contribution16(__m128i s16, __m128i m16)
{
    if constexpr (Kind == AddKind::WhiteAlpha)
        return _mm_srli_epi16(_mm_mullo_epi16(s16, AlphaLanes(s16)), 8);
    else if constexpr (Kind == AddKind::Coloured)
        return _mm_srli_epi16(_mm_mullo_epi16(s16, m16), 8);
    else // (m_c * s_c) * sa / 65536 is the high half of the second product
        return _mm_mulhi_epu16(_mm_mullo_epi16(s16, m16), AlphaLanes(s16));
}

template <AddKind Kind>
GLOAM_ROW_BODY __m128i Add4(__m128i s, __m128i d, __m128i m16)
{
    const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
    if constexpr (Kind == AddKind::White)
        return _mm_adds_epu8(d, _mm_and_si128(s, rgbMask));
    else {
        const __m128i zero = _mm_setzero_si128();
        const __m128i lo = Contribution16<Kind>(_mm_unpacklo_epi8(s, zero), m16);
        const __m128i hi = Contribution16<Kind>(_mm_unpackhi_epi8(s, zero), m16);
        return _mm_adds_epu8(d, _mm_and_si128(_mm_packus_epi16(lo, hi), rgbMask));
    }
}

GLOAM_ROW_BODY __m128i Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

GLOAM_ROW_BODY void Store(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

GLOAM_ROW_BODY void OverAlphaSse2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = Load(s + i);
        const __m128i sa = _mm_and_si128(sv, alpha);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF)
            continue; // four transparent pixels
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, alpha)) == 0xFFFF)
            Store(d + i, OpaqueOver4(sv));
        else
            Store(d + i, OverAlpha4(sv, Load(d + i)));
    }
    OverAlphaScalar(d + i, s + i, n - i);
}

// OverAlpha on opaque source pixels only: no destination read.
GLOAM_ROW_BODY void OpaqueOverSse2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        Store(d + i, OpaqueOver4(Load(s + i)));
    OverAlphaScalar(d + i, s + i, n - i);
}

GLOAM_ROW_BODY void OverOpaqueSse2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        Store(d + i, OverOpaque4(Load(s + i), Load(d + i)));
    OverOpaqueScalar(d + i, s + i, n - i);
}

// a where the mask's lanes are set, b elsewhere.
GLOAM_ROW_BODY __m128i Select(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

GLOAM_ROW_BODY void OverOpaqueCopySse2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = Load(s + i);
        const __m128i sa = _mm_and_si128(sv, alpha);
        const __m128i clear = _mm_cmpeq_epi32(sa, zero);
        const int clearBits = _mm_movemask_epi8(clear);
        if (clearBits == 0xFFFF)
            continue;
        const __m128i opaque = _mm_cmpeq_epi32(sa, alpha);
        if (_mm_movemask_epi8(opaque) == 0xFFFF) {
            Store(d + i, sv);
            continue;
        }
        const __m128i dv = Load(d + i);
        Store(d + i, Select(clear, dv, Select(opaque, sv, OverOpaque4(sv, dv))));
    }
    OverOpaqueCopyScalar(d + i, s + i, n - i);
}

GLOAM_ROW_BODY __m128i OverPremultiplied4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(256), AlphaLanes(_mm_unpacklo_epi8(s, zero)));
    const __m128i inverseHi = _mm_sub_epi16(_mm_set1_epi16(256), AlphaLanes(_mm_unpackhi_epi8(s, zero)));
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inverse), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inverseHi), 8);
    const __m128i kept = _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0x00FFFFFF));
    return _mm_add_epi32(s, kept);
}

GLOAM_ROW_BODY void OverPremultipliedSse2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        Store(d + i, OverPremultiplied4(Load(s + i), Load(d + i)));
    OverPremultipliedScalar(d + i, s + i, n - i);
}

template <AddKind Kind>
GLOAM_ROW_BODY void AddSse2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t mr, std::uint32_t mg,
                            std::uint32_t mb)
{
    const __m128i m16 = _mm_set_epi16(0, static_cast<short>(mr), static_cast<short>(mg), static_cast<short>(mb), 0,
                                      static_cast<short>(mr), static_cast<short>(mg), static_cast<short>(mb));
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = Load(s + i);
        if constexpr (Kind == AddKind::WhiteAlpha || Kind == AddKind::ColouredAlpha) {
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alpha), zero)) == 0xFFFF)
                continue; // four transparent pixels add nothing
        } else if constexpr (Kind == AddKind::White) {
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_andnot_si128(alpha, sv), zero)) == 0xFFFF)
                continue; // four black pixels add nothing
        }
        Store(d + i, Add4<Kind>(sv, Load(d + i), m16));
    }
    AddScalar<Kind>(d + i, s + i, n - i, mr, mg, mb);
}

// Lanes from 8 - r on set: loaded from kAddRunTailLanes + r, the last r lanes of a group of eight
// (of four: from kAddRunTailLanes + 4 + r).
alignas(32) constexpr std::int32_t kAddRunTailLanes[16] = {0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1};

// AddKind::White on one run of words whose alpha bytes are 0 (no mask needed), four at a time; the
// last group lies on the run's last four words, as in the AVX2 form below.
GLOAM_ROW_BODY void AddWhiteRunSse2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    if (n < 4)
        return AddWhiteRunScalar(d, s, n);
    const int tail = n % 4;
    const int full = n - tail - 4; // the last full group starts here
    int i = 0;
    for (; i + 8 <= full; i += 8) {
        const __m128i a = _mm_adds_epu8(Load(d + i), Load(s + i));
        const __m128i b = _mm_adds_epu8(Load(d + i + 4), Load(s + i + 4));
        Store(d + i, a);
        Store(d + i + 4, b);
    }
    if (i < full)
        Store(d + i, _mm_adds_epu8(Load(d + i), Load(s + i)));
    const __m128i last = _mm_adds_epu8(Load(d + full), Load(s + full));
    if (tail) {
        const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kAddRunTailLanes + 4 + tail));
        Store(d + n - 4, _mm_adds_epu8(Load(d + n - 4), _mm_and_si128(Load(s + n - 4), lanes)));
    }
    Store(d + full, last);
}

// ---- AVX2: the same steps on eight pixels; unpacks and packs stay within 128-bit halves, so the
// lanes line up as in the SSE2 form ----

#define GLOAM_AVX2 __attribute__((target("avx2")))

// (s_c * w) >> 8 + (d_c * (256 - w)) >> 8 with the channels in the high bytes of the 16-bit lanes
// (unpacked under zero bytes): the high half of (c << 8) * w is (c * w) >> 8, so one multiply does
// each product and its shift.
GLOAM_AVX2 GLOAM_ROW_BODY __m256i Mix16x(__m256i sHigh, __m256i dHigh, __m256i w16)
{
    const __m256i iw = _mm256_sub_epi16(_mm256_set1_epi16(256), w16);
    return _mm256_add_epi16(_mm256_mulhi_epu16(sHigh, w16), _mm256_mulhi_epu16(dHigh, iw));
}

GLOAM_AVX2 GLOAM_ROW_BODY __m256i AlphaLanesx(__m256i px16)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px16, 0xFF), 0xFF);
}

// Byte B of each pixel's word in the four 16-bit lanes of its channels (high bytes zero): for the
// low (first two) or high (last two) pixels of each 128-bit half, as the unpacks order them.
template <int B>
GLOAM_AVX2 GLOAM_ROW_BODY __m256i ByteOfLow(__m256i px)
{
    constexpr char a = B, b = B + 4, z = -1;
    return _mm256_shuffle_epi8(px, _mm256_setr_epi8(a, z, a, z, a, z, a, z, b, z, b, z, b, z, b, z, a, z, a, z, a, z, a,
                                                    z, b, z, b, z, b, z, b, z));
}

template <int B>
GLOAM_AVX2 GLOAM_ROW_BODY __m256i ByteOfHigh(__m256i px)
{
    return ByteOfLow<B + 8>(px);
}

GLOAM_AVX2 GLOAM_ROW_BODY __m256i OverAlpha8(__m256i s, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i sa = _mm256_srli_epi32(s, 24);
    const __m256i da = _mm256_srli_epi32(d, 24);
    const __m256i t = _mm256_mullo_epi16(_mm256_sub_epi32(_mm256_set1_epi32(255), da), sa);
    const __m256i oa = _mm256_add_epi32(
        da, _mm256_srli_epi16(_mm256_mulhi_epu16(t, _mm256_set1_epi16(static_cast<short>(0x8081))), 7));
    const __m256i num = _mm256_mullo_epi16(sa, _mm256_set1_epi32(255));
    const __m256i den = _mm256_max_epi16(oa, _mm256_set1_epi32(1));
    const __m256i w = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(num), _mm256_cvtepi32_ps(den)));
    const __m256i lo = Mix16x(_mm256_unpacklo_epi8(zero, s), _mm256_unpacklo_epi8(zero, d), ByteOfLow<0>(w));
    const __m256i hi = Mix16x(_mm256_unpackhi_epi8(zero, s), _mm256_unpackhi_epi8(zero, d), ByteOfHigh<0>(w));
    return _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), _mm256_slli_epi32(oa, 24),
                              _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

GLOAM_AVX2 GLOAM_ROW_BODY __m256i OpaqueOver8(__m256i s)
{
    return _mm256_or_si256(_mm256_subs_epu8(s, _mm256_set1_epi32(0x00010101)),
                           _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

GLOAM_AVX2 GLOAM_ROW_BODY __m256i OverOpaque8(__m256i s, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = Mix16x(_mm256_unpacklo_epi8(zero, s), _mm256_unpacklo_epi8(zero, d), ByteOfLow<3>(s));
    const __m256i hi = Mix16x(_mm256_unpackhi_epi8(zero, s), _mm256_unpackhi_epi8(zero, d), ByteOfHigh<3>(s));
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

template <AddKind Kind>
GLOAM_AVX2 GLOAM_ROW_BODY __m256i Contribution16x(__m256i s16, __m256i m16)
{
    if constexpr (Kind == AddKind::WhiteAlpha)
        return _mm256_srli_epi16(_mm256_mullo_epi16(s16, AlphaLanesx(s16)), 8);
    else if constexpr (Kind == AddKind::Coloured)
        return _mm256_srli_epi16(_mm256_mullo_epi16(s16, m16), 8);
    else
        return _mm256_mulhi_epu16(_mm256_mullo_epi16(s16, m16), AlphaLanesx(s16));
}

template <AddKind Kind>
GLOAM_AVX2 GLOAM_ROW_BODY __m256i Add8(__m256i s, __m256i d, __m256i m16)
{
    const __m256i rgbMask = _mm256_set1_epi32(0x00FFFFFF);
    if constexpr (Kind == AddKind::White)
        return _mm256_adds_epu8(d, _mm256_and_si256(s, rgbMask));
    else {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i lo = Contribution16x<Kind>(_mm256_unpacklo_epi8(s, zero), m16);
        const __m256i hi = Contribution16x<Kind>(_mm256_unpackhi_epi8(s, zero), m16);
        return _mm256_adds_epu8(d, _mm256_and_si256(_mm256_packus_epi16(lo, hi), rgbMask));
    }
}

GLOAM_AVX2 GLOAM_ROW_BODY __m256i Load8(const std::uint32_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

GLOAM_AVX2 GLOAM_ROW_BODY void Store8(std::uint32_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

GLOAM_AVX2 GLOAM_ROW_BODY void OverAlphaRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = Load8(s + i);
        const __m256i sa = _mm256_and_si256(sv, alpha);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) == -1)
            continue;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alpha)) == -1)
            Store8(d + i, OpaqueOver8(sv));
        else
            Store8(d + i, OverAlpha8(sv, Load8(d + i)));
    }
    OverAlphaSse2(d + i, s + i, n - i);
}

GLOAM_AVX2 void OverAlphaAvx2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    OverAlphaRowAvx2(d, s, n);
    _mm256_zeroupper();
}

// OverAlpha on opaque source pixels only: no destination read.
GLOAM_AVX2 GLOAM_ROW_BODY void OpaqueOverRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
        Store8(d + i, OpaqueOver8(Load8(s + i)));
    OpaqueOverSse2(d + i, s + i, n - i);
}

GLOAM_AVX2 void OverOpaqueAvx2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
        Store8(d + i, OverOpaque8(Load8(s + i), Load8(d + i)));
    OverOpaqueSse2(d + i, s + i, n - i);
    _mm256_zeroupper();
}

GLOAM_AVX2 GLOAM_ROW_BODY void OverOpaqueCopyRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = Load8(s + i);
        const __m256i sa = _mm256_and_si256(sv, alpha);
        const __m256i clear = _mm256_cmpeq_epi32(sa, zero);
        if (_mm256_movemask_epi8(clear) == -1)
            continue;
        const __m256i opaque = _mm256_cmpeq_epi32(sa, alpha);
        if (_mm256_movemask_epi8(opaque) == -1) {
            Store8(d + i, sv);
            continue;
        }
        const __m256i dv = Load8(d + i);
        Store8(d + i, _mm256_blendv_epi8(_mm256_blendv_epi8(OverOpaque8(sv, dv), sv, opaque), dv, clear));
    }
    OverOpaqueCopySse2(d + i, s + i, n - i);
}

// A rectangle of rows in one call: the per-call work (the dispatch, the constants, clearing the
// upper halves) is paid once for a small sprite's many short rows.
GLOAM_AVX2 void OverOpaqueCopyRectAvx2(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s,
                                       std::ptrdiff_t sPitch, int w, int h)
{
    for (int row = 0; row < h; ++row, d += dPitch, s += sPitch)
        OverOpaqueCopyRowAvx2(d, s, w);
    _mm256_zeroupper();
}

GLOAM_AVX2 void OverOpaqueCopyAvx2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    OverOpaqueCopyRectAvx2(d, 0, s, 0, n, 1);
}

GLOAM_AVX2 void OverPremultipliedAvx2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = Load8(s + i);
        const __m256i dv = Load8(d + i);
        const __m256i lo =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero),
                                                 _mm256_sub_epi16(full, AlphaLanesx(_mm256_unpacklo_epi8(sv, zero)))),
                              8);
        const __m256i hi =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero),
                                                 _mm256_sub_epi16(full, AlphaLanesx(_mm256_unpackhi_epi8(sv, zero)))),
                              8);
        Store8(d + i, _mm256_add_epi32(sv, _mm256_and_si256(_mm256_packus_epi16(lo, hi), rgb)));
    }
    OverPremultipliedSse2(d + i, s + i, n - i);
    _mm256_zeroupper();
}

template <AddKind Kind>
GLOAM_AVX2 void AddAvx2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t mr, std::uint32_t mg,
                        std::uint32_t mb)
{
    const short r = static_cast<short>(mr), g = static_cast<short>(mg), b = static_cast<short>(mb);
    const __m256i m16 = _mm256_set_epi16(0, r, g, b, 0, r, g, b, 0, r, g, b, 0, r, g, b);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = Load8(s + i);
        if constexpr (Kind == AddKind::WhiteAlpha || Kind == AddKind::ColouredAlpha) {
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(sv, alpha), zero)) == -1)
                continue;
        } else if constexpr (Kind == AddKind::White) {
            if (_mm256_testc_si256(alpha, sv))
                continue; // every colour bit 0: eight black pixels add nothing
        }
        Store8(d + i, Add8<Kind>(sv, Load8(d + i), m16));
    }
    AddSse2<Kind>(d + i, s + i, n - i, mr, mg, mb);
    _mm256_zeroupper();
}

// AddKind::White on one run of words whose alpha bytes are 0 (no mask needed). A run of eight words
// or more ends with one group on its last eight words, the words an earlier group adds masked to 0
// (adding 0 leaves the sum of that group as it is): no narrower steps at the end, where a sprite's
// short rows would spend most of their time. That last group and the full group before it are both
// loaded before either is stored, and the last one stored first: a load of words that a store just
// before it wrote in part waits for the store to complete (no forwarding), which cost the short
// rows more than their adds.
GLOAM_AVX2 GLOAM_ROW_BODY void AddWhiteRunAvx2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    if (n < 8)
        return AddWhiteRunSse2(d, s, n);
    const int tail = n % 8;
    const int full = n - tail - 8; // the last full group starts here
    int i = 0;
    for (; i + 16 <= full; i += 16) {
        const __m256i a = _mm256_adds_epu8(Load8(d + i), Load8(s + i));
        const __m256i b = _mm256_adds_epu8(Load8(d + i + 8), Load8(s + i + 8));
        Store8(d + i, a);
        Store8(d + i + 8, b);
    }
    if (i < full) {
        Store8(d + i, _mm256_adds_epu8(Load8(d + i), Load8(s + i)));
        i += 8;
    }
    const __m256i last = _mm256_adds_epu8(Load8(d + full), Load8(s + full));
    if (tail) {
        const __m256i lanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kAddRunTailLanes + tail));
        Store8(d + n - 8, _mm256_adds_epu8(Load8(d + n - 8), _mm256_and_si256(Load8(s + n - 8), lanes)));
    }
    Store8(d + full, last);
}

// All the rows' runs in one call, the upper halves cleared once at the end.
GLOAM_AVX2 void AddWhiteRunsAvx2(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s,
                                 std::ptrdiff_t sPitch, const Run* runs, const std::uint32_t* firstRun, int x, int w,
                                 int h)
{
    GLOAM_ADD_WHITE_RUNS_WALK(AddWhiteRunAvx2)
    _mm256_zeroupper();
}

// All the rows' runs in one call, the upper halves cleared once at the end.
GLOAM_AVX2 void OverAlphaRunsAvx2(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s,
                                  std::ptrdiff_t sPitch, RowRuns blended, RowRuns opaque, int x, int w, int h)
{
    GLOAM_OVER_ALPHA_RUNS_WALK(OverAlphaRowAvx2, OpaqueOverRowAvx2)
    _mm256_zeroupper();
}

#undef GLOAM_AVX2

#endif // GLOAM_BLEND_X86

template <AddKind Kind>
void AddAt(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t mr, std::uint32_t mg, std::uint32_t mb,
           Level level)
{
#if GLOAM_BLEND_X86
    if (level == Level::Avx2)
        return AddAvx2<Kind>(d, s, n, mr, mg, mb);
    if (level == Level::Sse2)
        return AddSse2<Kind>(d, s, n, mr, mg, mb);
#endif
    (void)level;
    AddScalar<Kind>(d, s, n, mr, mg, mb);
}

} // namespace

Level BestLevel()
{
#if GLOAM_BLEND_X86
    static const Level best = __builtin_cpu_supports("avx2") ? Level::Avx2 : Level::Sse2;
    return best;
#else
    return Level::Scalar;
#endif
}

namespace {

// A form the processor lacks falls back to the best one it has.
Level Usable(Level level)
{
    const Level best = BestLevel();
    return static_cast<int>(level) > static_cast<int>(best) ? best : level;
}

} // namespace

namespace {

using Row = void (*)(std::uint32_t*, const std::uint32_t*, int);

// The form of one row kernel at the level asked for, or the best one below it.
template <Row Avx2, Row Sse2, Row Scalar>
void RowAt(std::uint32_t* d, const std::uint32_t* s, int n, Level level)
{
    level = Usable(level);
#if GLOAM_BLEND_X86
    if (level == Level::Avx2)
        return Avx2(d, s, n);
    if (level == Level::Sse2)
        return Sse2(d, s, n);
#endif
    Scalar(d, s, n);
}

} // namespace

#if GLOAM_BLEND_X86
#define GLOAM_ROW_FORMS(name) name##Avx2, name##Sse2, name##Scalar
#else
#define GLOAM_ROW_FORMS(name) name##Scalar, name##Scalar, name##Scalar
#endif

void OverAlpha(std::uint32_t* d, const std::uint32_t* s, int n, Level level)
{
    RowAt<GLOAM_ROW_FORMS(OverAlpha)>(d, s, n, level);
}

void OverAlphaRuns(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s, std::ptrdiff_t sPitch,
                   RowRuns blended, RowRuns opaque, int x, int w, int h, Level level)
{
    level = Usable(level);
#if GLOAM_BLEND_X86
    if (level == Level::Avx2)
        return OverAlphaRunsAvx2(d, dPitch, s, sPitch, blended, opaque, x, w, h);
    if (level == Level::Sse2) {
        GLOAM_OVER_ALPHA_RUNS_WALK(OverAlphaSse2, OpaqueOverSse2)
        return;
    }
#endif
    // The scalar rule gives opaque pixels their bytes without a special case.
    GLOAM_OVER_ALPHA_RUNS_WALK(OverAlphaScalar, OverAlphaScalar)
}

void OverOpaque(std::uint32_t* d, const std::uint32_t* s, int n, Level level)
{
    RowAt<GLOAM_ROW_FORMS(OverOpaque)>(d, s, n, level);
}

void OverOpaqueCopy(std::uint32_t* d, const std::uint32_t* s, int n, Level level)
{
    RowAt<GLOAM_ROW_FORMS(OverOpaqueCopy)>(d, s, n, level);
}

void OverOpaqueCopyRect(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s, std::ptrdiff_t sPitch, int w,
                        int h, Level level)
{
    level = Usable(level);
#if GLOAM_BLEND_X86
    if (level == Level::Avx2)
        return OverOpaqueCopyRectAvx2(d, dPitch, s, sPitch, w, h);
#endif
    for (int row = 0; row < h; ++row, d += dPitch, s += sPitch)
        OverOpaqueCopy(d, s, w, level);
}

void OverPremultiplied(std::uint32_t* d, const std::uint32_t* s, int n, Level level)
{
    RowAt<GLOAM_ROW_FORMS(OverPremultiplied)>(d, s, n, level);
}

#undef GLOAM_ROW_FORMS

void Add(std::uint32_t* d, const std::uint32_t* s, int n, AddKind kind, std::uint32_t mr, std::uint32_t mg,
         std::uint32_t mb, Level level)
{
    level = Usable(level);
    switch (kind) {
    case AddKind::White: return AddAt<AddKind::White>(d, s, n, mr, mg, mb, level);
    case AddKind::WhiteAlpha: return AddAt<AddKind::WhiteAlpha>(d, s, n, mr, mg, mb, level);
    case AddKind::Coloured: return AddAt<AddKind::Coloured>(d, s, n, mr, mg, mb, level);
    case AddKind::ColouredAlpha: return AddAt<AddKind::ColouredAlpha>(d, s, n, mr, mg, mb, level);
    }
}

void AddWhiteRuns(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s, std::ptrdiff_t sPitch,
                  const Run* runs, const std::uint32_t* firstRun, int x, int w, int h, Level level)
{
    level = Usable(level);
#if GLOAM_BLEND_X86
    if (level == Level::Avx2)
        return AddWhiteRunsAvx2(d, dPitch, s, sPitch, runs, firstRun, x, w, h);
    if (level == Level::Sse2) {
        GLOAM_ADD_WHITE_RUNS_WALK(AddWhiteRunSse2)
        return;
    }
#endif
    GLOAM_ADD_WHITE_RUNS_WALK(AddWhiteRunScalar)
}

#undef GLOAM_ADD_WHITE_RUNS_WALK
#undef GLOAM_OVER_ALPHA_RUNS_WALK

void AddContributions(std::uint32_t* out, const std::uint32_t* s, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = Contribution<AddKind::WhiteAlpha>(s[i], 255, 255, 255);
}

const char* LevelName(Level level)
{
    switch (level) {
    case Level::Sse2: return "SSE2";
    case Level::Avx2: return "AVX2";
    case Level::Scalar: break;
    }
    return "scalar";
}

const char* RowsName(Rows rows)
{
    switch (rows) {
    case Rows::OverAlpha: return "over alpha";
    case Rows::OverOpaque: return "over opaque";
    case Rows::OverOpaqueCopy: return "over opaque, copying";
    case Rows::OverPremultiplied: return "over premultiplied";
    case Rows::Add: return "additive";
    case Rows::AddWhiteRuns: return "additive runs";
    }
    return "?";
}

namespace {

// One call of the kind's row on the sample, at the level.
void RunRowsSample(Rows rows, Level level, std::uint32_t* d, const std::uint32_t* s, int n)
{
    switch (rows) {
    case Rows::OverAlpha: return OverAlpha(d, s, n, level);
    case Rows::OverOpaque: return OverOpaque(d, s, n, level);
    case Rows::OverOpaqueCopy: return OverOpaqueCopy(d, s, n, level);
    case Rows::OverPremultiplied: return OverPremultiplied(d, s, n, level);
    case Rows::Add: return Add(d, s, n, AddKind::WhiteAlpha, 255, 255, 255, level);
    case Rows::AddWhiteRuns: {
        const Run run{0, n};
        const std::uint32_t firstRun[2] = {0, 1};
        return AddWhiteRuns(d, 0, s, 0, &run, firstRun, 0, n, 1, level);
    }
    }
}

// Times each form of the kind the processor runs, from SSE2 up, on a sample like the game's
// pictures (stretches of transparent, opaque and translucent pixels over a destination with alpha):
// the best of several alternating trials of each, so that a trial another process interrupted does
// not decide. The widest form within 2 % of the fastest is taken.
Level TimedChoice(Rows rows)
{
    const Level widest = BestLevel();
    if (widest <= Level::Sse2)
        return widest;
    constexpr int n = 512, calls = 8, trials = 7;
    std::vector<std::uint32_t> src(n), dest(n);
    for (int i = 0; i < n; ++i) {
        const int stretch = i / 32 % 4;
        const std::uint32_t alpha = stretch == 0 ? 0u : stretch == 1 ? 255u : 1u + static_cast<std::uint32_t>(i % 254);
        src[static_cast<std::size_t>(i)] = alpha << 24 | ((static_cast<std::uint32_t>(i) * 0x9E3779B1u) >> 8);
    }
    constexpr int forms = static_cast<int>(Level::Avx2) - static_cast<int>(Level::Sse2) + 1;
    double best[forms];
    for (double& b : best)
        b = 1e30;
    const int count = static_cast<int>(widest) - static_cast<int>(Level::Sse2) + 1;
    for (int trial = 0; trial < trials; ++trial)
        for (int f = 0; f < count; ++f) {
            const auto level = static_cast<Level>(static_cast<int>(Level::Sse2) + f);
            std::fill(dest.begin(), dest.end(), 0x80406080u);
            const auto start = std::chrono::steady_clock::now();
            for (int c = 0; c < calls; ++c)
                RunRowsSample(rows, level, dest.data(), src.data(), n);
            best[f] = std::min(best[f], std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    const double fastest = *std::min_element(best, best + count);
    int chosen = count - 1;
    while (chosen > 0 && best[chosen] > fastest * 1.02)
        --chosen;
    return static_cast<Level>(static_cast<int>(Level::Sse2) + chosen);
}

std::atomic<int> gForcedLevel{-1};

} // namespace

Level RowsLevel(Rows rows)
{
    if (const int forced = gForcedLevel.load(std::memory_order_relaxed); forced >= 0)
        return Usable(static_cast<Level>(forced));
    static const auto chosen = [] {
        std::array<Level, std::size(kAllRows)> levels{};
        for (Rows r : kAllRows)
            levels[static_cast<std::size_t>(r)] = TimedChoice(r);
        return levels;
    }();
    return chosen[static_cast<std::size_t>(rows)];
}

void ForceLevel(std::optional<Level> level)
{
    gForcedLevel.store(level ? static_cast<int>(*level) : -1, std::memory_order_relaxed);
}

} // namespace Wren::BlendRows
