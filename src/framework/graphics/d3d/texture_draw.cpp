// Drawing an image's texture set: the piece walk, transformed quads, textured
// triangles and the polygon clipping they share.
#include <algorithm>
#include <cmath>

#include "framework/graphics/d3d/d3d_interface.h"
#include "framework/graphics/d3d/texture_data.h"
#include "framework/graphics/memory_image.h"

namespace Wren {

namespace render = platform::render;

namespace {

// Returns the vertex field that `c` names; a value outside the four listed components gives 0.
float Component(const render::Vertex& v, VertexComponent c)
{
    switch (c) {
    case ComponentX: return v.x;
    case ComponentY: return v.y;
    case ComponentU: return v.u;
    case ComponentV: return v.v;
    }
    return 0;
}

// Interpolates position and texture coordinates linearly from `a` (t = 0) to `b` (t = 1). Every
// other field is copied from `a`. When the colours differ, each of the four 8-bit channels (shifts
// 0, 8, 16, 24) is interpolated on its own and truncated; for example, channel values 0x10 and
// 0x20 at t = 0.5 give 0x18.
render::Vertex Lerp(const render::Vertex& a, const render::Vertex& b, float t)
{
    render::Vertex r = a;
    r.x = a.x + t * (b.x - a.x);
    r.y = a.y + t * (b.y - a.y);
    r.u = a.u + t * (b.u - a.u);
    r.v = a.v + t * (b.v - a.v);
    if (a.color != b.color) {
        r.color = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const float ca = static_cast<float>((a.color >> shift) & 0xFF);
            const float cb = static_cast<float>((b.color >> shift) & 0xFF);
            const auto c = static_cast<std::uint32_t>(ca + t * (cb - ca)); // truncated
            r.color |= std::min<std::uint32_t>(c, 255) << shift;
        }
    }
    return r;
}

// One clipping pass against a line of `component`; `inside` tells the kept side.
template <typename Inside>
void ClipPass(VertexComponent component, float value, const VertexList& in, VertexList& out, const Inside& inside)
{
    // `out` is cleared before `in` is read, so the two must be different lists. Fewer than two
    // input vertices give an empty result.
    out.clear();
    if (in.size() < 2)
        return;
    // Starting with the last vertex as the previous one makes the loop also handle the closing
    // edge from the last vertex back to the first.
    const render::Vertex* p = &in.back();
    for (const render::Vertex& q : in) {
        const bool pIn = inside(Component(*p, component));
        const bool qIn = inside(Component(q, component));
        // Only an edge that crosses the line adds the crossing point. Because `inside` is a
        // threshold test, differing results imply differing components, so the divisor is never
        // zero. For example, p = -2 and q = 6 against the value 0 give t = 0.25.
        if (pIn != qIn) {
            const float pc = Component(*p, component);
            const float t = (value - pc) / (Component(q, component) - pc);
            out.push_back(Lerp(*p, q, t));
        }
        // On entering, the crossing point comes before q; on leaving, only the crossing point is
        // kept. This keeps the output in perimeter order.
        if (qIn)
            out.push_back(q);
        p = &q;
    }
}

} // namespace

// Keeps the part where the component is at least `value`; a vertex lying exactly on the line is
// kept.
void ClipPolygonKeepAtLeast(VertexComponent component, float value, const VertexList& in, VertexList& out)
{
    ClipPass(component, value, in, out, [value](float c) { return c >= value; });
}

// Keeps the part where the component is at most `value`, again keeping vertices on the line.
void ClipPolygonKeepAtMost(VertexComponent component, float value, const VertexList& in, VertexList& out)
{
    ClipPass(component, value, in, out, [value](float c) { return c <= value; });
}

// Clips to 0 <= u <= 1 and 0 <= v <= 1 with four passes that alternate between `vertices` and
// `other`. The even number of passes leaves the result back in `vertices`.
void ClipPolygonToUnitSquare(VertexList& vertices)
{
    VertexList other;
    ClipPolygonKeepAtLeast(ComponentU, 0, vertices, other);
    ClipPolygonKeepAtLeast(ComponentV, 0, other, vertices);
    ClipPolygonKeepAtMost(ComponentU, 1, vertices, other);
    ClipPolygonKeepAtMost(ComponentV, 1, other, vertices);
}

