// An image's set of hardware textures: the image is laid out as a grid of
// pieces, each in a texture of its own within the device's size limits.
//
// The set is made the first time the image is drawn by the renderer, refilled
// in place when the image's pixels change (its change counter moves), and
// rebuilt when its size, texture format or texture flags change. It is owned
// by the image (MemoryImage::mTextureData).
//
// Piece (column c, row r) covers the image pixels from (c x piece width,
// r x piece height); every piece is piece width x piece height but those of the
// last column and row, whose textures cover the image's remainder rounded to a
// power of two. A texture's texels beyond the image repeat the last column and
// row once. Maximum u and v are the image's extent in grid cells.
//
// The texels can be read back (RestoreImageBits) while the set matches the
// image's pixels, so that an image may drop its own pixels while its textures
// hold them.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/graphics/d3d/texture_limits.h"
#include "framework/graphics/image.h"
#include "framework/graphics/matrix.h"
#include "framework/graphics/rect.h"
#include "platform/render_device.h"

namespace Wren {

class D3DInterface;
class MemoryImage;

struct TexturePiece {
    platform::render::TexturePtr mTexture; // none until made
    int mWidth = 0;                        // the texture's size in texels
    int mHeight = 0;
};

class TextureData {
public:
    TextureData() = default;
    // Tells the renderer that made the set (if any) to forget the image.
    ~TextureData();
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;
    // The new set takes the renderer's link; the old one forgets it.
    TextureData(TextureData&& other) noexcept;

    D3DInterface* mRenderer = nullptr; // the renderer that keeps the image in its list
    MemoryImage* mImage = nullptr;
    std::vector<TexturePiece> mPieces; // row by row
    int mWidth = 0;                    // the image's size at the last fill
    int mHeight = 0;
    int mPiecesAcross = 0;
    int mPiecesDown = 0;
    int mPieceWidth = 64;
    int mPieceHeight = 64;
    std::int32_t mChangeCount = 0; // the image's change counter at the last fill
    int mTexMemSize = 0;           // bytes
    float mMaxU = 0;
    float mMaxV = 0;
    TextureFormat mFormat = TextureFormatNone; // none until a fill completes
    std::uint32_t mTextureFlags = 0;           // the image's texture flags at the last rebuild

    // Chooses the format, rebuilds the set when needed and copies the image's
    // pixels into every piece. A texture that cannot be made leaves the format
    // none.
    void Fill(MemoryImage* image, platform::render::Device* device);
    // The piece sizes and the grid for the image (gD3DLimits).
    void LayOutPieces(MemoryImage* image);
    // Releases every texture and empties the pieces.
    void ReleaseTextures();
    // Copies the texels back into the image's pixels buffer (mBits). False,
    // leaving the image's pixels as they were, when the image has no buffer, the
    // set does not match the image's pixels or a texture cannot be read.
    bool RestoreImageBits(MemoryImage* image);

    // The piece holding image pixel (x, y): its texture, and the span from
    // there (at most width x height, cut where the texture ends) with its
    // texture coordinates.
    platform::render::Texture* GetPieceTexture(int x, int y, int& width, int& height, float& leftU, float& topV,
                                               float& rightU, float& bottomV);

    // The draws of the renderer's image draws, one quad per piece part (or the
    // triangles clipped to each piece). Failed device calls go to the
    // renderer's CheckResult; the draw goes on with the next piece.
    void Draw(D3DInterface& renderer, float x, float y, const Rect& srcRect, std::uint32_t color);
    void DrawTransformed(D3DInterface& renderer, const Matrix3& matrix, const Rect& srcRect, std::uint32_t color,
                         const Rect* clip, float x, float y, bool center);
    void DrawTriangles(D3DInterface& renderer, const TexturedVertex* triangles, int count, std::uint32_t color,
                       float tx, float ty);
};

// Polygon clipping of device vertices (x, y, u, v and the colour interpolate).
using VertexList = std::vector<platform::render::Vertex>;
enum VertexComponent { ComponentX, ComponentY, ComponentU, ComponentV };
// Keeps the part with component >= value, or <= value.
void ClipPolygonKeepAtLeast(VertexComponent component, float value, const VertexList& in, VertexList& out);
void ClipPolygonKeepAtMost(VertexComponent component, float value, const VertexList& in, VertexList& out);
// To 0 <= u <= 1 and 0 <= v <= 1, in place.
void ClipPolygonToUnitSquare(VertexList& vertices);
// To the pixels of `clip` (vertex space: pixel centres on whole numbers, so the
// pixels' outer edges lie half a pixel outside); the rest is drawn as a fan.
void DrawTexturedPolygonClipped(D3DInterface& renderer, platform::render::Texture* texture, const Rect& clip,
                                const VertexList& vertices, const char* operation);

// Copies the part of the image from (x, y) that fits into the texture
// (width x height texels), converted to `format`, repeating the last copied
// column and row once where the image ends inside the texture. False when the
// texture cannot be locked or sent to the device; with a renderer, such a
// failure is also kept as its last error ("Lock Texture", "Texture Unlock"),
// so that the display leaves 3-D drawing at its next redraw. An image that
// gives no pixels (null image, no bits) is refused: false, texture untouched.
bool CopyImageToTexture(platform::render::Texture* texture, MemoryImage* image, int x, int y, int width, int height,
                        TextureFormat format, D3DInterface* renderer = nullptr);

} // namespace Wren
