// The rotated draw of the display image on its locked surface: every
// destination row is mapped back into the source in 16.16 fixed point, cut in
// advance (by division) to the columns whose 2 x 2 filter footprint lies in the
// source rectangle, and filtered with alpha-weighted bilinear weights. One loop
// per screen layout, colour case, draw mode and source kind, chosen once.
#include <cmath>
#include <cstring>

#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/display/surface_target.h"

namespace Wren {

namespace {

enum class RotateForm { F565, F555, Generic, Ordered32, Colored, Additive, Multiply };

struct RotateJob {
    const std::uint32_t* bits = nullptr;    // texel base of a 32-bit source
    const std::uint8_t* indices = nullptr;  // texel base of a palettised source
    const std::uint32_t* palette = nullptr; // its colours
    int sourceWidth = 0;
    std::uint32_t alpha = 255;    // the colour's alpha (coloured form)
    std::uint32_t color[3] = {};  // blue, green, red of the colour (coloured form)
    std::uint32_t factor[3] = {}; // channel x alpha / 255 (additive form)
};

// The filtered footprint: coverage-weighted channel sums and the destination's remaining weight.
struct Footprint {
    std::uint32_t sum[3]; // blue, green, red
    std::uint32_t inv;
};

template <bool Palettised>
std::uint32_t Texel(const RotateJob& j, std::size_t i)
{
    if constexpr (Palettised)
        return j.palette[j.indices[i]];
    else
        return j.bits[i];
}

template <bool Palettised, bool Scaled>
Footprint Filter(const RotateJob& j, std::int32_t uk, std::int32_t vk)
{
    const std::size_t i = static_cast<std::size_t>(vk >> 16) * static_cast<std::size_t>(j.sourceWidth) +
                          static_cast<std::size_t>(uk >> 16);
    const std::uint32_t texel[4] = {Texel<Palettised>(j, i), Texel<Palettised>(j, i + 1),
                                    Texel<Palettised>(j, i + j.sourceWidth),
                                    Texel<Palettised>(j, i + j.sourceWidth + 1)};
    const std::uint32_t fu = (static_cast<std::uint32_t>(uk) & 0xFFFEu) + 1;
    const std::uint32_t fv = (static_cast<std::uint32_t>(vk) & 0xFFFEu) + 1;
    const std::uint32_t weight[4] = {((65536 - fu) * (65536 - fv)) >> 16, (fu * (65536 - fv)) >> 16,
                                     ((65536 - fu) * fv) >> 16, (fu * fv) >> 16};
    // Red and blue are summed in one word: each product stays below 65536, and so do the sums.
    std::uint32_t redBlue = 0, green = 0, total = 0;
    for (int k = 0; k < 4; ++k) {
        std::uint32_t a = (weight[k] * (texel[k] >> 24)) >> 16;
        if constexpr (Scaled)
            a = (a * j.alpha) >> 8;
        redBlue += (texel[k] & 0x00FF00FFu) * a;
        green += ((texel[k] >> 8) & 0xFF) * a;
        total += a;
    }
    return Footprint{{redBlue & 0xFFFF, green, redBlue >> 16}, 256 - total};
}

template <RotateForm Form>
std::uint32_t Combine(const SurfaceTarget& t, const RotateJob& j, const Footprint& f, std::uint32_t d)
{
    if constexpr (Form == RotateForm::F565 || Form == RotateForm::F555) {
        constexpr bool k565 = Form == RotateForm::F565;
        constexpr std::uint32_t spreadMask = k565 ? 0x07E0F81Fu : 0x03E07C1Fu;
        std::uint32_t w = ((((d | d << 16) & spreadMask) * (f.inv >> 3)) >> 5) & spreadMask;
        if constexpr (k565)
            w += (f.sum[2] >> 11) << 11 | (f.sum[1] >> 10) << 21 | (f.sum[0] >> 11);
        else
            w += (f.sum[2] >> 11) << 10 | (f.sum[1] >> 11) << 21 | (f.sum[0] >> 11);
        return (w | w >> 16) & (k565 ? 0xFFFFu : 0x7FFFu);
    } else if constexpr (Form == RotateForm::Ordered32) {
        const std::uint32_t rb = (((d & 0x00FF00FFu) * f.inv) >> 8) & 0x00FF00FFu;
        const std::uint32_t g = (((d & 0x0000FF00u) * f.inv) >> 8) & 0x0000FF00u;
        return (rb | g) + ((f.sum[2] >> 8) << 16 | (f.sum[1] >> 8) << 8 | (f.sum[0] >> 8));
    } else if constexpr (Form == RotateForm::Generic) {
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c)
            out |= ((f.sum[c] >> (16 - t.bits[c])) << t.shift[c]) + ((((d & t.mask[c]) * f.inv) >> 8) & t.mask[c]);
        return out;
    } else if constexpr (Form == RotateForm::Colored) {
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            // Blue drops the low 8 bits of its sum before the multiplication.
            const std::uint32_t field = c == 0 ? (((f.sum[0] >> 8) * (j.color[0] + 1)) >> (16 - t.bits[0]))
                                               : ((f.sum[c] * (j.color[c] + 1)) >> (24 - t.bits[c]));
            out |= (field << t.shift[c]) + ((((d & t.mask[c]) * f.inv) >> 8) & t.mask[c]);
        }
        return out;
    } else if constexpr (Form == RotateForm::Additive) {
        // Red scales its shifted sum, green and blue their whole sums.
        const std::uint32_t index[3] = {
            ((f.sum[0] * j.factor[0]) >> (24 - t.bits[0])) + ((d & t.mask[0]) >> t.shift[0]),
            ((f.sum[1] * j.factor[1]) >> (24 - t.bits[1])) + ((d & t.mask[1]) >> t.shift[1]),
            (((f.sum[2] >> (16 - t.bits[2])) * j.factor[2]) >> 8) + ((d & t.mask[2]) >> t.shift[2])};
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c)
            out |= t.Saturate(c, index[c]) << t.shift[c];
        return out;
    } else {
        // Multiply by the filtered source laid over white: uncovered parts keep the destination.
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t max = (1u << t.bits[c]) - 1;
            const std::uint32_t factor = (f.sum[c] >> (16 - t.bits[c])) + ((max * f.inv) >> 8);
            out |= ((((d & t.mask[c]) >> t.shift[c]) * factor) >> t.bits[c]) << t.shift[c];
        }
        return out;
    }
}

