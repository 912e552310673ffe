// Sutherland-Hodgman clipping of a triangle against an inclusive rectangle, in floating point.
//
// Polygons are lists of vertex pointers ended by a null pointer. Input vertices are never copied: their
// pointers are passed on. Vertices made by the cuts live in one static pool that every
// ClipPolygonToRect call starts afresh, so a result stays valid until the next call and the clipper
// serves one thread at a time.
#pragma once

#include "framework/graphics/image.h"

namespace Wren {

// Capacity of the vertex pool, of the clipper's own work list and of the output list a caller passes.
constexpr int kClipListSize = 64;

// Clips the triangle against x >= left, x <= right, y >= top, y <= bottom, in that order (a vertex on a
// bound is inside). `out` holds kClipListSize pointers. Returns 0 or 3 to 7, the number of vertices
// written to `out` before its null terminator.
int ClipPolygonToRect(const TexturedVertex* const triangle[3], const TexturedVertex** out, float left, float right,
                      float top, float bottom);

// One cut each: `out` receives the part of the null-terminated `in` on the inside of bound c; returns
// the output count. Outside is x < c (left), x > c (right), y < c (top), y > c (bottom).
int ClipPolygonLeft(const TexturedVertex** out, const TexturedVertex* const* in, float c);
int ClipPolygonRight(const TexturedVertex** out, const TexturedVertex* const* in, float c);
int ClipPolygonTop(const TexturedVertex** out, const TexturedVertex* const* in, float c);
int ClipPolygonBottom(const TexturedVertex** out, const TexturedVertex* const* in, float c);

// Fills `result` with the point of segment a-b on the bound c (x = c, or y = c for the Y form), a being
// the outside vertex and b the inside one; position, u, v and each colour channel are interpolated.
void ClipPolygonIntersect(const TexturedVertex& a, const TexturedVertex& b, TexturedVertex* result, float c);
void ClipPolygonIntersectY(const TexturedVertex& a, const TexturedVertex& b, TexturedVertex* result, float c);

} // namespace Wren
