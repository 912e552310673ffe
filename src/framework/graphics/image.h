// The abstract image of the framework: size, cel grid, animation, and the drawing operations
// through which every drawing of the system passes. The base draws nothing but outlines and spans
// (built from FillRect); Wren::MemoryImage and Wren::DDImage implement the rest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/color.h"
#include "framework/graphics/rect.h"

namespace Wren {

class Matrix3;
class MemoryImage;
class WrenAppBase;

// Integer point of a polygon.
struct Point {
    std::int32_t mX = 0;
    std::int32_t mY = 0;
};

// The pixels x .. x + width - 1 of row y.
struct Span {
    std::int32_t mY = 0;
    std::int32_t mX = 0;
    std::int32_t mWidth = 0;
};

// Vertex of the textured-triangle draws and of the software rasteriser.
struct TexturedVertex {
    float x = 0; // destination column
    float y = 0; // destination row
    float u = 0; // 0..1 across the texture image
    float v = 0;
    std::uint32_t color = 0; // packed 0xAARRGGBB; 0 = use the draw colour
};

// Draw modes of the image operations.
enum DrawMode : std::int32_t {
    DRAWMODE_NORMAL = 0,   // alpha blend
    DRAWMODE_ADDITIVE = 1, // saturating per channel
    DRAWMODE_MULTIPLY = 2, // surface blit only
};

class AnimInfo {
public:
    enum {
        AnimType_None = 0,
        AnimType_Once = 1,
        AnimType_PingPong = 2,
        AnimType_Loop = 3,
    };

    std::int32_t mKind = AnimType_None;
    std::int32_t mFrameDelay = 1;
    std::int32_t mCelCount = 1;
    std::vector<std::int32_t> mFrameDelays;
    std::vector<std::int32_t> mFrameOrder;
    std::int32_t mTotalTime = 0;

    AnimInfo() = default;
    AnimInfo(const AnimInfo&) = default;
    AnimInfo& operator=(const AnimInfo&) = default;

    // Completes the frame order, the per-frame delays and the total time from the kind, the frame
    // delay and whatever delays and order were read.
    void Compute(std::int32_t celCount, std::int32_t beginDelay = 0, std::int32_t endDelay = 0);
};

class Image {
public:
    bool mDrawnOnce = false; // the image has been the source of a blit
    std::string mFilePath;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::int32_t mCelRows = 1;
    std::int32_t mCelColumns = 1;
    AnimInfo* mAnimInfo = nullptr; // owned

    Image() = default;
    // Path, size, cel grid and a deep copy of the animation; the drawn flag starts false.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;

    // Virtual operations, in the framework's order.
    virtual ~Image();
    // Whether draws onto this image go through the hardware renderer (the
    // display's screen image while it draws in 3-D).
    virtual bool IsScreen3D() const { return false; }
    virtual bool FillPolygon(const Point* points, int count, const Rect& clip, const Color& color, int drawMode, int tx,
                             int ty, bool unused);
    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    virtual void DrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    virtual void FillSpans(const Span* spans, int count, const Color& color, int drawMode);
    virtual void FillSpansWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                       const std::uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                       int coverHeight);
    virtual void Blit(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    virtual void BlitAtFloat(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                             int drawMode);
    virtual void BlitRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                             int drawMode, double angle, float centerX, float centerY);
    virtual void BlitStretched(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                               const Color& color, int drawMode, bool fastStretch);
    virtual void BlitTransformed(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip,
                                 const Color& color, int drawMode, const Rect& srcRect, bool linearFilter);
    virtual void BlitTexturedTriangles(Image* texture, const TexturedVertex* vertices, int triangleCount,
                                       const Rect& clip, const Color& color, int drawMode, float tx, float ty,
                                       bool linearFilter);
    virtual void BlitMirrored(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    virtual void BlitStretchedMirrored(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                       const Color& color, int drawMode, bool fastStretch);

    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    std::int32_t GetCelWidth() const { return mWidth / mCelColumns; }
    std::int32_t GetCelHeight() const { return mHeight / mCelRows; }
    Rect GetCelRect(int cel) const;
    Rect GetCelRect(int column, int row) const;
    const std::string& GetFilePath() const { return mFilePath; }

    // Cel rows and columns and a deep copy of the other image's animation.
    void CopyAttributes(const Image* other);
};

// An entry of the application object's table of images shared by path.
struct SharedImage {
    MemoryImage* mImage = nullptr; // a Wren::DDImage in the running program
    std::int32_t mRefCount = 0;
};

// Reference through which resources, skins and screens hold a shared image (counted) or an
// unshared one (optionally owned).
class SharedImageRef {
public:
    SharedImage* mSharedImage = nullptr;
    MemoryImage* mUnsharedImage = nullptr;
    bool mOwnsUnshared = false;

    SharedImageRef() = default;
    SharedImageRef(SharedImage* shared);
    SharedImageRef(const SharedImageRef& other);
    ~SharedImageRef();

    SharedImageRef& operator=(const SharedImageRef& other);
    SharedImageRef& operator=(SharedImage* shared);
    SharedImageRef& operator=(MemoryImage* image);

    void Release();
    MemoryImage* GetImage() const;
    MemoryImage* GetSharedImage() const;
    operator MemoryImage*() const { return GetImage(); }
};

} // namespace Wren
