#pragma once
// The study's things: a globe on its stand, a magnifying glass, an hourglass and a pipe.
#include "catalogue_art.h"

namespace catalogueart {

// 56 x 72: a globe of blue seas and green lands in a brass meridian, on a turned wooden foot.
inline void DrawGlobe(cairo_t* cr)
{
    Polygon(cr, {{24, 56}, {32, 56}, {34, 64}, {22, 64}});
    Shade(cr, 22, 56, 34, 64, kWood, kWoodDark, 1.3);
    Ellipse(cr, 28, 66, 16, 4.5);
    Shade(cr, 12, 61, 44, 71, Hex(0xd8a060), kWoodDark, 1.4);
    cairo_arc(cr, 27, 30, 22, 0, 2 * kPi);
    cairo_pattern_t* sea = cairo_pattern_create_radial(20, 22, 2, 27, 30, 23);
    AddStop(sea, 0, Hex(0x8ac8f0));
    AddStop(sea, 1, Hex(0x1e4a8a));
    FillAndRim(cr, sea, kOutline, 0.85, 1.6);
    cairo_save(cr);
    cairo_arc(cr, 27, 30, 21, 0, 2 * kPi);
    cairo_clip(cr);
    for (auto [x, y, rx, ry] :
         {std::tuple{18.0, 20.0, 8.0, 6.0}, {22.0, 34.0, 5.0, 9.0}, {38.0, 24.0, 7.0, 5.0}, {40.0, 40.0, 6.0, 4.0}}) {
        Ellipse(cr, x, y, rx, ry);
        Shade(cr, x - rx, y - ry, x + rx, y + ry, Hex(0x9ad86a), Hex(0x3a7a2a), 0.8);
    }
    cairo_restore(cr);
    Highlight(cr, 19, 20, 5, 4, 0.45);
    cairo_new_path(cr);
    cairo_arc(cr, 27, 30, 25, -kPi * 0.95, kPi * 0.55);
    Cord(cr, 2.4, kBrass);
    Rod(cr, 28, 55, 28, 57, 3, kBrass);
}

// 64 x 64: a magnifying glass lying aslant, its lens at the top left.
inline void DrawMagnifier(cairo_t* cr)
{
    Rod(cr, 34, 34, 58, 58, 7, Hex(0x6a3a1c));
    Rod(cr, 32, 32, 38, 38, 6, kBrass);
    cairo_new_path(cr);
    cairo_arc(cr, 22, 22, 16, 0, 2 * kPi);
    SetColor(cr, Hex(0xcfe6ff), 0.5);
    cairo_fill_preserve(cr);
    Cord(cr, 4, kBrass);
    cairo_new_path(cr);
    cairo_arc(cr, 22, 22, 11, kPi * 1.05, kPi * 1.45);
    SetColor(cr, Hex(0xffffff), 0.8);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// 44 x 68: an hourglass in a wooden frame, most of its sand run down.
inline void DrawHourglass(cairo_t* cr)
{
    auto bulb = [cr](double sign) {
        cairo_move_to(cr, 9, 34 - sign * 25);
        cairo_curve_to(cr, 9, 34 - sign * 10, 20, 34 - sign * 6, 20, 34);
        cairo_line_to(cr, 24, 34);
        cairo_curve_to(cr, 24, 34 - sign * 6, 35, 34 - sign * 10, 35, 34 - sign * 25);
        cairo_close_path(cr);
    };
    // The sand: a little left at the top, a heap at the bottom.
    cairo_save(cr);
    bulb(1);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 22, 44, 20);
    SetColor(cr, Hex(0xe8c070));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_save(cr);
    bulb(-1);
    cairo_clip(cr);
    cairo_move_to(cr, 6, 60);
    cairo_curve_to(cr, 14, 48, 30, 48, 38, 60);
    SetColor(cr, Hex(0xe0b060));
    cairo_fill(cr);
    cairo_restore(cr);
    Line(cr, 22, 34, 22, 56, Hex(0xe0b060), 1.2);
    for (double sign : {1.0, -1.0}) {
        bulb(sign);
        SetColor(cr, Hex(0xdff0ff), 0.35);
        cairo_fill_preserve(cr);
        SetColor(cr, kOutline, 0.8);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
    Line(cr, 12, 12, 13, 22, Hex(0xffffff), 1.6, 0.7);
    for (double x : {5.0, 39.0})
        Rod(cr, x, 8, x, 60, 3.5, kWood);
    for (double y : {3.0, 59.0}) {
        RoundedRect(cr, 1, y, 42, 6, 2.5);
        Shade(cr, 1, y, 43, y + 6, Hex(0xe0a868), kWoodDark, 1.4);
    }
}

// 72 x 40: a briar pipe, its bowl at the left and its stem curving away to the right.
inline void DrawPipe(cairo_t* cr)
{
    cairo_new_path(cr);
    cairo_move_to(cr, 22, 30);
    cairo_curve_to(cr, 36, 32, 50, 24, 68, 12);
    Cord(cr, 6, Hex(0x5a3418));
    cairo_new_path(cr);
    cairo_move_to(cr, 56, 20);
    cairo_curve_to(cr, 60, 17, 64, 15, 68, 12);
    Cord(cr, 5, Hex(0x222226));
    cairo_move_to(cr, 4, 8);
    cairo_line_to(cr, 28, 8);
    cairo_curve_to(cr, 28, 24, 28, 36, 16, 36);
    cairo_curve_to(cr, 6, 36, 4, 24, 4, 8);
    cairo_close_path(cr);
    Shade(cr, 4, 8, 28, 36, Hex(0xb06a38), Hex(0x4a2410), 1.6);
    Ellipse(cr, 16, 8, 12, 3.5);
    Shade(cr, 4, 4, 28, 12, Hex(0x6a3a1a), Hex(0x2a1408), 1.3);
    Ellipse(cr, 16, 8.5, 8, 2);
    SetColor(cr, Hex(0x1a0c04));
    cairo_fill(cr);
    Line(cr, 9, 14, 9, 28, Hex(0xffffff), 1.8, 0.35);
}

inline const Register kStudyThings{
    {"globe", DrawGlobe},
    {"magnifier", DrawMagnifier},
    {"hourglass", DrawHourglass},
    {"pipe", DrawPipe},
};

} // namespace catalogueart