// Clips a convex polygon, given in perimeter order, to `clip` and draws what remains as a triangle
// fan. The pixel bounds are shifted by -0.5, the same shift the draw paths apply to vertices. For
// example, clip (10, 20, 100, 50) keeps x in [9.5, 109.5] and y in [19.5, 69.5].
void DrawTexturedPolygonClipped(D3DInterface& renderer, render::Texture* texture, const Rect& clip,
                                const VertexList& vertices, const char* operation)
{
    const float left = static_cast<float>(clip.mX) - 0.5f;
    const float top = static_cast<float>(clip.mY) - 0.5f;
    const float right = left + static_cast<float>(clip.mWidth);
    const float bottom = top + static_cast<float>(clip.mHeight);
    VertexList a, b;
    ClipPolygonKeepAtLeast(ComponentX, left, vertices, a);
    ClipPolygonKeepAtLeast(ComponentY, top, a, b);
    ClipPolygonKeepAtMost(ComponentX, right, b, a);
    ClipPolygonKeepAtMost(ComponentY, bottom, a, b);
    // Fewer than three vertices means the polygon was clipped away entirely, so nothing is drawn.
    if (b.size() > 2)
        renderer.CheckResult(
            render::draw(renderer.mDevice.get(), texture, render::Primitive::fan, b.data(), static_cast<int>(b.size())),
            operation);
}

// Only an object that still holds the renderer link tells the renderer to forget the image;
// moved-from objects have it set to null.
TextureData::~TextureData()
{
    if (mRenderer != nullptr)
        mRenderer->ForgetImage(mImage);
}

TextureData::TextureData(TextureData&& other) noexcept
    : mRenderer(other.mRenderer), mImage(other.mImage), mPieces(std::move(other.mPieces)), mWidth(other.mWidth),
      mHeight(other.mHeight), mPiecesAcross(other.mPiecesAcross), mPiecesDown(other.mPiecesDown),
      mPieceWidth(other.mPieceWidth), mPieceHeight(other.mPieceHeight), mChangeCount(other.mChangeCount),
      mTexMemSize(other.mTexMemSize), mMaxU(other.mMaxU), mMaxV(other.mMaxV), mFormat(other.mFormat),
      mTextureFlags(other.mTextureFlags)
{
    // Clearing the source's renderer means only one of the two destructors calls ForgetImage.
    other.mRenderer = nullptr;
}

// Maps image pixel (x, y) to its piece, stored row-major at row * mPiecesAcross + col. It shrinks
// width and height to what fits in that piece and returns the part's coordinates as fractions of
// the piece texture's size. For example, with 256-texel pieces, x = 300 and width = 500 give col
// 1, tx 44, width 212, leftU 0.171875 and rightU 1. Callers pass x and y inside the image.
render::Texture* TextureData::GetPieceTexture(int x, int y, int& width, int& height, float& leftU, float& topV,
                                              float& rightU, float& bottomV)
{
    const int col = x / mPieceWidth;
    const int row = y / mPieceHeight;
    TexturePiece& piece = mPieces[static_cast<std::size_t>(row) * mPiecesAcross + col];
    const int tx = x % mPieceWidth;
    const int ty = y % mPieceHeight;
    const int right = std::min(tx + width, piece.mWidth);
    const int bottom = std::min(ty + height, piece.mHeight);
    width = right - tx;
    height = bottom - ty;
    leftU = static_cast<float>(tx) / static_cast<float>(piece.mWidth);
    topV = static_cast<float>(ty) / static_cast<float>(piece.mHeight);
    rightU = static_cast<float>(right) / static_cast<float>(piece.mWidth);
    bottomV = static_cast<float>(bottom) / static_cast<float>(piece.mHeight);
    return piece.mTexture.get();
}

