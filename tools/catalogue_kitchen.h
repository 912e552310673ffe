#pragma once
// The kitchen's things: an egg, a wedge of cheese, a milk jug and a rolling pin.
#include "catalogue_art.h"

namespace catalogueart {

// 44 x 56: a brown hen's egg standing on its broad end.
inline void DrawEgg(cairo_t* cr)
{
    cairo_move_to(cr, 22, 3);
    cairo_curve_to(cr, 36, 3, 42, 28, 42, 36);
    cairo_curve_to(cr, 42, 48, 33, 54, 22, 54);
    cairo_curve_to(cr, 11, 54, 2, 48, 2, 36);
    cairo_curve_to(cr, 2, 28, 8, 3, 22, 3);
    Shade(cr, 2, 3, 42, 54, Hex(0xf7e3c8), Hex(0xb07a48), 1.8);
    for (auto [x, y] : {std::pair{28.0, 30.0}, {14.0, 42.0}, {31.0, 45.0}, {20.0, 22.0}})
        Dot(cr, x, y, 1.3, Hex(0x9a6a3a), 0.6);
    Highlight(cr, 14, 20, 5, 9, 0.5);
}

// 72 x 52: a wedge of holey cheese: its cut face towards the viewer, the rind behind.
inline void DrawCheese(cairo_t* cr)
{
    Polygon(cr, {{4, 48}, {12, 42}, {70, 6}, {62, 12}});
    Shade(cr, 4, 6, 70, 48, Hex(0xfff0a8), Hex(0xf0c850), 1.4);
    Polygon(cr, {{62, 12}, {70, 6}, {70, 42}, {62, 48}});
    Shade(cr, 62, 6, 70, 48, Hex(0xe8a838), Hex(0xa86a18), 1.4);
    Polygon(cr, {{4, 48}, {62, 12}, {62, 48}});
    Shade(cr, 4, 12, 62, 48, Hex(0xffe070), Hex(0xd8a028), 1.6);
    for (auto [x, y, r] :
         {std::tuple{48.0, 30.0, 4.2}, {34.0, 40.0, 3.2}, {54.0, 42.0, 2.4}, {55.0, 20.0, 2.2}, {22.0, 44.0, 1.8}}) {
        Ellipse(cr, x, y, r, r * 0.85);
        Shade(cr, x - r, y - r, x + r, y + r, Hex(0xb08020), Hex(0xf0c860), 0.8);
    }
}

// 60 x 68: a cream milk jug with a blue band, its spout to the left and its handle to the right.
inline void DrawJug(cairo_t* cr)
{
    cairo_new_path(cr);
    cairo_move_to(cr, 44, 18);
    cairo_curve_to(cr, 62, 16, 62, 46, 42, 50);
    Cord(cr, 5, Hex(0xe8e2d2));
    cairo_move_to(cr, 2, 10);
    cairo_curve_to(cr, 10, 12, 14, 10, 16, 8);
    cairo_line_to(cr, 44, 8);
    cairo_curve_to(cr, 44, 20, 52, 30, 50, 46);
    cairo_curve_to(cr, 48, 60, 42, 66, 30, 66);
    cairo_curve_to(cr, 18, 66, 10, 60, 10, 46);
    cairo_curve_to(cr, 10, 30, 16, 22, 12, 16);
    cairo_curve_to(cr, 10, 14, 6, 13, 2, 10);
    cairo_close_path(cr);
    Shade(cr, 2, 8, 52, 66, Hex(0xfffaf0), Hex(0xb8b0a0), 1.8);
    Ellipse(cr, 30, 9, 14, 3);
    Shade(cr, 16, 6, 44, 12, Hex(0xd8d0c0), Hex(0xf8f4ec), 1.2);
    cairo_move_to(cr, 12, 36);
    cairo_curve_to(cr, 24, 40, 38, 40, 50, 36);
    cairo_line_to(cr, 50, 42);
    cairo_curve_to(cr, 38, 46, 24, 46, 11, 42);
    cairo_close_path(cr);
    SetColor(cr, Hex(0x3d64a8));
    cairo_fill(cr);
    Highlight(cr, 20, 28, 3, 8, 0.55);
}

// 80 x 22: a wooden rolling pin lying along the shelf.
inline void DrawRollingPin(cairo_t* cr)
{
    for (double x : {2.0, 66.0}) {
        RoundedRect(cr, x, 7, 12, 8, 3.5);
        Shade(cr, x, 7, x + 12, 15, Hex(0xd8a868), kWoodDark, 1.3);
    }
    RoundedRect(cr, 13, 2, 54, 18, 7);
    ShadeStops(cr, 0, 2, 0, 20, {{0, Hex(0xf2d2a0)}, {0.35, Hex(0xe0b478)}, {1, Hex(0x9a6a34)}});
    Line(cr, 18, 6, 62, 6, Hex(0xffffff), 1.5, 0.5);
    for (double x : {26.0, 44.0, 54.0})
        Line(cr, x, 9, x + 6, 12, Hex(0x9a6a34), 0.8, 0.5);
}

inline const Register kKitchenThings{
    {"egg", DrawEgg},
    {"cheese", DrawCheese},
    {"jug", DrawJug},
    {"rolling_pin", DrawRollingPin},
};

} // namespace catalogueart
