// The display's image: a memory image whose pixels can also live on a surface
// of the display, in the screen's format.
//
// Drawing goes through the memory image's routines on the 32-bit bits; a
// surface is made from the bits on request (GenerateSurface) for opaque or
// colour-keyed images (never for translucent ones) and is the only copy of the
// pixels once the memory copies are freed (FreeMemoryCopies, PurgeBits); the
// bits are read back from it on demand, colour-keyed pixels as transparent ones.
//
// The display wraps its own surfaces (the composing surface and the two cursor
// areas) in images that adopt them (SetSurface): such an image never frees or
// purges its buffers; its bits are what the widgets draw, and the display
// copies them into the surface when it presents (WriteBitsToSurface).
//
// Every image registers with its display's image set while it lives.
#pragma once

#include <cstdint>

#include "framework/graphics/display/dd_interface.h"
#include "framework/graphics/memory_image.h"
#include "platform/display.h"

namespace Wren {

class DDImage : public MemoryImage {
public:
    explicit DDImage(DDInterface* display);
    ~DDImage() override;

    // ---- Drawing ----
    // The display's screen image while the display draws in 3-D: every draw
    // onto it goes to the hardware renderer.
    bool IsScreen3D() const override;
    bool FillPolygon(const Point* points, int count, const Rect& clip, const Color& color, int drawMode, int tx, int ty,
                     bool unused) override;
    // On the 3-D screen image (which has no alpha) a cleared area is black.
    void ClearRect(const Rect& rect) override;
    // An image with transparent or translucent pixels draws into its bits; an
    // opaque one on its surface in the screen's format (made when needed), after
    // which the surface holds the only copy. A draw that draws nothing (an
    // unknown draw mode, a source that is not a memory image) keeps the pixels.
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    // Normal blending whatever the draw mode; only pixels inside the image and the coverage mask.
    void FillSpansWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                               const std::uint8_t* coverage, int coverX, int coverY, int coverWidth,
                               int coverHeight) override;
    // Clipped to the image; the source counts as drawn only when something of it lies inside.
    void Blit(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    // Never clipped and never drawn into the bits.
    void BlitMirrored(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    // The rotated draw with angle 0.
    void BlitAtFloat(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                     int drawMode) override;
    // On an opaque surface: alpha-weighted bilinear samples of the source rectangle, turned about
    // the centre; the rectangle's border is a hard pixel edge. Draw mode 2 multiplies by the
    // filtered source laid over white.
    void BlitRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                     int drawMode, double angle, float centerX, float centerY) override;
    // Fast: a surface copy when nothing blends, else nearest samples stepped in 16.16 (draw mode 2
    // multiplies as the multiply blit does). Filtered: an area-filtered temporary drawn by Blit.
    void BlitStretched(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                       int drawMode, bool fastStretch) override;
    // Always the nearest samples, mirrored left to right.
    void BlitStretchedMirrored(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                               const Color& color, int drawMode, bool fastStretch) override;
    // Through the software rasteriser straight into the locked surface, in its format.
    void BlitTransformed(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                         int drawMode, const Rect& srcRect, bool linearFilter) override;
    void BlitTexturedTriangles(Image* texture, const TexturedVertex* vertices, int triangleCount, const Rect& clip,
                               const Color& color, int drawMode, float tx, float ty, bool linearFilter) override;

    // ---- Storage overrides ----
    void PurgeBits() override;
    void FreeExtraBuffers() override;
    void ReapplyMemoryOptions() override;
    void MarkBitsChanged() override;
    void UpdateTransparencyFlags() override;
    void FreeNativeData() override;
    void Create(int width, int height) override;
    std::uint32_t* GetBits() override;
    bool Palettize() override;

    // ---- Surface ----
    virtual void SetVideoMemory(bool inVideoMemory);
    // Makes the surface; true when it exists, and then whether software access is refused.
    virtual bool ApplySourceColorKey();
    virtual bool LockSurface();
    virtual bool UnlockSurface();
    // Adopts one of the display's surfaces (once, on a fresh image).
    virtual void SetSurface(Surface* surface);

    // ---- Locked-surface drawing, in the screen's format (no clipping: callers pass what lies
    // inside). True at once without drawing while software access is refused; false when the
    // surface cannot be locked.
    virtual bool NormalFillRect(const Rect& rect, const Color& color);
    virtual bool AdditiveFillRect(const Rect& rect, const Color& color);
    virtual bool NormalBlit(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual bool AdditiveBlit(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual bool NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual bool AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    // A two-pixel-wide walk; drawn also while software access is refused. The additive form draws nothing.
    virtual bool NormalDrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual bool AdditiveDrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void NormalBlitMirrored(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual void AdditiveBlitMirrored(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    // Each channel times the source's, scaled back by the channel's bit count.
    void MultiplyBlit(Image* src, int x, int y, const Rect& srcRect, const Color& color);

    // Makes the surface from the memory pixels; true when one exists afterwards.
    bool GenerateSurface();
    Surface* GetOrCreateSurface();
    Surface* GetSurface() const { return mSurface; }
    // Releases the surface, reading the pixels back first when it holds the only copy.
    void DeleteSurface();
    // Frees the bits, native data, run lengths and palette: the surface holds the pixels.
    void FreeMemoryCopies();
    // An adopted surface receives the bits (converted to its format).
    void WriteBitsToSurface();

    DDInterface* mDisplay = nullptr; // not owned
    Surface* mSurface = nullptr;     // owned through mOwnedSurface unless adopted
    platform::display::SurfacePtr mOwnedSurface;
    bool mAdoptedSurface = false;
    bool mNoSoftwareAccess = false;
    bool mInVideoMemory = false;
    bool mWantSurface = false;
    std::int32_t mLockCount = 0;
    platform::display::Locked mLockDesc;

private:
    D3DInterface& Renderer() const { return *mDisplay->mD3D; }
    // Whether a draw goes to the surface (opaque image) rather than into the bits.
    bool DrawsOnSurface();
    void DispatchLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode, bool antiAliased);
    // The coverage fill on the locked surface.
    // The coverage fill in 3-D: the covered pixels as an image, drawn by the renderer.
    void CoverageThroughRenderer(const Span* spans, int count, const Color& color, const std::uint8_t* coverage,
                                 int coverX, int coverY, int coverWidth, int coverHeight);
    void CoverageFill(const Span* spans, int count, const Color& color, const std::uint8_t* coverage, int coverX,
                      int coverY, int coverWidth, int coverHeight);
    // The nearest-sample stretch of the source window into `clipped`, on the surface or, for an
    // image whose pixels keep alpha, through the bits.
    void StretchNearest(MemoryImage* source, const Rect& clipped, const DoubleRect& window, const Color& color,
                        int drawMode, bool mirrored);
    void StretchIntoBits(MemoryImage* source, const Rect& clipped, const DoubleRect& window, const Color& color,
                         int drawMode, bool mirrored);
    int RasterFormatOfSurface() const;
    // Locks the surface and hands its pixels, pitch and rasteriser format code to `draw`.
    template <typename Draw>
    void DrawThroughBuffer(const Draw& draw);
    // Before a surface draw: bits newer than an adopted surface go into it first.
    void PrepareSurfaceDraw();
    // After a surface draw: the surface is the only copy (when there is one).
    void FinishSurfaceDraw(bool drew);
    bool BlendFromBits(MemoryImage* source, int x, int y, const Rect& srcRect);
    bool NormalBlitWalk(Image* src, int x, int y, const Rect& srcRect, const Color& color, bool mirrored);
    bool CombineBlit(Image* src, int x, int y, const Rect& srcRect, const Color& color, bool multiply, bool mirrored);
    void ReleaseSurface();
    void ReadBackFromSurface();
};

} // namespace Wren
