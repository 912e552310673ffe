#pragma once
// The drawing of the catalogue's things by family, on each thing's design canvas (its size in
// object_sizes.h): the shared strokes of the families' drawings, and the table from a name to its
// drawing that gamegen asks for every object it does not draw itself. Each family's drawings are
// in a header of their own (catalogue_<family>.h) that registers them here.
#include "art_kit.h"

#include <functional>
#include <map>
#include <string>

namespace catalogueart {

using namespace artkit;
using Draw = std::function<void(cairo_t*)>;

const Rgb kBrass = Hex(0xd9a441);
const Rgb kBrassDark = Hex(0x8a5a1c);
const Rgb kSilver = Hex(0xd8dde3);
const Rgb kSilverDark = Hex(0x7d8691);
const Rgb kWood = Hex(0xc98f52);
const Rgb kWoodDark = Hex(0x6a3f1c);

// The length of a device pixel in user units, so that strokes keep a visible rim when a drawing
// is scaled down to its picture.
inline double DevicePixel(cairo_t* cr)
{
    double dx = 1, dy = 0;
    cairo_device_to_user_distance(cr, &dx, &dy);
    return std::hypot(dx, dy);
}

// A rounded bar from (x0, y0) to (x1, y1), `width` thick: its outline, its colour, and a light
// streak along its upper side.
inline void Rod(cairo_t* cr, double x0, double y0, double x1, double y1, double width, const Rgb& c)
{
    const double rim = std::max(1.4, 2 * DevicePixel(cr));
    Line(cr, x0, y0, x1, y1, kOutline, width + rim, 0.9);
    Line(cr, x0, y0, x1, y1, c, width);
    const double len = std::hypot(x1 - x0, y1 - y0);
    if (len > 0 && width >= 3) {
        const double nx = (y0 - y1) / len * width * 0.25, ny = (x1 - x0) / len * width * 0.25;
        const double sx = ny < 0 ? -nx : nx, sy = ny < 0 ? -ny : ny; // towards the top
        Line(cr, x0 - sx, y0 - sy, x1 - sx, y1 - sy, Mix(c, Hex(0xffffff), 0.45), width * 0.3, 0.8);
    }
}

// An open curve stroked like a rod: the path must be set; it is cleared.
inline void Cord(cairo_t* cr, double width, const Rgb& c)
{
    const double rim = std::max(1.4, 2 * DevicePixel(cr));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, kOutline, 0.9);
    cairo_set_line_width(cr, width + rim);
    cairo_stroke_preserve(cr);
    SetColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

inline void Dot(cairo_t* cr, double x, double y, double r, const Rgb& c, double a = 1)
{
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    SetColor(cr, c, a);
    cairo_fill(cr);
}

// Fills the path with a gradient from (x0, y0) to (x1, y1) through the stops, and outlines it:
// the round things lit from one side, a band of light along them.
inline void ShadeStops(cairo_t* cr, double x0, double y0, double x1, double y1,
                       std::initializer_list<std::pair<double, Rgb>> stops, double line = 1.6)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (const auto& [at, c] : stops)
        AddStop(p, at, c);
    FillAndRim(cr, p, kOutline, 0.85, line);
}

// An upright cylinder seen a little from above: its side from y0 to y1 and its top ellipse.
inline void Cylinder(cairo_t* cr, double x0, double x1, double y0, double y1, double ry, const Rgb& light,
                     const Rgb& dark, const Rgb& top)
{
    const double cx = (x0 + x1) / 2, rx = (x1 - x0) / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x0, y1);
    cairo_save(cr);
    cairo_translate(cr, cx, y1);
    cairo_scale(cr, rx, ry);
    cairo_arc_negative(cr, 0, 0, 1, kPi, 0);
    cairo_restore(cr);
    cairo_line_to(cr, x1, y0);
    cairo_close_path(cr);
    ShadeStops(cr, x0, 0, x1, 0, {{0, Mix(light, dark, 0.35)}, {0.3, light}, {1, dark}});
    Ellipse(cr, cx, y0, rx, ry);
    Shade(cr, x0, y0 - ry, x1, y0 + ry, Mix(top, Hex(0xffffff), 0.2), Mix(top, Hex(0x000000), 0.25), 1.4);
}

// The drawings by name.
inline std::map<std::string, Draw>& Registry()
{
    static std::map<std::string, Draw> draws;
    return draws;
}

struct Register {
    Register(std::initializer_list<std::pair<const std::string, Draw>> draws)
    {
        for (const auto& d : draws)
            Registry().insert(d);
    }
};

// Draws the named thing; false when no family draws it.
inline bool DrawThing(cairo_t* cr, const std::string& name)
{
    const auto it = Registry().find(name);
    if (it == Registry().end())
        return false;
    cairo_save(cr);
    it->second(cr);
    cairo_restore(cr);
    return true;
}

} // namespace catalogueart
