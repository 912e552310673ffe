/*
 * Cuts a 32-bit frame image into nine owned pieces and draws them back over a box of any size,
 * with the corners fixed and the edges and centre stretched. It also mirrors or copies whole
 * images by working on their pixel arrays directly. The cutting and drawing sides are tied only by
 * the Borders both receive and by the Piece order that indexes the array.
 */
#include "wren/tooltip_drawing.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/graphics/graphics.h"
#include "framework/graphics/rect.h"

namespace ravel::wren {

namespace {

std::unique_ptr<Wren::MemoryImage> cut(Wren::MemoryImage& source, int x, int y, int w, int h)
{
    // A rectangle that is empty or sticks out of the source gives no piece, so oversized borders
    // turn into missing pieces rather than reads past the pixels.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > source.mWidth || y + h > source.mHeight)
        return nullptr;
    const std::uint32_t* bits = source.GetBits();
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int row = 0; row < h; ++row) {
        // Rows lie mWidth pixels apart in the source, so each row of the piece starts at (y + row)
        // * mWidth + x and is copied w pixels long.
        const std::uint32_t* from = bits + static_cast<std::size_t>(y + row) * source.mWidth + x;
        std::copy(from, from + w, rows.begin() + static_cast<std::ptrdiff_t>(row) * w);
    }
    auto piece = std::make_unique<Wren::MemoryImage>();
    piece->SetBits(rows.data(), w, h);
    return piece;
}

int width_of(const std::unique_ptr<Wren::MemoryImage>& image) { return image ? image->mWidth : 0; }
int height_of(const std::unique_ptr<Wren::MemoryImage>& image) { return image ? image->mHeight : 0; }

} // namespace

NineSlice cut_nine_slice(Wren::MemoryImage& source, const Borders& b)
{
    const int w = source.mWidth;
    const int h = source.mHeight;
    // Example: a 30 x 20 image with 5-pixel borders leaves a 20 x 10 centre; borders of 20 left
    // and 20 right leave -10, so the top, bottom and centre pieces are none.
    const int inner_w = w - b.left - b.right;
    const int inner_h = h - b.top - b.bottom;
    NineSlice pieces;
    auto put = [&](Piece piece, int x, int y, int pw, int ph) {
        pieces[static_cast<std::size_t>(piece)] = cut(source, x, y, pw, ph);
    };
    put(Piece::left, 0, b.top, b.left, inner_h);
    put(Piece::top, b.left, 0, inner_w, b.top);
    put(Piece::right, w - b.right, b.top, b.right, inner_h);
    put(Piece::bottom, b.left, h - b.bottom, inner_w, b.bottom);
    put(Piece::centre, b.left, b.top, inner_w, inner_h);
    put(Piece::top_left, 0, 0, b.left, b.top);
    put(Piece::top_right, w - b.right, 0, b.right, b.top);
    put(Piece::bottom_left, 0, h - b.bottom, b.left, b.bottom);
    put(Piece::bottom_right, w - b.right, h - b.bottom, b.right, b.bottom);
    return pieces;
}

void draw_nine_slice(const NineSlice& pieces, const Borders& b, Wren::Graphics& g, int w, int h)
{
    auto piece = [&](Piece p) -> const std::unique_ptr<Wren::MemoryImage>& {
        return pieces[static_cast<std::size_t>(p)];
    };
    // The right column and bottom row are placed by the sizes of the top-right and bottom-left
    // pieces, not by the borders; a missing piece counts as 0 and draws nothing.
    const int a = width_of(piece(Piece::top_right));
    const int c = height_of(piece(Piece::bottom_left));
    draw_at(piece(Piece::top_left).get(), g, 0, 0);
    draw_at(piece(Piece::top_right).get(), g, static_cast<float>(w - a), 0);
    draw_at(piece(Piece::bottom_left).get(), g, 0, static_cast<float>(h - c));
    draw_at(piece(Piece::bottom_right).get(), g, static_cast<float>(w - a), static_cast<float>(h - c));
    // Edges and centre span exactly between the borders; a box smaller than its two borders gives
    // a non-positive size, which draw_stretched skips.
    draw_stretched(piece(Piece::left).get(), g, 0, b.top, b.left, h - b.bottom - b.top);
    draw_stretched(piece(Piece::top).get(), g, b.left, 0, w - b.right - b.left, b.top);
    draw_stretched(piece(Piece::right).get(), g, w - b.right, b.top, b.right, h - b.bottom - b.top);
    draw_stretched(piece(Piece::bottom).get(), g, b.left, h - b.bottom, w - b.right - b.left, b.bottom);
    draw_stretched(piece(Piece::centre).get(), g, b.left, b.top, w - b.right - b.left, h - b.bottom - b.top);
}

void draw_stretched(Wren::Image* image, Wren::Graphics& g, int x, int y, int w, int h)
{
    if (image == nullptr || g.GetTarget() == nullptr || w <= 0 || h <= 0)
        return;
    g.DrawImageScaled(image, x, y, w, h);
}

void draw_faded(Wren::Image* image, Wren::Graphics& g, float x, float y, float alpha)
{
    Wren::Image* target = g.GetTarget();
    if (image == nullptr || target == nullptr || alpha <= 0.0f)
        return;
    alpha = std::min(alpha, 1.0f);
    // The image is placed in target pixels, so the context's translation is added here rather than
    // left to the drawing call.
    const int left = static_cast<int>(x + g.mTranslateX + 0.5f);
    const int top = static_cast<int>(y + g.mTranslateY + 0.5f);
    const Wren::Rect place(left, top, image->mWidth, image->mHeight);
    // The visible part is clipped to the target's bounds and then to the clip rectangle. The
    // source rectangle is shifted by the same amount, so Blit copies only that part.
    const Wren::Rect shown =
        place.Intersection(Wren::Rect(0, 0, target->mWidth, target->mHeight)).Intersection(g.GetClipRect());
    if (shown.IsEmpty())
        return;
    const Wren::Rect from(shown.mX - left, shown.mY - top, shown.mWidth, shown.mHeight);
    // Example: alpha 0.5 gives 0.5 * 255 + 0.5 = 128 as the blit colour's alpha.
    target->Blit(image, shown.mX, shown.mY, from, Wren::Color(255, 255, 255, static_cast<int>(alpha * 255 + 0.5f)),
                 Wren::DRAWMODE_NORMAL);
}

void mirror_horizontally(Wren::MemoryImage& image)
{
    std::uint32_t* bits = image.GetBits();
    for (int row = 0; row < image.mHeight; ++row) {
        std::uint32_t* line = bits + static_cast<std::size_t>(row) * image.mWidth;
        std::reverse(line, line + image.mWidth);
    }
    // The pixels were rewritten through GetBits, so the image is told they changed.
    image.MarkBitsChanged();
}

void mirror_vertically(Wren::MemoryImage& image)
{
    std::uint32_t* bits = image.GetBits();
    // Rows are swapped in pairs from the outside in; the middle row of an odd height stays where
    // it is.
    for (int top = 0, bottom = image.mHeight - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bits + static_cast<std::size_t>(top) * image.mWidth,
                         bits + static_cast<std::size_t>(top + 1) * image.mWidth,
                         bits + static_cast<std::size_t>(bottom) * image.mWidth);
    image.MarkBitsChanged();
}

std::unique_ptr<Wren::MemoryImage> copy_image(Wren::MemoryImage& image)
{
    auto copy = std::make_unique<Wren::MemoryImage>();
    copy->SetBits(image.GetBits(), image.mWidth, image.mHeight);
    return copy;
}

} // namespace ravel::wren