// The rows of the destination rectangle and the placement that maps them into the source.
struct RotateRows {
    DoubleRect bounds;
    double cos = 1, sin = 0;
    std::int32_t cosStep = 65536, sinStep = 0;
    double x = 0, y = 0, centerX = 0, centerY = 0;
    std::int32_t width = 0, height = 0; // source rectangle
};

// Cuts [start, end] to the columns whose footprint stays inside the source along one axis;
// false when the row has none. The lower margin of a falling position differs between the axes.
bool CutSpan(std::int64_t pos, std::int64_t step, std::int64_t size, bool vertical, std::int64_t& start,
             std::int64_t& end)
{
    const std::int64_t whole = size << 16;
    if (step < 0) {
        if ((pos >> 16) < 0)
            return false;
        start = std::max(start, (whole - pos - 0x27FFF) / step);
        end = std::min(end, vertical ? -(pos / step) : (0x7FFF - pos) / step);
    } else if (step > 0) {
        if ((pos >> 16) >= size - 1)
            return false;
        start = std::max(start, (0x10000 - pos) / step);
        end = std::min(end, (whole - pos - 0x17FFF) / step);
    } else if (pos < 0 || pos >= whole - 0x10000) {
        return false;
    }
    return true;
}

template <int Depth, RotateForm Form, bool Palettised>
void RotateLoop(const SurfaceTarget& t, const RotateJob& j, const RotateRows& r)
{
    constexpr bool scaled = Form == RotateForm::Colored;
    const int x0 = static_cast<int>(r.bounds.mX);
    const int y0 = static_cast<int>(r.bounds.mY);
    const std::int64_t last = static_cast<std::int64_t>(r.bounds.mWidth - 1.0);
    const double dx0 = x0 - r.centerX - r.x;
    const double c0 = r.cos * dx0;
    const double s0 = r.sin * dx0;
    for (int i = 0; i < r.bounds.mHeight; ++i) {
        const int row = y0 + i;
        const double dy = row - r.centerY - r.y;
        const double uf = (c0 - r.sin * dy + r.centerX) * 65536.0;
        const double vf = (r.cos * dy + r.centerY + s0) * 65536.0;
        if (!(std::fabs(uf) < 2147483647.0 && std::fabs(vf) < 2147483647.0))
            continue; // beyond 16.16: no footprint of this row lies in the source
        const std::int32_t u = static_cast<std::int32_t>(uf);
        const std::int32_t v = static_cast<std::int32_t>(vf);
        std::int64_t start = 0, end = last;
        if (!CutSpan(u, r.cosStep, r.width, false, start, end) || !CutSpan(v, r.sinStep, r.height, true, start, end) ||
            start > end)
            continue;
        // The cut is exact for the Part's limits; positions past them still never leave the source.
        auto inside = [&](std::int64_t k) {
            const std::int64_t uk = u + k * r.cosStep, vk = v + k * r.sinStep;
            return uk >= 0 && vk >= 0 && (uk >> 16) < r.width - 1 && (vk >> 16) < r.height - 1;
        };
        if (!inside(start) || !inside(end))
            continue;
        std::uint8_t* p = t.Row(row) + static_cast<std::ptrdiff_t>(x0 + start) * (Depth / 8);
        std::int32_t uk = u + static_cast<std::int32_t>(start) * r.cosStep;
        std::int32_t vk = v + static_cast<std::int32_t>(start) * r.sinStep;
        for (std::int64_t k = start; k <= end; ++k, p += Depth / 8, uk += r.cosStep, vk += r.sinStep) {
            const Footprint f = Filter<Palettised, scaled>(j, uk, vk);
            std::uint32_t d;
            if constexpr (Depth == 16) {
                std::uint16_t w;
                std::memcpy(&w, p, 2);
                d = w;
                const std::uint16_t out = static_cast<std::uint16_t>(Combine<Form>(t, j, f, d));
                std::memcpy(p, &out, 2);
            } else {
                std::memcpy(&d, p, 4);
                const std::uint32_t out = Combine<Form>(t, j, f, d);
                std::memcpy(p, &out, 4);
            }
        }
    }
}

