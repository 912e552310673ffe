#pragma once
// The test picture of the blit benchmarks: a sprite-like source with an opaque middle, soft edges
// and transparent holes, and its premultiplied copy for pixman.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A sprite-like source: opaque middle, soft edges, transparent corners.
inline std::vector<std::uint32_t> MakeSource(int w, int h)
{
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = std::min(x, w - 1 - x);
            const int dy = std::min(y, h - 1 - y);
            const int edge = std::min(dx, dy);
            std::uint32_t a = edge >= 16 ? 255u : static_cast<std::uint32_t>(edge * 16);
            if ((x / 32 + y / 32) % 5 == 0)
                a = 0;
            const std::uint32_t r = (x * 255 / std::max(1, w - 1)) & 0xFF;
            const std::uint32_t g = (y * 255 / std::max(1, h - 1)) & 0xFF;
            const std::uint32_t b = ((x + y) * 7) & 0xFF;
            px[static_cast<std::size_t>(y) * w + x] = a << 24 | r << 16 | g << 8 | b;
        }
    return px;
}

inline std::vector<std::uint32_t> Premultiply(const std::vector<std::uint32_t>& px)
{
    std::vector<std::uint32_t> out(px.size());
    for (std::size_t i = 0; i < px.size(); ++i) {
        const std::uint32_t a = px[i] >> 24;
        auto c = [&](int s) { return (((px[i] >> s) & 0xFF) * a + 127) / 255; };
        out[i] = a << 24 | c(16) << 16 | c(8) << 8 | c(0);
    }
    return out;
}

} // namespace
