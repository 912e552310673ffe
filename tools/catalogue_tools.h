#pragma once
// The workshop's tools: a hammer, a saw, a spanner, a screwdriver, pliers, a paintbrush and an
// oil can.
#include "catalogue_art.h"

namespace catalogueart {

// 80 x 40: a claw hammer lying with its handle to the left and its head upright at the right,
// the face up and the claw curling down.
inline void DrawHammer(cairo_t* cr)
{
    Rod(cr, 5, 15, 60, 15, 8, Hex(0xd8a060));
    Line(cr, 6, 15, 24, 15, Hex(0x6a3a1c), 7.5, 0.85);
    cairo_move_to(cr, 57, 4);
    cairo_line_to(cr, 71, 4);
    cairo_line_to(cr, 71, 24);
    cairo_curve_to(cr, 70, 31, 64, 35, 54, 37);
    cairo_curve_to(cr, 58, 32, 58, 28, 57, 24);
    cairo_close_path(cr);
    Shade(cr, 54, 4, 71, 37, Hex(0xe0e6ee), Hex(0x4a525e), 1.6);
    Line(cr, 66, 27, 56, 35, Hex(0x1a1e24), 2.2, 0.9);
    RoundedRect(cr, 54, 1, 20, 7, 1.5);
    Shade(cr, 54, 1, 74, 8, Hex(0xf0f4f8), Hex(0x6a7480), 1.3);
    Line(cr, 60, 10, 60, 22, Hex(0xffffff), 1.4, 0.6);
}

// 88 x 36: a handsaw lying with its handle at the left.
inline void DrawSaw(cairo_t* cr)
{
    cairo_move_to(cr, 26, 6);
    cairo_line_to(cr, 86, 14);
    cairo_line_to(cr, 86, 22);
    for (double x = 84; x > 26; x -= 4) {
        cairo_line_to(cr, x - 2, 28 + (86 - x) * 0.05);
        cairo_line_to(cr, x - 4, 24 + (86 - x) * 0.05);
    }
    cairo_line_to(cr, 26, 30);
    cairo_close_path(cr);
    Shade(cr, 26, 6, 86, 30, Hex(0xeef2f6), Hex(0x6a7480), 1.3);
    Line(cr, 32, 10, 80, 16, Hex(0xffffff), 1.4, 0.6);
    cairo_move_to(cr, 4, 8);
    cairo_curve_to(cr, 14, 2, 24, 2, 30, 4);
    cairo_line_to(cr, 30, 32);
    cairo_curve_to(cr, 20, 34, 10, 34, 4, 30);
    cairo_curve_to(cr, 2, 22, 2, 14, 4, 8);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    RoundedRect(cr, 10, 12, 13, 12, 5);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Shade(cr, 2, 2, 30, 34, Hex(0xd8904a), Hex(0x6a3414), 1.6);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (double y : {8.0, 28.0})
        Dot(cr, 27, y, 1.5, kSilverDark);
}

// 80 x 30: an open-ended spanner.
inline void DrawWrench(cairo_t* cr)
{
    Rod(cr, 16, 15, 64, 15, 8, kSilver);
    for (double side : {-1.0, 1.0}) {
        const double cx = 40 + side * 28;
        cairo_new_path(cr);
        cairo_arc(cr, cx, 15, 12, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, 15);
        cairo_scale(cr, side, 1);
        cairo_rectangle(cr, 2, -5, 14, 10);
        cairo_restore(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        Shade(cr, cx - 12, 3, cx + 12, 27, Hex(0xf0f4f8), kSilverDark, 1.6);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    Line(cr, 24, 13, 56, 13, Hex(0xffffff), 1.4, 0.6);
}

// 80 x 22: a screwdriver with a red handle, its tip to the right.
inline void DrawScrewdriver(cairo_t* cr)
{
    Rod(cr, 36, 11, 74, 11, 3.5, kSilver);
    Polygon(cr, {{72, 8}, {78, 10}, {78, 12}, {72, 14}});
    Shade(cr, 72, 8, 78, 14, kSilver, kSilverDark, 1);
    cairo_move_to(cr, 6, 4);
    cairo_curve_to(cr, 2, 4, 2, 18, 6, 18);
    cairo_line_to(cr, 30, 18);
    cairo_curve_to(cr, 34, 18, 38, 14, 38, 11);
    cairo_curve_to(cr, 38, 8, 34, 4, 30, 4);
    cairo_close_path(cr);
    Shade(cr, 2, 4, 38, 18, Hex(0xff6a5a), Hex(0x8a0a10), 1.6);
    for (double y : {8.0, 11.0, 14.0})
        Line(cr, 8, y, 28, y, Hex(0x6a0a0a), 0.9, 0.6);
    Line(cr, 8, 6.5, 28, 6.5, Hex(0xffffff), 1.2, 0.5);
}

// 48 x 80: pliers standing on their handles, jaws at the top.
inline void DrawPliers(cairo_t* cr)
{
    for (double side : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 24 - side * 2, 6);
        cairo_curve_to(cr, 24 - side * 4, 18, 24 + side * 2, 26, 24 + side * 4, 32);
        Cord(cr, 5, kSilver);
        cairo_new_path(cr);
        cairo_move_to(cr, 24 + side * 4, 32);
        cairo_curve_to(cr, 24 + side * 10, 44, 24 + side * 16, 60, 24 + side * 16, 76);
        Cord(cr, 7, side < 0 ? Hex(0xd8303a) : Hex(0xe84a3a));
    }
    Dot(cr, 24, 30, 4.5, kOutline);
    Dot(cr, 24, 30, 3.2, kSilverDark);
    Line(cr, 23, 8, 25, 8, kOutline, 1.5);
}

// 80 x 24: a paintbrush with blue paint on its bristles, lying with its head to the right.
inline void DrawBrush(cairo_t* cr)
{
    Rod(cr, 4, 12, 46, 12, 6, Hex(0xe8b060));
    RoundedRect(cr, 44, 6, 14, 12, 2);
    Shade(cr, 44, 6, 58, 18, kSilver, kSilverDark, 1.4);
    cairo_move_to(cr, 58, 6);
    cairo_curve_to(cr, 68, 5, 76, 8, 78, 12);
    cairo_curve_to(cr, 76, 16, 68, 19, 58, 18);
    cairo_close_path(cr);
    Shade(cr, 58, 5, 78, 19, Hex(0xe8c890), Hex(0x8a6a3a), 1.4);
    cairo_move_to(cr, 66, 6);
    cairo_curve_to(cr, 72, 7, 76, 9, 78, 12);
    cairo_curve_to(cr, 76, 16, 72, 17, 66, 18);
    cairo_close_path(cr);
    SetColor(cr, Hex(0x2a5ad8));
    cairo_fill(cr);
}

// 60 x 64: an oil can with a long spout to the upper left.
inline void DrawOilCan(cairo_t* cr)
{
    Polygon(cr, {{24, 30}, {2, 4}, {6, 2}, {32, 26}});
    Shade(cr, 2, 2, 32, 30, Hex(0xe8c060), kBrassDark, 1.3);
    cairo_new_path(cr);
    cairo_move_to(cr, 46, 36);
    cairo_curve_to(cr, 60, 36, 60, 56, 48, 56);
    Cord(cr, 3.5, Hex(0x4a4a52));
    cairo_move_to(cr, 22, 34);
    cairo_curve_to(cr, 22, 24, 42, 24, 42, 34);
    cairo_close_path(cr);
    Shade(cr, 22, 24, 42, 34, Hex(0xe8c060), kBrassDark, 1.3);
    Ellipse(cr, 32, 50, 22, 12);
    Shade(cr, 10, 36, 54, 62, Hex(0xe86a4a), Hex(0x7a1a10), 1.8);
    Ellipse(cr, 32, 38, 14, 3.5);
    Shade(cr, 18, 34, 46, 42, Hex(0xe8c060), kBrassDark, 1.3);
    Highlight(cr, 22, 46, 5, 3, 0.45);
}

inline const Register kTools{
    {"hammer", DrawHammer}, {"saw", DrawSaw},     {"wrench", DrawWrench},  {"screwdriver", DrawScrewdriver},
    {"pliers", DrawPliers}, {"brush", DrawBrush}, {"oil_can", DrawOilCan},
};

} // namespace catalogueart