template <int Depth, bool Palettised>
void RotateWithForm(const SurfaceTarget& t, const RotateJob& j, const RotateRows& r, RotateForm form)
{
    switch (form) {
    case RotateForm::F565: return RotateLoop<Depth, RotateForm::F565, Palettised>(t, j, r);
    case RotateForm::F555: return RotateLoop<Depth, RotateForm::F555, Palettised>(t, j, r);
    case RotateForm::Generic: return RotateLoop<Depth, RotateForm::Generic, Palettised>(t, j, r);
    case RotateForm::Ordered32: return RotateLoop<Depth, RotateForm::Ordered32, Palettised>(t, j, r);
    case RotateForm::Colored: return RotateLoop<Depth, RotateForm::Colored, Palettised>(t, j, r);
    case RotateForm::Additive: return RotateLoop<Depth, RotateForm::Additive, Palettised>(t, j, r);
    case RotateForm::Multiply: return RotateLoop<Depth, RotateForm::Multiply, Palettised>(t, j, r);
    }
}

RotateForm ChooseForm(const SurfaceTarget& t, const Color& color, int drawMode)
{
    if (drawMode == DRAWMODE_MULTIPLY)
        return RotateForm::Multiply;
    if (drawMode != DRAWMODE_NORMAL)
        return RotateForm::Additive;
    if (!(color == Color::White))
        return RotateForm::Colored;
    if (!gRGBOrderedSurface)
        return RotateForm::Generic;
    if (t.depth == 32)
        return RotateForm::Ordered32;
    return t.mask[1] == 0x07E0 ? RotateForm::F565 : t.mask[1] == 0x03E0 ? RotateForm::F555 : RotateForm::Generic;
}

} // namespace

