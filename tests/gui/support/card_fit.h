// Whether what a screen shows stays on its card: the card is the screen root's background picture
// as the root draws it (stretched to the root's size, shadow margins and all), and a box of the
// root lies on the card when the picture is opaque at each corner of the box grown by a margin.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "framework/graphics/memory_image.h"
#include "wren/gui/basic_screen.h"
#include "wren/text_spot.h"

namespace cardfit {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

inline std::string box_text(const Box& b)
{
    return std::to_string(b.x) + ";" + std::to_string(b.y) + " " + std::to_string(b.w) + "x" + std::to_string(b.h);
}

// Empty when the box lies on the screen's card with `margin` pixels of card about it; otherwise
// what is wrong.
inline std::string off_card(const ravel::wren::BasicScreen& screen, const Box& box, int margin)
{
    auto* card = dynamic_cast<Wren::MemoryImage*>(screen.control().background());
    if (card == nullptr || card->GetWidth() <= 0 || card->GetHeight() <= 0)
        return "the screen has no card picture";
    const auto size = screen.control().dimensions();
    const std::uint32_t* bits = card->GetBits();
    auto opaque = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= size.width || y >= size.height)
            return false;
        const int cx = x * card->GetWidth() / size.width, cy = y * card->GetHeight() / size.height;
        return (bits[static_cast<std::size_t>(cy) * static_cast<std::size_t>(card->GetWidth()) +
                     static_cast<std::size_t>(cx)] >>
                24) == 0xFFu;
    };
    const int left = box.x - margin, top = box.y - margin;
    const int right = box.x + box.w - 1 + margin, bottom = box.y + box.h - 1 + margin;
    for (const auto& [x, y] : {std::pair{left, top}, {right, top}, {left, bottom}, {right, bottom}})
        if (!opaque(x, y))
            return "the box " + box_text(box) + " leaves the card (" + std::to_string(size.width) + "x" +
                   std::to_string(size.height) + ") near " + std::to_string(x) + ";" + std::to_string(y);
    return {};
}

// The box the laid-out lines of a text spot cover; centred lines are centred across its width.
inline Box text_box(ravel::wren::TextSpot& spot, bool centred)
{
    spot.lines(); // lays out
    const auto block = spot.block_size();
    const auto at = spot.position();
    const int room = spot.dimensions().width;
    return {at.x + (centred ? (room - block.width) / 2 : 0), at.y, block.width, block.height};
}

// The box of a picture's pixels that are not wholly clear, placed at `at`; empty for no picture.
inline Box picture_box(Wren::MemoryImage* picture, int at_x, int at_y)
{
    if (picture == nullptr)
        return {};
    const int w = picture->GetWidth(), h = picture->GetHeight();
    const std::uint32_t* bits = picture->GetBits();
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] >> 24) !=
                0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    return {at_x + left, at_y + top, right - left + 1, bottom - top + 1};
}

} // namespace cardfit
