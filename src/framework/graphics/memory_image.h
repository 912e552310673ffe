// An image whose pixels live in memory: 32-bit ARGB bits (the master copy), a palettised copy,
// premultiplied pixels in the display's format, alpha and colour run lengths, and Direct3D
// textures, converted between on demand. Software drawing into the bits.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/graphics/image.h"

namespace Wren {

class NativeDisplay;
class TextureData; // the image's hardware textures (framework/graphics/d3d/texture_data.h)
class AddContribution; // what each pixel adds in a white additive blit (framework/graphics/add_contribution.h)
class OverRuns; // the runs an over blit onto a destination with alpha blends, copies or leaves out (framework/graphics/over_runs.h)

// Texture options from an image's resource attributes.
enum TextureFlag : std::uint32_t {
    TextureFlagMinimizeSubdivision = 1,
    TextureFlagA4R4G4B4 = 4,
    TextureFlagA8R8G8B8 = 8,
};

// Destination format codes of the software rasteriser.
enum : std::int32_t {
    PixelFormat8888 = 0x8888,
    PixelFormat888 = 0x888,
    PixelFormat565 = 0x565,
    PixelFormat555 = 0x555,
};

constexpr std::uint32_t kBitsEndMarker = 0x4BEEFADE;

class MemoryImage : public Image {
public:
    std::unique_ptr<std::uint32_t[]> mBits; // mWidth x mHeight + 1 words (end marker last)
    std::int32_t mBitsChangedCount = 0;
    std::unique_ptr<TextureData> mTextureData; // made by the renderer on the first draw
    std::uint32_t mTextureFlags = 0;
    std::unique_ptr<std::uint32_t[]> mPalette;       // 256 words
    std::unique_ptr<std::uint8_t[]> mPaletteIndices; // mWidth x mHeight
    bool mForcedTransparency = false;
    bool mHasTrans = false; // some pixel has alpha 0
    bool mHasAlpha = false; // some pixel has alpha 1..254
    bool mVolatile = false;
    bool mPurgeBits = false;
    bool mWantPalettize = false;
    // Tables made from the pixels, dropped whenever the pixels change (FreeDerivedTables).
    std::unique_ptr<std::uint32_t[]> mNativeAlphaData; // mWidth x mHeight words, or 256 with a palette
    std::unique_ptr<std::uint8_t[]> mRLAlphaData;
    std::unique_ptr<std::uint8_t[]> mRLAdditiveData;
    // What each pixel adds in a white additive blit, and where it adds nothing, made from the bits on
    // the second such blit of the unchanged pixels and dropped with them; a copy the size of the
    // bits, kept only for pictures drawn additively again and again.
    std::unique_ptr<AddContribution> mAddContributions;
    std::int32_t mAdditiveBlitsSinceChange = 0;
    // The runs of the bits that a white over blit onto a destination with alpha blends, writes without
    // reading or leaves out, made on the second such blit of the unchanged pixels and dropped with
    // them (the run tables only).
    std::unique_ptr<OverRuns> mOverRuns;
    std::int32_t mOverBlitsSinceChange = 0;
    bool mTransparencyStale = false;
    WrenAppBase* mApp = nullptr;

    MemoryImage();
    explicit MemoryImage(WrenAppBase* app);
    // Copies every buffer the other image holds (its bits are made for the copy and dropped from
    // it again when it had neither bits nor palette); no textures.
    MemoryImage(const MemoryImage& other);
    MemoryImage& operator=(const MemoryImage&) = delete;
    ~MemoryImage() override;

    // Drawing (software, into the bits).
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void ClearRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void FillSpansWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                               const std::uint8_t* coverage, int coverX, int coverY, int coverWidth,
                               int coverHeight) override;
    void Blit(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void BlitAtFloat(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                     int drawMode) override;
    void BlitRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                     int drawMode, double angle, float centerX, float centerY) override;
    void BlitStretched(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                       int drawMode, bool fastStretch) override;
    void BlitTransformed(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                         int drawMode, const Rect& srcRect, bool linearFilter) override;
    void BlitTexturedTriangles(Image* texture, const TexturedVertex* vertices, int triangleCount, const Rect& clip,
                               const Color& color, int drawMode, float tx, float ty, bool linearFilter) override;

    // Storage, in the framework's order.
    virtual std::uint32_t* GetPremultipliedNativeData(const NativeDisplay* display);
    virtual std::uint8_t* GetAlphaRunLengths();
    virtual std::uint8_t* GetColorRunLengths(const NativeDisplay* display);
    // The additive contributions of the bits, or null on the first additive blit since they changed
    // (a picture drawn additively once is not worth the copy) and for a palettised picture.
    const AddContribution* GetAddContributions();
    // The over runs of the bits, or null on the first such blit since they changed and for a
    // palettised picture.
    const OverRuns* GetOverRuns();
    virtual void PurgeBits();
    virtual void FreeSoftwareBuffers();
    virtual void FreeTextureData();
    virtual void FreeExtraBuffers();
    virtual void ReapplyMemoryOptions();
    virtual void MarkBitsChanged();
    virtual void UpdateTransparencyFlags();
    virtual void FreeNativeData();
    virtual void Clear();
    virtual void SetBits(const std::uint32_t* bits, int width, int height, bool commit = true);
    virtual void Create(int width, int height);
    virtual std::uint32_t* GetBits();
    virtual void ForceTransparencyFlags(bool hasTrans, bool hasAlpha);
    virtual void SetDrawFromBits(bool drawFromBits);
    virtual bool Palettize();