void DDImage::BlitRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode, double angle, float centerX, float centerY)
{
    if (src != nullptr)
        src->mDrawnOnce = true;
    if (IsScreen3D()) {
        Renderer().BlitRotated(dynamic_cast<MemoryImage*>(src), x, y, clip, color, drawMode, angle, centerX, centerY,
                               srcRect);
        return;
    }
    if (mInVideoMemory)
        return;
    UpdateTransparencyFlags();
    // Never outside this image, whatever clip the caller passes.
    const Rect inside = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    if (!DrawsOnSurface()) {
        MemoryImage::BlitRotated(src, x, y, srcRect, inside, color, drawMode, angle, centerX, centerY);
        return;
    }
    RotateRows rows;
    if (!GetRotatedBounds(x, y, srcRect, inside, angle, rows.bounds, centerX, centerY))
        return;
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr)
        return;
    // The filter reads whole footprints of the source rectangle, which must lie in the image.
    if (srcRect.mX < 0 || srcRect.mY < 0 || srcRect.mWidth > source->mWidth - srcRect.mX ||
        srcRect.mHeight > source->mHeight - srcRect.mY || srcRect.mWidth >= 32768 || srcRect.mHeight >= 32768)
        return;
    source->UpdateTransparencyFlags();
    RotateJob j;
    j.sourceWidth = source->mWidth;
    const std::size_t origin = static_cast<std::size_t>(srcRect.mY) * source->mWidth + srcRect.mX;
    if (source->mPalette != nullptr && source->mPaletteIndices != nullptr) {
        j.indices = source->mPaletteIndices.get() + origin;
        j.palette = source->mPalette.get();
    } else {
        const std::uint32_t* bits = source->GetBits();
        if (bits == nullptr)
            return; // a source that cannot be read draws nothing
        j.bits = bits + origin;
    }
    rows.cos = std::cos(angle);
    rows.sin = std::sin(angle);
    rows.cosStep = static_cast<std::int32_t>(rows.cos * 65536.0);
    rows.sinStep = static_cast<std::int32_t>(rows.sin * 65536.0);
    rows.x = x;
    rows.y = y;
    rows.centerX = centerX;
    rows.centerY = centerY;
    rows.width = srcRect.mWidth;
    rows.height = srcRect.mHeight;
    j.alpha = static_cast<std::uint32_t>(color.mAlpha);
    for (int c = 0; c < 3; ++c) {
        j.color[c] = ColorChannel(color, c);
        j.factor[c] = static_cast<std::uint32_t>(static_cast<double>(j.color[c]) * j.alpha / 255);
    }

    PrepareSurfaceDraw();
    if (!LockSurface())
        return;
    const SurfaceTarget t = MakeSurfaceTarget(*this);
    const RotateForm form = ChooseForm(t, color, drawMode);
    const bool palettised = j.indices != nullptr;
    if (t.depth == 16)
        palettised ? RotateWithForm<16, true>(t, j, rows, form) : RotateWithForm<16, false>(t, j, rows, form);
    else if (t.depth == 32)
        palettised ? RotateWithForm<32, true>(t, j, rows, form) : RotateWithForm<32, false>(t, j, rows, form);
    UnlockSurface();
    FinishSurfaceDraw(true);
}

} // namespace Wren
