/*
 * Recolours a picture pixel by pixel, reading a source buffer and writing a destination buffer of
 * the same size. Both hold packed 32-bit pixels with alpha in the top byte and red, green and blue
 * below it. Each written pixel reads its mirrored source pixel, then gets either colourising or a
 * hue rotation, then brightness, contrast about the whole picture's mean grey, saturation about
 * its own grey and an alpha scale, with clamping to 0..255 along the way. HueMatrix is built once
 * per call, and mean_colour scans the whole source only when contrast is used.
 */
#include "gui/renderers/colour_pass.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "framework/graphics/memory_image.h"
#include "logic/quad_transform.h"

namespace ravel::gloam::gui {

namespace {

using Rgb = std::array<float, 3>;

// The hue shift as a blend between the channel rotations; hue 0 is the identity.
class HueMatrix {
public:
    // Maps a hue in [-2, 2) onto t in (0, 3] and picks one of three blends between neighbouring
    // channel rotations. Every row sums to 1, so a grey pixel stays grey. Hue 0 gives t = 3 and v
    // = 1, which is the identity. Hue 0.5 gives t = 2.25 and v = 0.25, with the first row {0.25,
    // 0, 0.75}.
    explicit HueMatrix(float hue)
    {
        const float l = hue < 0.0f ? hue + 2.0f : hue;
        const float t = 3.0f - 1.5f * l;
        if (t <= 1.0f) {
            const float s = t;
            rows_ = {{{1 - s, s, 0}, {0, 1 - s, s}, {s, 0, 1 - s}}};
        } else if (t <= 2.0f) {
            const float v = t - 1.0f;
            rows_ = {{{0, 1 - v, v}, {v, 0, 1 - v}, {1 - v, v, 0}}};
        } else {
            const float v = t - 2.0f;
            rows_ = {{{v, 0, 1 - v}, {1 - v, v, 0}, {0, 1 - v, v}}};
        }
    }
    // Each output channel is the dot product of its row with the input colour.
    Rgb apply(const Rgb& c) const
    {
        Rgb out;
        for (std::size_t i = 0; i < 3; ++i)
            out[i] = rows_[i][0] * c[0] + rows_[i][1] * c[1] + rows_[i][2] * c[2];
        return out;
    }

private:
    std::array<std::array<float, 3>, 3> rows_{};
};

// 0..255; not-a-number (from a damaged transform) becomes 0.
float clamp255(float v)
{
    // Written as !(v > 0) so that negatives and not-a-number both fall to 0, since any comparison
    // with not-a-number is false.
    if (!(v > 0.0f))
        return 0.0f;
    return v < 255.0f ? v : 255.0f;
}

// Sums in double so that a large picture's totals keep their precision. An empty picture gives
// black instead of a division by zero.
Rgb mean_colour(const std::uint32_t* bits, std::size_t count)
{
    double sum[3] = {0, 0, 0};
    for (std::size_t i = 0; i < count; ++i) {
        sum[0] += (bits[i] >> 16) & 0xffu;
        sum[1] += (bits[i] >> 8) & 0xffu;
        sum[2] += bits[i] & 0xffu;
    }
    if (count == 0)
        return {0, 0, 0};
    return {static_cast<float>(sum[0] / count), static_cast<float>(sum[1] / count), static_cast<float>(sum[2] / count)};
}

} // namespace

void colour_pass(const logic::QuadTransform& t, Wren::MemoryImage& source, Wren::MemoryImage& dest,
                 const ravel::math::Rect& area)
{
    const int w = dest.GetWidth(), h = dest.GetHeight();
    // Mismatched or empty pictures return before any pixel is touched, and the destination is then
    // not marked as changed.
    if (w != source.GetWidth() || h != source.GetHeight() || w <= 0 || h <= 0)
        return;
    const std::uint32_t* src = source.GetBits();
    std::uint32_t* out = dest.GetBits();
    if (src == nullptr || out == nullptr)
        return;

    // The area in destination pixels: mirrored as the picture is, then clipped.
    int x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (!area.empty()) {
        // The area is given in source pixels, so under horizontal mirroring it is flipped across
        // the width. With w = 100 and an area from 10 to 30, columns 70 to 89 are written, and the
        // loop reads source columns 29 down to 10 for them.
        x0 = t.reflection_hor ? w - area.right : area.left;
        x1 = t.reflection_hor ? w - area.left : area.right;
        y0 = t.reflection_ver ? h - area.bottom : area.top;
        y1 = t.reflection_ver ? h - area.top : area.bottom;
        x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w), y1 = std::min(y1, h);
    }

    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // The contrast pivot is the mean of the whole source, not of the area, so a partial pass
    // matches a full one. The scan is skipped when contrast is 0.
    const Rgb mean = t.contrast != 0.0f ? mean_colour(src, count) : Rgb{0, 0, 0};
    const float mean_level = (mean[0] + mean[1] + mean[2]) / 3.0f;
    const HueMatrix hue(t.colors_shift);
    const Rgb tint{static_cast<float>(t.colouring_color[0]), static_cast<float>(t.colouring_color[1]),
                   static_cast<float>(t.colouring_color[2])};

    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            // Destination pixel (x, y) shows the mirrored source pixel: w - 1 - x maps the last
            // column to the first.
            const int sx = t.reflection_hor ? w - 1 - x : x;
            const int sy = t.reflection_ver ? h - 1 - y : y;
            const std::uint32_t p = src[static_cast<std::size_t>(sy) * w + sx];
            float a = static_cast<float>(p >> 24);
            Rgb c{static_cast<float>((p >> 16) & 0xffu), static_cast<float>((p >> 8) & 0xffu),
                  static_cast<float>(p & 0xffu)};

            // Colourising replaces the hue with the tint. Dark levels scale the tint towards black
            // and bright levels blend it towards white. Level 191.25 gives k = 0.5, so each
            // channel becomes half the tint plus 127.5.
            if (t.colouring) {
                const float level = (c[0] + c[1] + c[2]) / 3.0f;
                for (std::size_t i = 0; i < 3; ++i) {
                    if (level < 127.5f)
                        c[i] = tint[i] * (level / 127.5f);
                    else {
                        const float k = (level - 127.5f) / 127.5f;
                        c[i] = tint[i] * (1.0f - k) + 255.0f * k;
                    }
                }
            } else {
                c = hue.apply(c);
            }
            // Brightness adds a fraction of full scale. Only the top is capped here; the
            // saturation step below clamps every channel into 0..255.
            for (float& v : c)
                v = std::min(255.0f, v + t.brightness * 255.0f);
            // Contrast pushes each channel away from the mean grey by contrast times its distance
            // from that grey.
            if (t.contrast != 0.0f)
                for (float& v : c)
                    v = clamp255(v + t.contrast * (v - mean_level));
            // Saturation scales each channel's distance from the pixel's own grey by saturation +
            // 1. A saturation of -1 turns the pixel grey and 0 leaves it as it is.
            const float level = (c[0] + c[1] + c[2]) / 3.0f;
            for (float& v : c)
                v = clamp255(level + (v - level) * (t.saturation + 1.0f));
            // Alpha is scaled, not offset, so fully transparent pixels stay transparent.
            a = clamp255(a * (t.alpha + 1.0f));

            // Every channel and the alpha are already clamped to 0..255, so the truncating casts
            // fit in their bytes.
            out[static_cast<std::size_t>(y) * w + x] =
                (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(c[0]) << 16) |
                (static_cast<std::uint32_t>(c[1]) << 8) | static_cast<std::uint32_t>(c[2]);
        }
    dest.MarkBitsChanged();
}

} // namespace ravel::gloam::gui
