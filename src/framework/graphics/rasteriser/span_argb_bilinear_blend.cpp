// The bilinear blended ARGB span: the scalar reference and its SSE2 form.
#include "framework/graphics/rasteriser/span_argb_bilinear_blend.h"

#include "framework/graphics/rasteriser/span_filler_impl.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#define GLOAM_SPAN_SSE2 1
#else
#define GLOAM_SPAN_SSE2 0
#endif

namespace Wren::SpanDetail {

namespace {

constexpr unsigned kFeatures = kTextured | kBilinear | kBlend;

void ScalarSpan(std::uint32_t* px, i32 count, i32 u, i32 v, i32 du, i32 dv, const SpanTexture& tex)
{
    const SpanColor unused{};
    for (i32 i = 0; i < count; ++i) {
        const i32 q[2] = {u, v};
        ShadePixel<StoreArgb, kFeatures>(px[i], q, tex, unused);
        u = Add(u, du);
        v = Add(v, dv);
    }
}

#if GLOAM_SPAN_SSE2

inline __m128i Load(const void* p) { return _mm_load_si128(static_cast<const __m128i*>(p)); }

// Lanes where a > b, both below 2^31.
inline __m128i Greater(__m128i a, __m128i b) { return _mm_cmpgt_epi32(a, b); }

inline __m128i Select(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Four pixels. Every value below sits in a 32-bit lane with its top half zero wherever a 16-bit
// multiply serves (operands and products below 2^16), as the scalar arithmetic's ranges allow.
void ShadeFour(std::uint32_t* px, i32 u, i32 v, i32 du, i32 dv, const SpanTexture& tex)
{
    alignas(16) std::uint32_t texel[4][4]; // top-left, top-right, bottom-left, bottom-right
    alignas(16) std::uint32_t fu[4];
    alignas(16) std::uint32_t fv[4];
    const u32 width = static_cast<u32>(tex.width);
    for (int i = 0; i < 4; ++i) {
        const i32 p = Sub(u, 0x8000);
        const i32 q = Sub(v, 0x8000);
        const u32 index = static_cast<u32>(q >> 16) * width + static_cast<u32>(p >> 16);
        texel[0][i] = Texel(tex, index);
        texel[1][i] = Texel(tex, index + 1);
        texel[2][i] = Texel(tex, index + width);
        texel[3][i] = Texel(tex, index + width + 1);
        fu[i] = (static_cast<u32>(p) & 0xFFFEu) + 1;
        fv[i] = (static_cast<u32>(q) & 0xFFFEu) + 1;
        u = Add(u, du);
        v = Add(v, dv);
    }
    const __m128i low8 = _mm_set1_epi32(0xFF);
    const __m128i redBlue = _mm_set1_epi32(0x00FF00FF);
    const __m128i full = _mm_set1_epi32(0x10000);
    const __m128i fU = Load(fu);
    const __m128i fV = Load(fv);
    const __m128i iU = _mm_sub_epi32(full, fU);
    const __m128i iV = _mm_sub_epi32(full, fV);
    // The four weights, each ((weight product) >> 16) * texel alpha >> 16.
    const __m128i weight[4] = {_mm_mulhi_epu16(iU, iV), _mm_mulhi_epu16(fU, iV), _mm_mulhi_epu16(iU, fV),
                               _mm_mulhi_epu16(fU, fV)};
    __m128i alpha = _mm_setzero_si128();
    __m128i rb = _mm_setzero_si128();
    __m128i g = _mm_setzero_si128();
    for (int j = 0; j < 4; ++j) {
        const __m128i t = Load(texel[j]);
        const __m128i k = _mm_mulhi_epu16(weight[j], _mm_srli_epi32(t, 24));
        alpha = _mm_add_epi32(alpha, k);
        // Red and blue in the two 16-bit halves of a lane, each product below 2^16.
        rb = _mm_add_epi16(rb, _mm_mullo_epi16(_mm_and_si128(t, redBlue), _mm_or_si128(k, _mm_slli_epi32(k, 16))));
        g = _mm_add_epi32(g, _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(t, 8), low8), k));
    }
    const __m128i sr = _mm_srli_epi32(rb, 24);
    const __m128i sb = _mm_and_si128(_mm_srli_epi32(rb, 8), low8);
    const __m128i sg = _mm_srli_epi32(g, 8);
    const __m128i color = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(sr, 16), _mm_slli_epi32(sg, 8)), sb);

    // The blend over the destination with its own alpha.
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
    const __m128i c256 = _mm_set1_epi32(256);
    const __m128i da = _mm_srli_epi32(d, 24);
    const __m128i keep = _mm_sub_epi32(c256, alpha);
    const __m128i outA = _mm_sub_epi32(c256, _mm_srli_epi32(_mm_mullo_epi16(_mm_sub_epi32(c256, da), keep), 8));
    const __m128 divisor = _mm_cvtepi32_ps(outA);
    // n / outA, truncating: n stays below 2^17, so the single-precision quotient never rounds
    // across an integer (a fraction is at least 1/outA away from one).
    auto channel = [&](int shift, __m128i s) {
        const __m128i dc = _mm_and_si128(_mm_srli_epi32(d, shift), low8);
        const __m128i kept = _mm_mullo_epi16(_mm_srli_epi32(_mm_mullo_epi16(dc, da), 8), keep);
        const __m128i n = _mm_add_epi32(kept, _mm_slli_epi32(s, 8));
        const __m128i quotient = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), divisor));
        return _mm_slli_epi32(_mm_and_si128(quotient, low8), shift);
    };
    const __m128i blended =
        _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_sub_epi32(outA, _mm_set1_epi32(1)), 24), channel(16, sr)),
                     _mm_or_si128(channel(8, sg), channel(0, sb)));
    const __m128i opaque = _mm_or_si128(color, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    // Alpha 8 or less leaves the pixel; 240 or more stores the colour.
    const __m128i result =
        Select(Greater(alpha, _mm_set1_epi32(8)), Select(Greater(alpha, _mm_set1_epi32(239)), opaque, blended), d);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(px), result);
}

#endif // GLOAM_SPAN_SSE2

} // namespace

void ShadeArgbBilinearBlendSpan(std::uint32_t* px, i32 count, i32 u, i32 v, i32 du, i32 dv, const SpanTexture& tex,
                                bool vector)
{
    i32 i = 0;
#if GLOAM_SPAN_SSE2
    if (vector) {
        const i32 du4 = static_cast<i32>(static_cast<u32>(du) * 4u);
        const i32 dv4 = static_cast<i32>(static_cast<u32>(dv) * 4u);
        for (; i + 4 <= count; i += 4) {
            ShadeFour(px + i, u, v, du, dv, tex);
            u = Add(u, du4);
            v = Add(v, dv4);
        }
    }
#endif
    (void)vector;
    ScalarSpan(px + i, count - i, u, v, du, dv, tex);
}

} // namespace Wren::SpanDetail
