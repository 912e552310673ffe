/*
 * Clips a triangle to a rectangle by four successive passes, each made from ClipAgainst with an
 * outside test and a cut. The passes alternate between the static work list and the caller's
 * `out`: left writes the work list, right writes `out`, top the work list, and bottom `out` again.
 * Cut vertices come from the static pool, which ClipPolygonToRect empties at its start. Any pass
 * leaving fewer than three vertices ends the clip with `out` empty.
 */
#include "framework/graphics/rasteriser/clip_polygon.h"

#include <cstdint>

namespace Wren {

namespace {

TexturedVertex gClipPool[kClipListSize];
int gClipPoolCount = 0;
const TexturedVertex* gClipWork[kClipListSize];

TexturedVertex* NewPoolVertex()
{
    // A triangle needs at most 8 records; the check only guards against degenerate float input.
    return gClipPoolCount < kClipListSize ? &gClipPool[gClipPoolCount++] : nullptr;
}

void Interpolate(const TexturedVertex& a, const TexturedVertex& b, TexturedVertex* r, float t)
{
    r->x = a.x + (b.x - a.x) * t;
    r->y = a.y + (b.y - a.y) * t;
    r->u = a.u + (b.u - a.u) * t;
    r->v = a.v + (b.v - a.v) * t;
    std::uint32_t color = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const int ca = static_cast<int>((a.color >> shift) & 0xFF);
        const int cb = static_cast<int>((b.color >> shift) & 0xFF);
        // Each of the four bytes is interpolated alone. For example, 200 toward 100 at t = 0.25
        // gives 175.
        const float f = static_cast<float>(cb - ca) * t + static_cast<float>(ca);
        // Truncation toward zero; t lies in 0..1, the guard only keeps NaN input defined.
        const int channel = f >= 0.0f ? (f < 256.0f ? static_cast<int>(f) : 255) : 0;
        color |= static_cast<std::uint32_t>(channel) << shift;
    }
    r->color = color;
}

// One cut; Outside(v) says whether a vertex lies beyond the bound, Cut makes the crossing point.
template <class Outside, class Cut>
int ClipAgainst(const TexturedVertex** out, const TexturedVertex* const* in, Outside outside, Cut cut)
{
    int n = 0;
    // Counting stops at kClipListSize - 1 so the terminator written at the end always fits. A
    // longer list is cut short.
    while (in[n] != nullptr && n < kClipListSize - 1)
        ++n;
    int count = 0;
    // Skipping null keeps an exhausted pool from putting a null inside the list, which would end
    // it early.
    auto append = [&](const TexturedVertex* v) {
        if (v != nullptr && count < kClipListSize - 1)
            out[count++] = v;
    };
    for (int i = 0; i < n; ++i) {
        const TexturedVertex* cur = in[i];
        // The last vertex pairs with the first, so the closing edge is clipped too.
        const TexturedVertex* next = in[i + 1 < n ? i + 1 : 0];
        const bool curOut = outside(*cur);
        const bool nextOut = outside(*next);
        // With A outside and B, C inside, the edges give cut(A,B), then B, then C and cut(A,C):
        // four vertices.
        if (!curOut)
            append(cur);
        if (curOut != nextOut) {
            // Always from the outside vertex toward the inside one, so an edge cut from either side
            // gives the same point.
            TexturedVertex* v = NewPoolVertex();
            if (v != nullptr) {
                if (curOut)
                    cut(*cur, *next, v);
                else
                    cut(*next, *cur, v);
            }
            append(v);
        }
    }
    // The null ends the list for the next pass, which counts its input by it.
    out[count] = nullptr;
    return count;
}

} // namespace

void ClipPolygonIntersect(const TexturedVertex& a, const TexturedVertex& b, TexturedVertex* result, float c)
{
    // Here a.x and b.x lie on opposite sides of c, so they differ. For a.x = -2, b.x = 6 and c =
    // 0, t is 0.25.
    Interpolate(a, b, result, (c - a.x) / (b.x - a.x));
}

void ClipPolygonIntersectY(const TexturedVertex& a, const TexturedVertex& b, TexturedVertex* result, float c)
{
    Interpolate(a, b, result, (c - a.y) / (b.y - a.y));
}

int ClipPolygonLeft(const TexturedVertex** out, const TexturedVertex* const* in, float c)
{
    return ClipAgainst(
        out, in, [c](const TexturedVertex& v) { return v.x < c; },
        [c](const TexturedVertex& a, const TexturedVertex& b, TexturedVertex* r) { ClipPolygonIntersect(a, b, r, c); });
}

int ClipPolygonRight(const TexturedVertex** out, const TexturedVertex* const* in, float c)
{
    return ClipAgainst(
        out, in, [c](const TexturedVertex& v) { return v.x > c; },
        [c](const TexturedVertex& a, const TexturedVertex& b, TexturedVertex* r) { ClipPolygonIntersect(a, b, r, c); });
}

int ClipPolygonTop(const TexturedVertex** out, const TexturedVertex* const* in, float c)
{
    return ClipAgainst(
        out, in, [c](const TexturedVertex& v) { return v.y < c; },
        [c](const TexturedVertex& a, const TexturedVertex& b, TexturedVertex* r) {
            ClipPolygonIntersectY(a, b, r, c);
        });
}

int ClipPolygonBottom(const TexturedVertex** out, const TexturedVertex* const* in, float c)
{
    return ClipAgainst(
        out, in, [c](const TexturedVertex& v) { return v.y > c; },
        [c](const TexturedVertex& a, const TexturedVertex& b, TexturedVertex* r) {
            ClipPolygonIntersectY(a, b, r, c);
        });
}

int ClipPolygonToRect(const TexturedVertex* const triangle[3], const TexturedVertex** out, float left, float right,
                      float top, float bottom)
{
    // Reusing the pool from its start overwrites the cut vertices of any earlier result.
    gClipPoolCount = 0;
    const TexturedVertex* input[4] = {triangle[0], triangle[1], triangle[2], nullptr};
    // An early return then leaves `out` as an empty list.
    out[0] = nullptr;
    if (ClipPolygonLeft(gClipWork, input, left) < 3)
        return 0;
    if (ClipPolygonRight(out, gClipWork, right) < 3) {
        out[0] = nullptr;
        return 0;
    }
    if (ClipPolygonTop(gClipWork, out, top) < 3) {
        out[0] = nullptr;
        return 0;
    }
    const int count = ClipPolygonBottom(out, gClipWork, bottom);
    if (count < 3) {
        out[0] = nullptr;
        return 0;
    }
    return count;
}

} // namespace Wren