namespace {

// Calls `quad` (texture, part's offset in the source rect, its size and
// coordinates) for each part of the source rect that lies in one piece.
template <typename Quad>
void WalkParts(TextureData& set, const Rect& src, const Quad& quad)
{
    // Only what lies in the image can be drawn.
    const Rect r = src.Intersection(Rect(0, 0, set.mWidth, set.mHeight));
    // An empty intersection or an empty piece set draws nothing.
    if (r.mWidth <= 0 || r.mHeight <= 0 || set.mPieces.empty())
        return;
    // Each row advances by the height of the last part drawn in it.
    for (int py = r.mY; py < r.mY + r.mHeight;) {
        int rowHeight = 0;
        for (int px = r.mX; px < r.mX + r.mWidth;) {
            // w and h start as all that remains of the rectangle; GetPieceTexture cuts them down
            // to the piece.
            int w = r.mX + r.mWidth - px;
            int h = r.mY + r.mHeight - py;
            float u0, v0, u1, v1;
            render::Texture* texture = set.GetPieceTexture(px, py, w, h, u0, v0, u1, v1);
            if (w <= 0 || h <= 0)
                return; // a layout that does not cover the image: stop rather than loop
            // Offsets are taken from the source rectangle's origin, not the clipped one. For
            // example, src.mX = -10 gives a first part at ox = 10, where it would lie if the whole
            // source existed.
            quad(texture, static_cast<float>(px - src.mX), static_cast<float>(py - src.mY), static_cast<float>(w),
                 static_cast<float>(h), u0, v0, u1, v1);
            px += w;
            rowHeight = h;
        }
        py += rowHeight;
    }
}

} // namespace

// Draws each part as an axis-aligned quad at (x + ox, y + oy), shifted by -0.5 like the clip
// bounds. The strip order top-left, bottom-left, top-right, bottom-right forms two triangles.
void TextureData::Draw(D3DInterface& renderer, float x, float y, const Rect& srcRect, std::uint32_t color)
{
    WalkParts(
        *this, srcRect,
        [&](render::Texture* texture, float ox, float oy, float w, float h, float u0, float v0, float u1, float v1) {
            const float left = x + ox - 0.5f;
            const float top = y + oy - 0.5f;
            const render::Vertex quad[4] = {{left, top, u0, v0, color},
                                            {left, top + h, u0, v1, color},
                                            {left + w, top, u1, v0, color},
                                            {left + w, top + h, u1, v1, color}};
            renderer.CheckResult(render::draw(renderer.mDevice.get(), texture, render::Primitive::strip, quad, 4),
                                 "DrawPrimitive (Tri) 1");
        });
}

void TextureData::DrawTransformed(D3DInterface& renderer, const Matrix3& matrix, const Rect& srcRect,
                                  std::uint32_t color, const Rect* clip, float x, float y, bool center)
{
    // With `center`, corners are placed relative to the middle of the source rectangle, so the
    // matrix turns about it. For example, a 64 x 32 source gives the origin (-32, -16). The -0.5
    // shift is applied only when not centred, and the move is added after the matrix.
    const float originX = center ? -static_cast<float>(srcRect.mWidth) / 2 : 0.0f;
    const float originY = center ? -static_cast<float>(srcRect.mHeight) / 2 : 0.0f;
    const float moveX = center ? x : x - 0.5f;
    const float moveY = center ? y : y - 0.5f;
    WalkParts(
        *this, srcRect,
        [&](render::Texture* texture, float ox, float oy, float w, float h, float u0, float v0, float u1, float v1) {
            auto corner = [&](float lx, float ly, float u, float v) {
                Vector2f p;
                matrix.TransformPoint(p, Vector2f{originX + lx, originY + ly});
                return render::Vertex{p.x + moveX, p.y + moveY, u, v, color};
            };
            // Strip order: top-left, bottom-left, top-right, bottom-right.
            const render::Vertex quad[4] = {corner(ox, oy, u0, v0), corner(ox, oy + h, u0, v1),
                                            corner(ox + w, oy, u1, v0), corner(ox + w, oy + h, u1, v1)};
            // A quad with every corner inside the clip bounds is drawn as it is. If any corner
            // lies outside, the quad goes through polygon clipping instead.
            if (clip != nullptr) {
                const float left = static_cast<float>(clip->mX) - 0.5f;
                const float top = static_cast<float>(clip->mY) - 0.5f;
                const float right = left + static_cast<float>(clip->mWidth);
                const float bottom = top + static_cast<float>(clip->mHeight);
                const bool outside = std::any_of(std::begin(quad), std::end(quad), [&](const render::Vertex& v) {
                    return v.x < left || v.x > right || v.y < top || v.y > bottom;
                });
                if (outside) {
                    // The order 0, 1, 3, 2 turns strip order into perimeter order (top-left,
                    // bottom-left, bottom-right, top-right), which the clipping and the fan both
                    // need.
                    DrawTexturedPolygonClipped(renderer, texture, *clip, {quad[0], quad[1], quad[3], quad[2]},
                                               "DrawPrimitive (Tri) 2");
                    return;
                }
            }
            renderer.CheckResult(render::draw(renderer.mDevice.get(), texture, render::Primitive::strip, quad, 4),
                                 "DrawPrimitive (Tri) 3");
        });
}

