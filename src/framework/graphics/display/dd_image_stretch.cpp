// The stretched draws of the display image. A filtered stretch onto an opaque
// surface resamples into a temporary image that the surface blit then draws; a
// fast stretch copies surface to surface when no pixel needs blending, and
// otherwise runs the nearest-sample loops: 16.16 steps through the source's
// premultiplied native pixels, written straight into the locked surface.
#include <cstring>
#include <type_traits>

#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/display/surface_target.h"

namespace Wren {

namespace pd = platform::display;

namespace {

// The five inner loops of the nearest-sample stretch. StretchNearest picks one from the draw mode
// and from whether the colour equals white. Normal and additive drawing each have a white form and
// a coloured form, while Multiply ignores the colour entirely.
enum class StretchKind { NormalWhite, NormalColored, AddWhite, AddColored, Multiply };

// Holds all the inputs of one nearest-sample stretch. StretchNearest fills it and StretchRows only
// reads it.
struct StretchJob {
    const std::uint32_t* native = nullptr;
    // When set, each sample is native[indices[...]], so native is then read as the palette's
    // native words rather than one word per pixel.
    const std::uint8_t* indices = nullptr; // palettised source
    int sourceWidth = 0;
    Rect dest; // clipped, inside the surface
    // These are 16.16 fixed-point source positions and steps, where the pixel index is the value
    // shifted right by 16. u0 is the first written pixel's source column and restarts on every
    // row; v is the current source row and grows by dv after each destination row.
    std::int32_t u0 = 0, v = 0, du = 0, dv = 0;
    std::uint32_t alpha = 255;         // the colour's alpha
    // For a colour channel of 255 with alpha 128 the factor is 255 * 128 / 255 = 128, which halves
    // the source channel.
    std::uint32_t factor[3] = {};      // colour channel x alpha / 255, blue, green, red
    // Each table is indexed by the sum of a destination channel and a (possibly scaled) source
    // channel, so an index can reach twice the channel's largest value. The entry is the clamped
    // result in channel units.
    const std::int32_t* table[3] = {}; // saturation tables
    // Mirroring writes each row leftwards from the clipped rectangle's last column, while the
    // source column still advances as unmirrored.
    bool mirrored = false;
};

// Reads one 16- or 32-bit pixel through memcpy, so the surface pointer needs no alignment for the
// integer type.
template <int Depth>
std::uint32_t Load(const std::uint8_t* p)
{
    if constexpr (Depth == 16) {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    } else {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

template <int Depth>
void Store(std::uint8_t* p, std::uint32_t value)
{
    if constexpr (Depth == 16) {
        const std::uint16_t v = static_cast<std::uint16_t>(value);
        std::memcpy(p, &v, 2);
    } else {
        std::memcpy(p, &value, 4);
    }
}

// There is one instantiation per depth, kind and palette use, so every mode test is resolved at
// compile time. Each kind uses continue on the pixels it leaves unchanged, which also skips the
// shared Store at the loop's end.
template <int Depth, StretchKind Kind, bool Palettised>
void StretchRows(const SurfaceTarget& t, const StretchJob& j)
{
    constexpr int kBytes = Depth / 8;
    const std::uint32_t mb = t.mask[0], mg = t.mask[1], mr = t.mask[2];
    const int sb = t.shift[0], sg = t.shift[1], sr = t.shift[2];
    const std::uint32_t fb = j.factor[0], fg = j.factor[1], fr = j.factor[2];
    const std::int32_t *tb = j.table[0], *tg = j.table[1], *tr = j.table[2];
    const int step = j.mirrored ? -kBytes : kBytes;
    const int firstColumn = j.mirrored ? j.dest.mX + j.dest.mWidth - 1 : j.dest.mX;
    std::int32_t v = j.v;
    for (int row = 0; row < j.dest.mHeight; ++row, v += j.dv) {
        // v >> 16 picks the source row, so v = 0x28000 (2.5) reads row 2. The product is formed in
        // size_t so that row times width stays in range.
        const std::size_t sourceRow = static_cast<std::size_t>(v >> 16) * static_cast<std::size_t>(j.sourceWidth);
        const std::uint32_t* nativeRow = Palettised ? nullptr : j.native + sourceRow;
        const std::uint8_t* indexRow = Palettised ? j.indices + sourceRow : nullptr;
        std::uint8_t* p = t.Row(j.dest.mY + row) + static_cast<std::ptrdiff_t>(firstColumn) * kBytes;
        std::int32_t u = j.u0;
        for (int i = 0; i < j.dest.mWidth; ++i, p += step, u += j.du) {
            // Nothing tests u >> 16 or v >> 16 against the source; the WindowInsideSource check in
            // StretchNearest is what keeps every sample inside it.
            const std::uint32_t s = Palettised ? j.native[indexRow[u >> 16]] : nativeRow[u >> 16];
            std::uint32_t d;
            if constexpr (Kind == StretchKind::NormalWhite) {
                const std::uint32_t a = s >> 24;
                if (a == 0)
                    continue;
                if (a == 255) {
                    // The destination keeps 1/256 of channels of at most 8 bits: nothing.
                    Store<Depth>(p, s);
                    continue;
                }
                // The source is premultiplied, so the result is the destination times (256 - a) /
                // 256 plus the source. At a = 128 a 32-bit red of 200 keeps 200 * 128 >> 8 = 100
                // before the source is added. Masking after each shift drops the bits moved below
                // the channel.
                const std::uint32_t inv = 256 - a;
                d = Load<Depth>(p);
                d = (((d & mr) * inv >> 8) & mr) + (((d & mg) * inv >> 8) & mg) + (((d & mb) * inv >> 8) & mb) + s;
            } else if constexpr (Kind == StretchKind::NormalColored) {
                // The source alpha is scaled by the colour's alpha, e.g. 200 * 128 / 255 = 100.
                // Each source channel is weighted by its factor and the destination by 256 - a,
                // then the two are summed and shifted down by 8.
                const std::uint32_t a = (s >> 24) * j.alpha / 255;
                if (a == 0)
                    continue;
                const std::uint32_t inv = 256 - a;
                d = Load<Depth>(p);
                d = ((((s & mr) * fr + (d & mr) * inv) >> 8) & mr) + ((((s & mg) * fg + (d & mg) * inv) >> 8) & mg) +
                    ((((s & mb) * fb + (d & mb) * inv) >> 8) & mb);
            } else if constexpr (Kind == StretchKind::AddWhite) {
                // An all-zero source word adds nothing. Each channel sum, shifted down to channel
                // units, looks up its saturated value, which is shifted back and ORed in.
                if (s == 0)
                    continue;
                d = Load<Depth>(p);
                d = static_cast<std::uint32_t>(tr[((d & mr) + (s & mr)) >> sr]) << sr |
                    static_cast<std::uint32_t>(tg[((d & mg) + (s & mg)) >> sg]) << sg |
                    static_cast<std::uint32_t>(tb[((d & mb) + (s & mb)) >> sb]) << sb;
            } else if constexpr (Kind == StretchKind::AddColored) {
                if (s == 0)
                    continue;
                d = Load<Depth>(p);
                // The source channel is first scaled by factor / 256 in channel units and then
                // added to the destination channel before the saturation lookup.
                d = static_cast<std::uint32_t>(tr[((((s & mr) >> sr) * fr) >> 8) + ((d & mr) >> sr)]) << sr |
                    static_cast<std::uint32_t>(tg[((((s & mg) >> sg) * fg) >> 8) + ((d & mg) >> sg)]) << sg |
                    static_cast<std::uint32_t>(tb[((((s & mb) >> sb) * fb) >> 8) + ((d & mb) >> sb)]) << sb;
            } else {
                // As the multiply blit: black (and transparent) source pixels keep the destination.
                if ((s & 0xFFFFFFu) == 0)
                    continue;
                // Each channel is the product of the two channels divided by 2 to the channel's
                // bit count. For 5 bits, 31 * 16 >> 5 = 15, so a full source channel keeps almost
                // all of the destination.
                d = Load<Depth>(p);
                d = ((((d & mr) >> sr) * ((s & mr) >> sr)) >> t.bits[2]) << sr |
                    ((((d & mg) >> sg) * ((s & mg) >> sg)) >> t.bits[1]) << sg |
                    ((((d & mb) >> sb) * ((s & mb) >> sb)) >> t.bits[0]) << sb;
            }
            Store<Depth>(p, d);
        }
    }
}

// Turns the runtime kind into a template argument, so the per-pixel loops carry no mode test; the
// switch names all five kinds.
template <int Depth, bool Palettised>
void StretchRowsOfKind(const SurfaceTarget& t, const StretchJob& j, StretchKind kind)
{
    switch (kind) {
    case StretchKind::NormalWhite: return StretchRows<Depth, StretchKind::NormalWhite, Palettised>(t, j);
    case StretchKind::NormalColored: return StretchRows<Depth, StretchKind::NormalColored, Palettised>(t, j);
    case StretchKind::AddWhite: return StretchRows<Depth, StretchKind::AddWhite, Palettised>(t, j);
    case StretchKind::AddColored: return StretchRows<Depth, StretchKind::AddColored, Palettised>(t, j);
    case StretchKind::Multiply: return StretchRows<Depth, StretchKind::Multiply, Palettised>(t, j);
    }
}

// Whether every position the loops step through lies inside the source image.
bool WindowInsideSource(const DoubleRect& w, const MemoryImage& source)
{
    // The 32768 bound keeps the window's far edge times 65536 below 2 to the 31, the range of the
    // int32 16.16 positions; 32768 * 65536 itself would already overflow.
    return w.mX >= 0 && w.mY >= 0 && w.mX + w.mWidth <= source.mWidth && w.mY + w.mHeight <= source.mHeight &&
           w.mX + w.mWidth < 32768.0 && w.mY + w.mHeight < 32768.0;
}

} // namespace

// Returns true only for the display's screen image while 3D is in use and its device reports
// ready. The stretched blits then go to the renderer instead of the surface.
bool DDImage::IsScreen3D() const
{
    return mDisplay != nullptr && mDisplay->mUse3D && mDisplay->mD3D->IsReady() && this == mDisplay->GetScreenImage();
}

// The 16.16 steps of the nearest-sample loops.
struct NearestSteps {
    std::int32_t u0, v, du, dv;
    // Each step is the window size divided by the destination size, in 16.16. A window 50 wide
    // stretched over 100 pixels gives du = 50 * 65536 / 100 = 32768, half a source pixel per
    // destination pixel. The conversions truncate toward zero.
    NearestSteps(const DoubleRect& window, const Rect& clipped)
        : u0(static_cast<std::int32_t>(window.mX * 65536.0)), v(static_cast<std::int32_t>(window.mY * 65536.0)),
          du(static_cast<std::int32_t>(window.mWidth * 65536.0 / clipped.mWidth)),
          dv(static_cast<std::int32_t>(window.mHeight * 65536.0 / clipped.mHeight))
    {}
};

void DDImage::StretchNearest(MemoryImage* source, const Rect& clipped, const DoubleRect& window, const Color& color,
                             int drawMode, bool mirrored)
{
    source->UpdateTransparencyFlags();
    if (!WindowInsideSource(window, *source))
        return; // the loops do not test positions: a window reaching past the source draws nothing
    // An image that does not draw on its surface gets the same samples through a temporary image
    // and the memory blit.
    if (!DrawsOnSurface()) {
        StretchIntoBits(source, clipped, window, color, drawMode, mirrored);
        return;
    }
    const std::uint32_t* native = source->GetPremultipliedNativeData(mDisplay);
    PrepareSurfaceDraw();
    if (!LockSurface())
        return;
    const SurfaceTarget t = MakeSurfaceTarget(*this);
    const NearestSteps steps(window, clipped);
    StretchJob j;
    j.native = native;
    // Palette indices are taken only when the source has a palette, and their presence selects the
    // palettised loops below.
    j.indices = source->mPalette != nullptr ? source->mPaletteIndices.get() : nullptr;
    j.sourceWidth = source->mWidth;
    j.dest = clipped;
    j.u0 = steps.u0;
    j.v = steps.v;
    j.du = steps.du;
    j.dv = steps.dv;
    j.alpha = static_cast<std::uint32_t>(color.mAlpha);
    for (int c = 0; c < 3; ++c) {
        j.factor[c] = ColorChannel(color, c) * j.alpha / 255;
        j.table[c] = t.table[c]->data();
    }
    j.mirrored = mirrored;
    const bool white = color == Color::White;
    StretchKind kind;
    // Any draw mode other than normal and multiply is drawn additively.
    if (drawMode == DRAWMODE_NORMAL)
        kind = white ? StretchKind::NormalWhite : StretchKind::NormalColored;
    else if (drawMode == DRAWMODE_MULTIPLY)
        kind = StretchKind::Multiply;
    else
        kind = white ? StretchKind::AddWhite : StretchKind::AddColored;
    const bool palettised = j.indices != nullptr;
    // At depths other than 16 and 32 nothing is written, yet the surface is still unlocked and the
    // draw finished.
    if (t.depth == 16)
        palettised ? StretchRowsOfKind<16, true>(t, j, kind) : StretchRowsOfKind<16, false>(t, j, kind);
    else if (t.depth == 32)
        palettised ? StretchRowsOfKind<32, true>(t, j, kind) : StretchRowsOfKind<32, false>(t, j, kind);
    UnlockSurface();
    FinishSurfaceDraw(true);
}

// An image whose pixels keep their alpha: the same samples, taken from the source's bits into a
// temporary image that the memory image's blit draws with the colour and draw mode.
void DDImage::StretchIntoBits(MemoryImage* source, const Rect& clipped, const DoubleRect& window, const Color& color,
                              int drawMode, bool mirrored)
{
    // Without bits there is nothing to sample, so nothing is drawn.
    const std::uint32_t* bits = source->GetBits();
    if (bits == nullptr)
        return;
    const NearestSteps steps(window, clipped);
    MemoryImage samples(mApp);
    samples.Create(clipped.mWidth, clipped.mHeight);
    std::uint32_t* out = samples.GetBits();
    std::int32_t v = steps.v;
    for (int row = 0; row < clipped.mHeight; ++row, v += steps.dv) {
        // Rows and columns are sampled as in StretchRows with the same 16.16 steps; mirroring only
        // reverses where each sample is stored.
        const std::uint32_t* sourceRow = bits + static_cast<std::size_t>(v >> 16) * source->mWidth;
        std::uint32_t* outRow = out + static_cast<std::size_t>(row) * clipped.mWidth;
        std::int32_t u = steps.u0;
        for (int i = 0; i < clipped.mWidth; ++i, u += steps.du)
            outRow[mirrored ? clipped.mWidth - 1 - i : i] = sourceRow[u >> 16];
    }
    samples.MarkBitsChanged();
    // The colour and draw mode are applied here by the blit, which draws the temporary image's
    // corner at the clipped rectangle's corner.
    MemoryImage::Blit(&samples, clipped.mX, clipped.mY, Rect(0, 0, clipped.mWidth, clipped.mHeight), color, drawMode);
}

// Picks one of four paths: the 3D renderer for the screen image, a filtered resample, a
// surface-to-surface copy, or the nearest-sample loops. Every path except the renderer runs after
// clipping to this image.
void DDImage::BlitStretched(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                            int drawMode, bool fastStretch)
{
    if (src != nullptr)
        src->mDrawnOnce = true;
    auto* surfaceSource = dynamic_cast<DDImage*>(src);
    auto* source = dynamic_cast<MemoryImage*>(src);
    UpdateTransparencyFlags();
    if (IsScreen3D()) {
        Renderer().BlitStretched(source, destRect, srcRect, clip, color, drawMode, fastStretch, false);
        return;
    }
    // Never outside this image, whatever clip the caller passes.
    const Rect inside = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    DoubleRect window;
    Rect clipped;
    // ClipStretchedRects yields the source window in doubles and the clipped destination; a failed
    // or empty clip draws nothing.
    if (!ClipStretchedRects(srcRect, inside, destRect, window, clipped) || clipped.IsEmpty())
        return;

    if (!fastStretch) {
        if (!DrawsOnSurface()) {
            MemoryImage::BlitStretched(src, destRect, srcRect, inside, color, drawMode, false);
            return;
        }
        // Resampled into a temporary image, which the blit then draws with the colour and mode.
        MemoryImage resampled(mApp);
        resampled.Create(clipped.mWidth, clipped.mHeight);
        const Rect whole(0, 0, clipped.mWidth, clipped.mHeight);
        resampled.StretchFiltered(src, whole, window, color, drawMode);
        Blit(&resampled, clipped.mX, clipped.mY, whole, color, drawMode);
        return;
    }

    if (surfaceSource != nullptr && surfaceSource != this && color == Color::White && drawMode == DRAWMODE_NORMAL &&
        DrawsOnSurface()) {
        surfaceSource->UpdateTransparencyFlags();
        // The copy is taken only when the source reports no alpha and the window lies inside it;
        // mHasTrans then asks the blit to key out transparent pixels.
        if (!surfaceSource->mHasAlpha && WindowInsideSource(window, *surfaceSource)) {
            surfaceSource->PrepareSurfaceDraw();
            PrepareSurfaceDraw();
            // Nothing to blend: a surface-to-surface copy, keyed when the source has transparent pixels.
            Surface* from = surfaceSource->GetOrCreateSurface();
            Surface* to = GetOrCreateSurface();
            // The window is truncated to whole pixels: x 2.7 with width 10 gives left 2 and width
            // int(12.7) - 2 = 10.
            const int left = static_cast<int>(window.mX), top = static_cast<int>(window.mY);
            const pd::Rect fromRect{left, top, static_cast<int>(window.mX + window.mWidth) - left,
                                    static_cast<int>(window.mY + window.mHeight) - top};
            // A missing surface or a failed blit falls through to the nearest-sample loops below.
            if (from != nullptr && to != nullptr &&
                pd::blit(to, pd::Rect{clipped.mX, clipped.mY, clipped.mWidth, clipped.mHeight}, from, fromRect,
                         surfaceSource->mHasTrans)) {
                FinishSurfaceDraw(true);
                return;
            }
        }
    }
    // A source that is not a memory image is never drawn on this path.
    if (source != nullptr)
        StretchNearest(source, clipped, window, color, drawMode, false);
}

// Unlike BlitStretched, this has no filtered or surface-copy path. fastStretch reaches only the
// renderer, and every other draw goes through the nearest-sample loops with mirroring.
void DDImage::BlitStretchedMirrored(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                    const Color& color, int drawMode, bool fastStretch)
{
    if (src != nullptr)
        src->mDrawnOnce = true;
    auto* source = dynamic_cast<MemoryImage*>(src);
    UpdateTransparencyFlags();
    if (IsScreen3D()) {
        Renderer().BlitStretched(source, destRect, srcRect, clip, color, drawMode, fastStretch, true);
        return;
    }
    const Rect inside = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    DoubleRect window;
    Rect clipped;
    if (source == nullptr || !ClipStretchedRectsMirrored(srcRect, inside, destRect, window, clipped) ||
        clipped.IsEmpty())
        return;
    StretchNearest(source, clipped, window, color, drawMode, true);
}

} // namespace Wren
