#pragma once
// The level check of the marking tool: how much of what a level shows is hidden. Every place's
// object is drawn over the scene and under the nearer places' objects and the scenery in front
// (the masks), so a player sees of it only what these leave. For each free place the check takes
// every object that may come to it and measures, pixel by pixel of its picture as the place shows
// it, how much of its opaque part is surely covered (by the masks and the objects the designer
// put in nearer places) and how much may be covered at worst (also by the bulkiest object that may come
// to each nearer free place). A task object must keep at least a third of itself in view at worst.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace scenecheck {

// A picture's opacity, 0..255 per pixel, row by row, with the point that stands on its place.
struct Alpha {
    int w = 0, h = 0;
    std::vector<std::uint8_t> a;
    double jx = 0, jy = 0;
    int at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0 : a[static_cast<std::size_t>(y) * w + x]; }
};

// A picture as a place shows it: its junction point at (x, y), turned by `angle` and scaled.
struct Shown {
    const Alpha* picture = nullptr;
    double x = 0, y = 0, angle = 0, scale = 1;

    // The scene point of the picture point (u, v).
    void to_scene(double u, double v, double& sx, double& sy) const
    {
        const double dx = (u - picture->jx) * scale, dy = (v - picture->jy) * scale;
        const double c = std::cos(angle), s = std::sin(angle);
        sx = x + dx * c - dy * s;
        sy = y + dx * s + dy * c;
    }
    // The opacity the shown picture has at the scene point.
    int at_scene(double sx, double sy) const
    {
        const double dx = sx - x, dy = sy - y, c = std::cos(angle), s = std::sin(angle);
        const double u = (dx * c + dy * s) / scale + picture->jx, v = (-dx * s + dy * c) / scale + picture->jy;
        return picture->at(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
    }
};

// A mask over the scene: opacities in the box (x, y, w, h).
struct MaskCells {
    int x = 0, y = 0, w = 0, h = 0;
    const std::vector<std::uint8_t>* cells = nullptr;
    int at(double sx, double sy) const
    {
        const int cx = static_cast<int>(std::floor(sx)) - x, cy = static_cast<int>(std::floor(sy)) - y;
        return cx < 0 || cy < 0 || cx >= w || cy >= h ? 0 : (*cells)[static_cast<std::size_t>(cy) * w + cx];
    }
};

// What covers a place: the masks, the objects surely in front, the objects that may be in front.
struct Covers {
    std::vector<MaskCells> masks;
    std::vector<Shown> sure;
    std::vector<Shown> maybe;
};

// How much of one object at one place is covered, as fractions of its opaque part.
struct Hidden {
    double sure = 0;  // by the masks and the designer's objects in front
    double worst = 0; // also by whatever may stand at the free places in front
};

inline Hidden Measure(const Shown& object, const Covers& covers)
{
    double total = 0, sure = 0, worst = 0;
    const Alpha& p = *object.picture;
    for (int v = 0; v < p.h; ++v)
        for (int u = 0; u < p.w; ++u) {
            const int a = p.at(u, v);
            if (a == 0)
                continue;
            double sx = 0, sy = 0;
            object.to_scene(u + 0.5, v + 0.5, sx, sy);
            int certain = 0;
            for (const MaskCells& m : covers.masks)
                certain = std::max(certain, m.at(sx, sy));
            for (const Shown& s : covers.sure)
                certain = std::max(certain, s.at_scene(sx, sy));
            int most = certain;
            for (const Shown& s : covers.maybe)
                if (most < 255)
                    most = std::max(most, s.at_scene(sx, sy));
            total += a;
            sure += a * certain / 255.0;
            worst += a * most / 255.0;
        }
    if (total <= 0)
        return {};
    return {sure / total, worst / total};
}

} // namespace scenecheck