    bool HasTrans() const { return mHasTrans; }
    bool HasAlpha() const { return mHasAlpha; }
    bool IsPalettized() const { return mPalette != nullptr; }

    // Software drawing helpers (also used by the surface image's memory path).
    void BlitNormal(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color);
    void BlitAdditive(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color);
    // Each colour channel times the source's channel premultiplied by its alpha (and the colour's
    // alpha), / 255, so white leaves the destination as it is; the destination's alpha stays.
    void BlitMultiply(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color);
    void DrawLineNormal(double x1, double y1, double x2, double y2, const Color& color);
    void DrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color);
    void DrawLineAntiAliased(double x1, double y1, double x2, double y2, const Color& color);

    static bool GetRotatedBounds(float x, float y, const Rect& srcRect, const Rect& clip, double angle,
                                 DoubleRect& bounds, float centerX, float centerY);
    static bool GetStretchedSource(const Rect& srcRect, const Rect& clip, const Rect& destRect, DoubleRect& srcWindow,
                                   Rect& clippedDest);
    static bool GetMirroredStretchedSource(const Rect& srcRect, const Rect& clip, const Rect& destRect,
                                           DoubleRect& srcWindow, Rect& clippedDest);
    void StretchBlitFast(MemoryImage* src, const Rect& clippedDest, const DoubleRect& srcWindow, const Color& color,
                         int drawMode);
    void StretchBlitFiltered(MemoryImage* src, const Rect& clippedDest, const DoubleRect& srcWindow, const Color& color,
                             int drawMode);
    static void BlitMatrix(MemoryImage* src, float x, float y, const Matrix3& matrix, const Rect& clip,
                           const Color& color, int drawMode, const Rect& srcRect, void* destBits, int destPitch,
                           int destFormat, bool linearFilter);
    static void BlitTrianglesToBuffer(MemoryImage* texture, const TexturedVertex* vertices, int triangleCount,
                                      const Rect& clip, const Color& color, int drawMode, void* destBits, int destPitch,
                                      int destFormat, float tx, float ty, bool linearFilter);
    // The names the surface image's stretched, matrix and triangle paths use for the same work.
    static bool ClipStretchedRects(const Rect& srcRect, const Rect& clip, const Rect& destRect, DoubleRect& srcWindow,
                                   Rect& clippedDest)
    {
        return GetStretchedSource(srcRect, clip, destRect, srcWindow, clippedDest);
    }
    static bool ClipStretchedRectsMirrored(const Rect& srcRect, const Rect& clip, const Rect& destRect,
                                           DoubleRect& srcWindow, Rect& clippedDest)
    {
        return GetMirroredStretchedSource(srcRect, clip, destRect, srcWindow, clippedDest);
    }
    void StretchFiltered(Image* src, const Rect& clippedDest, const DoubleRect& srcWindow, const Color& color,
                         int drawMode);
    static void DrawTransformedToBuffer(MemoryImage* src, float x, float y, const Matrix3& matrix, const Rect& clip,
                                        const Color& color, int drawMode, const Rect& srcRect, void* destBits,
                                        int destPitch, int destFormat, bool linearFilter)
    {
        BlitMatrix(src, x, y, matrix, clip, color, drawMode, srcRect, destBits, destPitch, destFormat, linearFilter);
    }
    static void DrawTrianglesToBuffer(MemoryImage* texture, const TexturedVertex* vertices, int triangleCount,
                                      const Rect& clip, const Color& color, int drawMode, void* destBits, int destPitch,
                                      int destFormat, float tx, float ty, bool linearFilter)
    {
        BlitTrianglesToBuffer(texture, vertices, triangleCount, clip, color, drawMode, destBits, destPitch, destFormat,
                              tx, ty, linearFilter);
    }

    // The format code this image's own bits are drawn with by the rasteriser.
    int GetRasterFormat() const;

    // Converts one 32-bit ARGB pixel to the display's premultiplied native form, and back.
    static std::uint32_t ToNative(std::uint32_t argb, const NativeDisplay& display);
    static std::uint32_t FromNative(std::uint32_t native, const NativeDisplay& display);

    // Palette builder: at most 256 colours in order of first appearance. False (and indices and
    // palette partly written) when there are more.
    static bool BuildPalette(const std::uint32_t* pixels, int width, int height, std::uint8_t* indices,
                             std::uint32_t* palette);

protected:
    void FreeBits();
    // Drops the native copy and both run-length tables.
    void FreeDerivedTables();
    void FreePalette();
    const NativeDisplay& AppDisplay() const;
};

// The saturating table of additive drawing: entry i = min(i, 255), 512 entries.
const std::uint8_t* GetAddClampTable();

} // namespace Wren
