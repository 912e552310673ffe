// The one scan converter behind every span filler, specialised per feature set and destination store.
// Only the filler sources include this header.
//
// Arithmetic is 16.16 fixed point held in 32 bits; intermediate products are 64-bit (128-bit where a
// flat edge's slope can exceed 64 bits) and every 32-bit sum wraps instead of overflowing, so hostile
// coordinates give wrong colours at worst, never undefined behaviour. Each row's edges are kept within
// the x extent of their own end points, so spans never leave the triangle (and so the clip rectangle),
// even for nearly level edges whose slope does not fit 32 bits; two triangles sharing an edge still
// agree on it pixel for pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "framework/graphics/rasteriser/alpha_divide.h"
#include "framework/graphics/rasteriser/span_argb_bilinear_blend.h"
#include "framework/graphics/rasteriser/span_filler.h"

namespace Wren::SpanDetail {

using u32 = std::uint32_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

inline i32 Wrap(i64 v) { return static_cast<i32>(static_cast<u32>(static_cast<std::uint64_t>(v))); }
inline i32 Add(i32 a, i32 b) { return static_cast<i32>(static_cast<u32>(a) + static_cast<u32>(b)); }
inline i32 Sub(i32 a, i32 b) { return static_cast<i32>(static_cast<u32>(a) - static_cast<u32>(b)); }
inline i32 Shl16(i32 a) { return static_cast<i32>(static_cast<u32>(a) << 16); }
// Smallest integer not below a 16.16 value.
inline i32 Ceil16(i32 q) { return Add(q, 0xFFFF) >> 16; }
// 2^48 / d, truncating toward zero; d is never 0.
inline i64 Reciprocal(i64 d) { return (i64(1) << 48) / d; }
// (delta * r) >> 32, the low 32 bits kept.
inline i32 Slope(i64 delta, i64 r)
{
    const __int128 product = static_cast<__int128>(delta) * r;
    return static_cast<i32>(static_cast<u32>(static_cast<unsigned __int128>(product >> 32)));
}
// (g * d) >> 16, the low 32 bits kept.
inline i32 Step(i32 g, i32 d) { return Wrap((static_cast<i64>(g) * d) >> 16); }
inline i32 Clamp(i32 v, i32 lo, i32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Each channel of the colour 0x??RRGGBB becomes (channel * factor) >> 8.
inline u32 Scale(u32 c, u32 fr, u32 fg, u32 fb)
{
    return ((((c & 0xFF0000u) * fr) & 0xFF000000u) | (((c & 0xFF00u) * fg) & 0xFF0000u) |
            (((c & 0xFFu) * fb) & 0xFF00u)) >>
           8;
}

// ---- destination stores ------------------------------------------------------------------------------
// Opaque(pixel, colour 0x00RRGGBB); Blend(pixel, premultiplied colour, a < 240);
// GouraudOpaque / GouraudBlend(pixel, 16.16 red, green, blue accumulators[, a]).

// 32-bit ARGB, "over" onto a non-premultiplied destination with its own alpha.
struct StoreArgb {
    using Pixel = std::uint32_t;
    static constexpr bool kLowColumnQuirk = false;

    static void Opaque(Pixel& p, u32 c) { p = 0xFF000000u | (c & 0xFFFFFFu); }
    static void BlendChannels(Pixel& p, u32 sr, u32 sg, u32 sb, u32 a)
    {
        const u32 d = p;
        const u32 da = d >> 24;
        const u32 outA = 256 - (((256 - da) * (256 - a)) >> 8);
        if (outA == 0)
            return; // nothing over nothing: the source adds no colour and there is no alpha to divide by
        const u32 keep = 256 - a;
        const u32 r = DivideByAlpha(((((d >> 16) & 0xFF) * da) >> 8) * keep + sr * 256, outA);
        const u32 g = DivideByAlpha(((((d >> 8) & 0xFF) * da) >> 8) * keep + sg * 256, outA);
        const u32 b = DivideByAlpha((((d & 0xFF) * da) >> 8) * keep + sb * 256, outA);
        p = ((outA - 1) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
    }
    static void Blend(Pixel& p, u32 s, u32 a) { BlendChannels(p, (s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF, a); }
    static void GouraudOpaque(Pixel& p, u32 r, u32 g, u32 b)
    {
        p = 0xFF000000u | (((r >> 16) & 0xFF) << 16) | (((g >> 16) & 0xFF) << 8) | ((b >> 16) & 0xFF);
    }
    // Red keeps all sixteen fraction bits of its accumulator, green eight, blue none.
    static void GouraudBlend(Pixel& p, u32 r, u32 g, u32 b, u32 a)
    {
        BlendChannels(p, (a * r) >> 24, (((g >> 8) * a) >> 16) & 0xFF, ((b >> 16) * a) >> 8, a);
    }
};

// 32-bit RGB without alpha: every word written has its top byte 0xFF.
struct Store888 {
    using Pixel = std::uint32_t;
    static constexpr bool kLowColumnQuirk = false;

    static void Opaque(Pixel& p, u32 c) { p = 0xFF000000u | (c & 0xFFFFFFu); }
    static void Blend(Pixel& p, u32 s, u32 a)
    {
        const u32 d = p;
        const u32 keep = 255 - a;
        const u32 rb = (((d & 0x00FF00FFu) * keep) >> 8) & 0x00FF00FFu;
        const u32 g = (((d & 0x0000FF00u) * keep) >> 8) & 0x0000FF00u;
        p = 0xFF000000u | ((s + rb + g) & 0xFFFFFFu);
    }
    static void GouraudOpaque(Pixel& p, u32 r, u32 g, u32 b)
    {
        p = 0xFF000000u | (r & 0xFF0000u) | ((g >> 8) & 0xFF00u) | ((b >> 16) & 0xFFu);
    }
    static void GouraudBlend(Pixel& p, u32 r, u32 g, u32 b, u32 a)
    {
        const u32 c = (r & 0xFF0000u) | ((g >> 8) & 0xFF00u) | ((b >> 16) & 0xFFu);
        Blend(p, Scale(c, a, a, a), a);
    }
};

// 16-bit red 5, green 6, blue 5; truncation, no dithering.
struct Store565 {
    using Pixel = std::uint16_t;
    static constexpr bool kLowColumnQuirk = false;

    static u32 Pack(u32 w) { return ((w >> 8) & 0xF800u) | ((w >> 5) & 0x07E0u) | ((w >> 3) & 0x001Fu); }
    static void Opaque(Pixel& p, u32 c) { p = static_cast<Pixel>(Pack(c)); }
    static void Blend(Pixel& p, u32 s, u32 a)
    {
        const u32 d = p;
        const u32 k = (255 - a) >> 3;
        const u32 dst = ((((d & 0xF81Fu) * k) >> 5) & 0xF81Fu) | ((((d & 0x07E0u) * k) >> 5) & 0x07E0u);
        p = static_cast<Pixel>(dst + Pack(s));
    }
    static void GouraudOpaque(Pixel& p, u32 r, u32 g, u32 b)
    {
        Opaque(p, (r & 0xFF0000u) | ((g >> 8) & 0xFF00u) | ((b >> 16) & 0xFFu));
    }
    static void GouraudBlend(Pixel& p, u32 r, u32 g, u32 b, u32 a)
    {
        const u32 c = (r & 0xFF0000u) | ((g >> 8) & 0xFF00u) | ((b >> 16) & 0xFFu);
        Blend(p, Scale(c, a, a, a), a);
    }
};

// 16-bit red, green, blue 5 bits each; bit 15 is neither read nor kept.
struct Store555 {
    using Pixel = std::uint16_t;
    // The bilinear fetch of this row steps one texel further left when the shifted coordinate is 0 or below.
    static constexpr bool kLowColumnQuirk = true;

    static u32 Pack(u32 c) { return ((c >> 9) & 0x7C00u) | ((c >> 6) & 0x03E0u) | ((c >> 3) & 0x001Fu); }
    static u32 DestPart(u32 d, u32 a)
    {
        const u32 inv = (255 - a) >> 3;
        return ((((d & 0x7C1Fu) * inv) >> 5) & 0x7C1Fu) | ((((d & 0x03E0u) * inv) >> 5) & 0x03E0u);
    }
    static void Opaque(Pixel& p, u32 c) { p = static_cast<Pixel>(Pack(c)); }
    static void Blend(Pixel& p, u32 s, u32 a) { p = static_cast<Pixel>(DestPart(p, a) + Pack(s)); }
    static void GouraudOpaque(Pixel& p, u32 r, u32 g, u32 b)
    {
        p = static_cast<Pixel>(((r >> 9) & 0x7C00u) | ((g >> 14) & 0x03E0u) | ((b >> 19) & 0x001Fu));
    }
    static void GouraudBlend(Pixel& p, u32 r, u32 g, u32 b, u32 a)
    {
        const u32 rb = ((((r & 0xFF0000u) | (b >> 16)) * a) >> 8) & 0x00FF00FFu;
        const u32 g2 = (g & 0xFF0000u) * a;
        const u32 src = ((rb >> 9) & 0x7C00u) | ((rb >> 3) & 0x001Fu) | ((g2 >> 22) & 0x03E0u);
        p = static_cast<Pixel>(DestPart(p, a) + src);
    }
};

// ---- texel fetch ---------------------------------------------------------------------------------------

inline u32 Texel(const SpanTexture& t, u32 index) { return index < static_cast<u32>(t.size) ? t.bits[index] : 0u; }

struct Filtered {
    u32 color; // premultiplied 0x00RRGGBB
    u32 alpha; // coverage, 0 (none) to 255 (full)
};

template <bool LowColumnQuirk>
inline Filtered FetchBilinear(const SpanTexture& t, i32 u, i32 v)
{
    const i32 p = Sub(u, 0x8000);
    const i32 q = Sub(v, 0x8000);
    i32 column = p >> 16;
    i32 row = q >> 16;
    if constexpr (LowColumnQuirk) {
        column -= p <= 0 ? 1 : 0;
        row -= q <= 0 ? 1 : 0;
    }
    const u32 width = static_cast<u32>(t.width);
    const u32 i = static_cast<u32>(row) * width + static_cast<u32>(column);
    const u32 t00 = Texel(t, i);
    const u32 t10 = Texel(t, i + 1);
    const u32 t01 = Texel(t, i + width);
    const u32 t11 = Texel(t, i + width + 1);
    const u32 fu = (static_cast<u32>(p) & 0xFFFEu) + 1;
    const u32 fv = (static_cast<u32>(q) & 0xFFFEu) + 1;
    const u32 k00 = ((((0x10000u - fu) * (0x10000u - fv)) >> 16) * (t00 >> 24)) >> 16;
    const u32 k10 = (((fu * (0x10000u - fv)) >> 16) * (t10 >> 24)) >> 16;
    const u32 k01 = ((((0x10000u - fu) * fv) >> 16) * (t01 >> 24)) >> 16;
    const u32 k11 = (((fu * fv) >> 16) * (t11 >> 24)) >> 16;
    // Red and blue summed together in one word, green alone; no channel sum exceeds 16 bits.
    const u32 rb = ((t00 & 0x00FF00FFu) * k00 + (t10 & 0x00FF00FFu) * k10 + (t01 & 0x00FF00FFu) * k01 +
                    (t11 & 0x00FF00FFu) * k11) >>
                   8;
    const u32 g = ((t00 & 0x0000FF00u) * k00 + (t10 & 0x0000FF00u) * k10 + (t01 & 0x0000FF00u) * k01 +
                   (t11 & 0x0000FF00u) * k11) >>
                  8;
    return {(rb & 0x00FF00FFu) | (g & 0x0000FF00u), k00 + k10 + k01 + k11};
}

// ---- the scan converter ----------------------------------------------------------------------------------

enum : unsigned {
    kBilinear = SpanBilinear,
    kModulated = SpanModulated,
    kVertexColor = SpanVertexColor,
    kBlend = SpanBlend,
    kTextured = SpanTextured
};

template <unsigned F>
struct Layout {
    static constexpr bool textured = (F & kTextured) != 0;
    static constexpr bool vertexColor = (F & kVertexColor) != 0;
    // Interpolated attributes: u, v for textured members (then alpha, red, green, blue with vertex
    // colours); alpha, red, green, blue for the untextured ones.
    static constexpr int count = textured ? (vertexColor ? 6 : 2) : 4;
    static constexpr int colorAt = textured ? 2 : 0;
};

template <class S, unsigned F>
inline void ShadePixel(typename S::Pixel& px, const i32* q, const SpanTexture& tex, const SpanColor& col)
{
    using L = Layout<F>;
    if constexpr (!L::textured) {
        const u32 a = static_cast<u32>(q[0]);
        if (a > 0xF00000u)
            S::GouraudOpaque(px, static_cast<u32>(q[1]), static_cast<u32>(q[2]), static_cast<u32>(q[3]));
        else if (a > 0x80000u)
            S::GouraudBlend(px, static_cast<u32>(q[1]), static_cast<u32>(q[2]), static_cast<u32>(q[3]), a >> 16);
    } else {
        constexpr bool blend = (F & kBlend) != 0;
        constexpr bool modulated = (F & kModulated) != 0;
        constexpr bool factor = modulated || L::vertexColor;
        u32 color;
        u32 texAlpha;
        if constexpr ((F & kBilinear) != 0) {
            const Filtered f = FetchBilinear<S::kLowColumnQuirk>(tex, q[0], q[1]);
            color = f.color;
            texAlpha = f.alpha;
        } else {
            const u32 index =
                (static_cast<u32>(q[1]) >> 16) * static_cast<u32>(tex.width) + (static_cast<u32>(q[0]) >> 16);
            const u32 t = Texel(tex, index);
            color = t & 0xFFFFFFu;
            texAlpha = t >> 24;
        }
        if constexpr (blend) {
            if (texAlpha <= 8)
                return;
        }
        if constexpr (!blend && !factor) {
            S::Opaque(px, color);
            return;
        }
        if constexpr (!blend)
            texAlpha = 255;
        u32 a = texAlpha;
        if constexpr (factor) {
            u32 fa, fr, fg, fb;
            if constexpr (modulated && L::vertexColor) {
                fa = (static_cast<u32>(col.alpha) * static_cast<u32>(q[L::colorAt])) >> 24;
                fr = (static_cast<u32>(col.red) * static_cast<u32>(q[L::colorAt + 1])) >> 24;
                fg = (static_cast<u32>(col.green) * static_cast<u32>(q[L::colorAt + 2])) >> 24;
                fb = (static_cast<u32>(col.blue) * static_cast<u32>(q[L::colorAt + 3])) >> 24;
            } else if constexpr (modulated) {
                fa = static_cast<u32>(col.alpha);
                fr = static_cast<u32>(col.red);
                fg = static_cast<u32>(col.green);
                fb = static_cast<u32>(col.blue);
            } else {
                fa = static_cast<u32>(q[L::colorAt]) >> 16;
                fr = static_cast<u32>(q[L::colorAt + 1]) >> 16;
                fg = static_cast<u32>(q[L::colorAt + 2]) >> 16;
                fb = static_cast<u32>(q[L::colorAt + 3]) >> 16;
            }
            color = Scale(color, fr, fg, fb);
            if constexpr ((F & kBilinear) != 0)
                color = Scale(color, fa, fa, fa);
            a = (fa * texAlpha) >> 8;
        }
        if (a >= 240)
            S::Opaque(px, color);
        else if constexpr ((F & kBilinear) != 0)
            S::Blend(px, color, a);
        else
            S::Blend(px, Scale(color, a, a, a), a);
    }
}

template <class S, unsigned F>
void FillTriangle(const SpanVertex* in, void* bits, std::uint32_t pitch, const SpanTexture& tex, const SpanColor& col)
{
    using L = Layout<F>;
    constexpr int N = L::count;
    using Pixel = typename S::Pixel;

    struct V {
        i32 x, y;
        i32 q[N];
    };
    V p[3];
    for (int i = 0; i < 3; ++i) {
        p[i].x = in[i].x;
        p[i].y = in[i].y;
        if constexpr (L::textured) {
            p[i].q[0] = in[i].u;
            p[i].q[1] = in[i].v;
        }
        if constexpr (L::vertexColor) {
            p[i].q[L::colorAt + 0] = in[i].alpha;
            p[i].q[L::colorAt + 1] = in[i].red;
            p[i].q[L::colorAt + 2] = in[i].green;
            p[i].q[L::colorAt + 3] = in[i].blue;
        }
        if constexpr (!L::textured && (F & kModulated) != 0) {
            // The draw colour is folded into this filler's own copies of the vertex colours.
            const i32 channel[4] = {col.alpha, col.red, col.green, col.blue};
            for (int k = 0; k < 4; ++k)
                p[i].q[k] = static_cast<i32>((static_cast<u32>(p[i].q[k]) * static_cast<u32>(channel[k])) >> 8);
        }
    }

    // Sort by y; vertices of equal y keep their given order.
    const V* T = &p[0];
    const V* M = &p[1];
    const V* B = &p[2];
    if (T->y > M->y)
        std::swap(T, M);
    if (M->y > B->y)
        std::swap(M, B);
    if (T->y > M->y)
        std::swap(T, M);

    const i32 yTop = Ceil16(T->y);
    const i32 yMid = Ceil16(M->y);
    const i32 yBot = Ceil16(B->y);
    if (yTop == yBot)
        return;

    // Long edge T -> B.
    const i64 RL = Reciprocal(static_cast<i64>(B->y) - T->y);
    const i32 dxL = Slope(static_cast<i64>(B->x) - T->x, RL);
    i32 dqL[N];
    for (int k = 0; k < N; ++k)
        dqL[k] = Slope(static_cast<i64>(B->q[k]) - T->q[k], RL);
    const i32 dyM = Sub(M->y, T->y);
    const i32 xLM = Add(T->x, Step(dxL, dyM));
    if (xLM == M->x)
        return;

    const i32 dy0 = Sub(Shl16(yTop), T->y);
    i32 xL = Add(T->x, Step(dxL, dy0));
    i32 qL[N];
    for (int k = 0; k < N; ++k)
        qL[k] = Add(T->q[k], Step(dqL[k], dy0));

    const i64 RW = Reciprocal(static_cast<i64>(M->x) - xLM);
    i32 dqdx[N];
    for (int k = 0; k < N; ++k)
        dqdx[k] = Slope(static_cast<i64>(M->q[k]) - T->q[k] - Step(dqL[k], dyM), RW);

    const bool longIsLeft = xLM < M->x;
    const i32 longLo = T->x < B->x ? T->x : B->x;
    const i32 longHi = T->x < B->x ? B->x : T->x;

    constexpr std::uint32_t pixelShift = sizeof(Pixel) == 4 ? 2 : 1;
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(pitch >> pixelShift);
    Pixel* row = static_cast<Pixel*>(bits) + static_cast<std::ptrdiff_t>(yTop) * stride;

    auto walk = [&](i32 rows, i32 xS, i32 dxS, i32 shortLo, i32 shortHi) {
        for (i32 r = 0; r < rows; ++r) {
            const i32 longX = Clamp(xL, longLo, longHi);
            const i32 shortX = Clamp(xS, shortLo, shortHi);
            const i32 xLeft = longIsLeft ? longX : shortX;
            const i32 xRight = longIsLeft ? shortX : longX;
            const i32 xStart = static_cast<i32>(static_cast<u32>(Add(xLeft, 0xFFFF)) & 0xFFFF0000u);
            const i32 xEnd = static_cast<i32>(static_cast<u32>(Add(xRight, 0xFFFF)) & 0xFFFF0000u);
            const i32 count = (xEnd >> 16) - (xStart >> 16);
            if (count > 0) {
                i32 q[N];
                const i32 offset = Sub(xStart, xL);
                for (int k = 0; k < N; ++k)
                    q[k] = Add(qL[k], Step(dqdx[k], offset));
                Pixel* px = row + (xStart >> 16);
                if constexpr (std::is_same_v<S, StoreArgb> && F == (kTextured | kBilinear | kBlend)) {
                    ShadeArgbBilinearBlendSpan(px, count, q[0], q[1], dqdx[0], dqdx[1], tex);
                } else {
                    for (i32 i = 0; i < count; ++i) {
                        ShadePixel<S, F>(px[i], q, tex, col);
                        for (int k = 0; k < N; ++k)
                            q[k] = Add(q[k], dqdx[k]);
                    }
                }
            }
            xL = Add(xL, dxL);
            xS = Add(xS, dxS);
            for (int k = 0; k < N; ++k)
                qL[k] = Add(qL[k], dqL[k]);
            row += stride;
        }
    };

    if (yMid > yTop) {
        const i32 dxS = Slope(static_cast<i64>(M->x) - T->x, Reciprocal(static_cast<i64>(M->y) - T->y));
        const i32 xS = Add(T->x, Step(dxS, dy0));
        walk(yMid - yTop, xS, dxS, T->x < M->x ? T->x : M->x, T->x < M->x ? M->x : T->x);
    }
    if (yBot > yMid) {
        const i32 dxS = Slope(static_cast<i64>(B->x) - M->x, Reciprocal(static_cast<i64>(B->y) - M->y));
        const i32 xS = Add(M->x, Step(dxS, Sub(Shl16(yMid), M->y)));
        walk(yBot - yMid, xS, dxS, M->x < B->x ? M->x : B->x, M->x < B->x ? B->x : M->x);
    }
}

} // namespace Wren::SpanDetail

// Defines one named filler as an instance of the scan converter. The features name SpanDetail's flags
// unqualified: the using-directive sits in the filler's body, where it reaches no other source of a batch.
#define WREN_SPAN_FILLER(name, Store, features)                                                                        \
    WREN_SPAN_FILLER_DECL(name)                                                                                        \
    {                                                                                                                  \
        using namespace SpanDetail;                                                                                    \
        SpanDetail::FillTriangle<SpanDetail::Store, (features)>(vertices, bits, pitch, texture, color);                \
    }
