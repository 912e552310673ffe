#pragma once
// The writing desk's things: a pencil, an inkwell, a sealed envelope, a postage stamp, a ruler
// and a wax seal.
#include "catalogue_art.h"

namespace catalogueart {

// 84 x 20: a yellow pencil lying with its point to the right and its eraser to the left.
inline void DrawPencil(cairo_t* cr)
{
    RoundedRect(cr, 2, 4, 10, 12, 3);
    Shade(cr, 2, 4, 12, 16, Hex(0xf8a0a8), Hex(0xb05060), 1.3);
    cairo_rectangle(cr, 10, 3.5, 7, 13);
    Shade(cr, 10, 3.5, 17, 16.5, kSilver, kSilverDark, 1.3);
    cairo_rectangle(cr, 17, 4, 48, 12);
    ShadeStops(cr, 0, 4, 0, 16, {{0, Hex(0xffe070)}, {0.45, Hex(0xf0c030)}, {0.5, Hex(0xd8a020)}, {1, Hex(0xb07a10)}},
               1.5);
    Polygon(cr, {{65, 4}, {80, 10}, {65, 16}});
    Shade(cr, 65, 4, 80, 16, Hex(0xf4d8a8), Hex(0xb88a58), 1.3);
    Polygon(cr, {{76, 8.4}, {82, 10}, {76, 11.6}});
    SetColor(cr, Hex(0x2a2a30));
    cairo_fill(cr);
}

// 52 x 52: a glass inkwell of dark blue ink with a brass lid thrown back.
inline void DrawInkwell(cairo_t* cr)
{
    Ellipse(cr, 36, 12, 9, 4);
    Shade(cr, 27, 8, 45, 16, Hex(0xffe08a), kBrassDark, 1.3);
    cairo_move_to(cr, 6, 24);
    cairo_curve_to(cr, 6, 18, 46, 18, 46, 24);
    cairo_line_to(cr, 48, 44);
    cairo_curve_to(cr, 48, 52, 4, 52, 4, 44);
    cairo_close_path(cr);
    Shade(cr, 4, 18, 48, 52, Hex(0x5a7aa8), Hex(0x0e1a3a), 1.8);
    Ellipse(cr, 26, 22, 14, 4);
    Shade(cr, 12, 18, 40, 26, Hex(0xffe08a), kBrassDark, 1.4);
    Ellipse(cr, 26, 22, 8, 2);
    SetColor(cr, Hex(0x0a0a1a));
    cairo_fill(cr);
    Line(cr, 10, 28, 9, 42, Hex(0xffffff), 2.4, 0.5);
}

// 72 x 48: a cream envelope with its flap shut by a red wax seal.
inline void DrawEnvelope(cairo_t* cr)
{
    RoundedRect(cr, 3, 4, 66, 40, 2);
    Shade(cr, 3, 4, 69, 44, Hex(0xfaf2e0), Hex(0xc8b898), 1.6);
    Line(cr, 4, 43, 30, 24, Hex(0xb8a888), 1, 0.8);
    Line(cr, 68, 43, 42, 24, Hex(0xb8a888), 1, 0.8);
    Polygon(cr, {{3, 5}, {69, 5}, {36, 30}});
    Shade(cr, 3, 5, 69, 30, Hex(0xfffaf0), Hex(0xd8c8a8), 1.4);
    cairo_arc(cr, 36, 29, 6.5, 0, 2 * kPi);
    Shade(cr, 29.5, 22.5, 42.5, 35.5, Hex(0xe84a4a), Hex(0x7a0a10), 1.3);
    cairo_arc(cr, 36, 29, 3.5, 0, 2 * kPi);
    SetColor(cr, Hex(0x9a1a1a));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// 44 x 52: a postage stamp with a perforated edge, showing a blue mountain under a sun.
inline void DrawStamp(cairo_t* cr)
{
    cairo_new_path(cr);
    cairo_rectangle(cr, 3, 3, 38, 46);
    for (double x = 5; x < 41; x += 5) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + 1, 3, 1.6, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + 1, 49, 1.6, 0, 2 * kPi);
    }
    for (double y = 5; y < 49; y += 5) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 3, y + 1, 1.6, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 41, y + 1, 1.6, 0, 2 * kPi);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Shade(cr, 3, 3, 41, 49, Hex(0xffffff), Hex(0xd8d0c0), 1.2);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_rectangle(cr, 8, 8, 28, 30);
    Shade(cr, 8, 8, 36, 38, Hex(0xf8d8a0), Hex(0xe8a070), 1);
    Dot(cr, 28, 16, 4, Hex(0xffd040));
    Polygon(cr, {{8, 38}, {18, 20}, {24, 30}, {28, 26}, {36, 38}});
    SetColor(cr, Hex(0x3a5a9a));
    cairo_fill(cr);
    UseFont(cr, "DejaVu Sans", 7, true);
    CentredText(cr, "5", 22, 45.5, Hex(0xa8232a));
}

// 88 x 22: a wooden ruler with its scale.
inline void DrawRuler(cairo_t* cr)
{
    RoundedRect(cr, 2, 4, 84, 14, 1.5);
    Shade(cr, 2, 4, 86, 18, Hex(0xf4d8a0), Hex(0xb8884a), 1.5);
    for (int i = 0; i <= 38; ++i) {
        const double x = 6 + i * 2.0;
        Line(cr, x, 4.5, x, 4.5 + (i % 10 == 0 ? 7 : i % 5 == 0 ? 5 : 3), kInk, 0.7, 0.85);
    }
    Line(cr, 4, 15, 84, 15, Hex(0x8a5a28), 0.8, 0.5);
}

// 40 x 64: a wax seal: a turned wooden handle on a brass die, and a stick of red wax beside it.
inline void DrawSeal(cairo_t* cr)
{
    Rod(cr, 30, 62, 38, 34, 5, Hex(0xd03030));
    cairo_move_to(cr, 14, 4);
    cairo_curve_to(cr, 6, 4, 6, 16, 12, 20);
    cairo_curve_to(cr, 10, 28, 12, 36, 14, 44);
    cairo_line_to(cr, 22, 44);
    cairo_curve_to(cr, 24, 36, 26, 28, 24, 20);
    cairo_curve_to(cr, 30, 16, 30, 4, 22, 4);
    cairo_close_path(cr);
    Shade(cr, 6, 4, 30, 44, Hex(0x9a5a30), Hex(0x3a1808), 1.6);
    Highlight(cr, 13, 10, 2.5, 4, 0.4);
    Polygon(cr, {{10, 44}, {26, 44}, {28, 52}, {8, 52}});
    Shade(cr, 8, 44, 28, 52, Hex(0xffe08a), kBrassDark, 1.4);
    Ellipse(cr, 18, 56, 12, 5);
    Shade(cr, 6, 51, 30, 61, Hex(0xffe08a), kBrassDark, 1.5);
}

inline const Register kWritingThings{
    {"pencil", DrawPencil}, {"inkwell", DrawInkwell}, {"envelope", DrawEnvelope},
    {"stamp", DrawStamp},   {"ruler", DrawRuler},     {"seal", DrawSeal},
};

} // namespace catalogueart