// `triangles` holds 3 * count vertices. Their u and v are scaled by mMaxU and mMaxV into grid
// units, where one unit is one piece. A vertex colour of 0 takes `color` instead.
void TextureData::DrawTriangles(D3DInterface& renderer, const TexturedVertex* triangles, int count, std::uint32_t color,
                                float tx, float ty)
{
    if (triangles == nullptr || count <= 0 || mPieces.empty())
        return;
    auto toDevice = [&](const TexturedVertex& t) {
        return render::Vertex{t.x + tx, t.y + ty, t.u * mMaxU, t.v * mMaxV, t.color != 0 ? t.color : color};
    };
    render::Device* device = renderer.mDevice.get();
    // When both maxima are at most 1, only the first piece is used. su and sv turn grid units into
    // that texture's units; for example, mPieceWidth 200 over a 256-wide texture gives su =
    // 0.78125.
    if (mMaxU <= 1 && mMaxV <= 1) {
        // One texture: lists of up to 100 triangles.
        const TexturePiece& piece = mPieces.front();
        const float su = static_cast<float>(mPieceWidth) / static_cast<float>(piece.mWidth);
        const float sv = static_cast<float>(mPieceHeight) / static_cast<float>(piece.mHeight);
        VertexList batch;
        for (int i = 0; i < count; ++i) {
            for (int k = 0; k < 3; ++k) {
                render::Vertex v = toDevice(triangles[3 * i + k]);
                v.u *= su;
                v.v *= sv;
                batch.push_back(v);
            }
            // A batch is sent every 300 vertices (100 triangles) and at the last triangle, so a
            // list never exceeds 100 triangles.
            if (batch.size() == 300 || i == count - 1) {
                renderer.CheckResult(render::draw(device, piece.mTexture.get(), render::Primitive::list, batch.data(),
                                                  static_cast<int>(batch.size())),
                                     "DrawPrimitive (TriList)");
                batch.clear();
            }
        }
        return;
    }
    // Several pieces: each triangle against every piece it touches.
    VertexList clipped;
    for (int i = 0; i < count; ++i) {
        const render::Vertex tri[3] = {toDevice(triangles[3 * i]), toDevice(triangles[3 * i + 1]),
                                       toDevice(triangles[3 * i + 2])};
        // The triangle's u and v bounds select the pieces it may touch, as the half-open ranges
        // [col0, col1) and [row0, row1) clamped to the grid. For example, u from 0.3 to 1.7 gives
        // columns 0 and 1.
        const float minU = std::min({tri[0].u, tri[1].u, tri[2].u});
        const float maxU = std::max({tri[0].u, tri[1].u, tri[2].u});
        const float minV = std::min({tri[0].v, tri[1].v, tri[2].v});
        const float maxV = std::max({tri[0].v, tri[1].v, tri[2].v});
        const int col0 = std::max(0, static_cast<int>(std::floor(minU)));
        const int col1 = std::min(mPiecesAcross, static_cast<int>(std::ceil(maxU)));
        const int row0 = std::max(0, static_cast<int>(std::floor(minV)));
        const int row1 = std::min(mPiecesDown, static_cast<int>(std::ceil(maxV)));
        for (int row = row0; row < row1; ++row) {
            for (int col = col0; col < col1; ++col) {
                const TexturePiece& piece = mPieces[static_cast<std::size_t>(row) * mPiecesAcross + col];
                // Grid units to this piece's texture units.
                const float su = static_cast<float>(mPieceWidth) / static_cast<float>(piece.mWidth);
                const float sv = static_cast<float>(mPieceHeight) / static_cast<float>(piece.mHeight);
                // Each piece starts again from the whole triangle. Subtracting col and row makes
                // the piece's cell span 0 to 1 before the unit-square clip.
                clipped.assign(std::begin(tri), std::end(tri));
                for (render::Vertex& v : clipped) {
                    v.u = (v.u - static_cast<float>(col)) * su;
                    v.v = (v.v - static_cast<float>(row)) * sv;
                }
                ClipPolygonToUnitSquare(clipped);
                if (clipped.size() > 2)
                    renderer.CheckResult(render::draw(device, piece.mTexture.get(), render::Primitive::fan,
                                                      clipped.data(), static_cast<int>(clipped.size())),
                                         "DrawPrimitive (Tri) 4");
            }
        }
    }
}

} // namespace Wren
