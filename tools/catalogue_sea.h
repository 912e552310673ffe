/*
 * Draws five sea things with cairo into the boxes named in their comments, layering each from back
 * to front through the helpers of catalogue_art.h, and lists them in kSeaThings under their names.
 * Mirrored or repeated parts come from loops over a side sign or an angle, so one set of numbers
 * serves every copy.
 */
#pragma once
// The sea's things: a fish, a crab, a compass, a spyglass and a lifebuoy.
#include "catalogue_art.h"

namespace catalogueart {

// 76 x 40: a silver-blue fish swimming to the left.
inline void DrawFish(cairo_t* cr)
{
    // The tail and the dorsal fin come before the body, so the body covers their roots.
    Polygon(cr, {{58, 20}, {74, 6}, {70, 20}, {74, 34}});
    Shade(cr, 58, 6, 74, 34, Hex(0x7ab0d8), Hex(0x2a5a8a), 1.4);
    Polygon(cr, {{26, 9}, {36, 2}, {46, 10}});
    Shade(cr, 26, 2, 46, 10, Hex(0x7ab0d8), Hex(0x2a5a8a), 1.2);
    cairo_move_to(cr, 2, 21);
    cairo_curve_to(cr, 12, 6, 40, 4, 62, 20);
    cairo_curve_to(cr, 40, 36, 12, 34, 2, 21);
    cairo_close_path(cr);
    ShadeStops(cr, 0, 6, 0, 34, {{0, Hex(0x4a80b8)}, {0.5, Hex(0xb8d8ec)}, {1, Hex(0xf0f6fa)}});
    // Scales sit in columns at x 24, 31, 38, 45 and 52, in two rows with the lower one shifted 3.5
    // right to stagger them; each is a right half circle, open towards the head.
    for (double x = 24; x < 54; x += 7)
        for (double y : {16.0, 23.0}) {
            cairo_new_path(cr);
            cairo_arc(cr, x + (y > 20 ? 3.5 : 0), y, 3.5, -kPi / 2, kPi / 2);
            SetColor(cr, Hex(0x2a5a8a), 0.45);
            cairo_set_line_width(cr, 0.9);
            cairo_stroke(cr);
        }
    cairo_new_path(cr);
    cairo_arc(cr, 18, 20, 7, -kPi / 2.5, kPi / 2.5);
    SetColor(cr, Hex(0x2a5a8a), 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    Dot(cr, 10, 18, 3, Hex(0xffffff));
    Dot(cr, 9.5, 18, 1.8, kOutline);
    Line(cr, 2.5, 23, 6, 24, kOutline, 1.2);
}

// 72 x 52: a red crab with raised claws.
inline void DrawCrab(cairo_t* cr)
{
    for (double side : {-1.0, 1.0}) {
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, 36 + side * 12, 36 + i * 3);
            cairo_line_to(cr, 36 + side * (24 + i * 3), 38 + i * 3);
            cairo_line_to(cr, 36 + side * (30 + i * 2), 48 + i);
            Cord(cr, 2.6, Hex(0xd8503a));
        }
        cairo_new_path(cr);
        cairo_move_to(cr, 36 + side * 14, 30);
        cairo_line_to(cr, 36 + side * 22, 20);
        Cord(cr, 3.5, Hex(0xd8503a));
        // The claw: a round pincer, its jaws open upwards and outwards.
        cairo_new_path(cr);
        // The claw is built about its own centre: scale(side, 1) mirrors it for the left side, and
        // the arc from -0.15π to 1.45π with a line to near the centre leaves a 0.4π wedge between
        // 1.45π and 1.85π as the open jaws, up and outward. cairo keeps the path through the
        // restore, so Shade works under the unscaled matrix with the 18-square box round (36 ± 24,
        // 14).
        cairo_save(cr);
        cairo_translate(cr, 36 + side * 24, 14);
        cairo_scale(cr, side, 1);
        cairo_arc(cr, 0, 0, 9, -kPi * 0.15, kPi * 1.45);
        cairo_line_to(cr, 1, -1);
        cairo_close_path(cr);
        cairo_restore(cr);
        Shade(cr, 36 + side * 24 - 9, 5, 36 + side * 24 + 9, 23, Hex(0xff8a6a), Hex(0x9a1a10), 1.5);
    }
    Ellipse(cr, 36, 34, 17, 11);
    Shade(cr, 19, 23, 53, 45, Hex(0xff7a5a), Hex(0x9a1a10), 1.8);
    for (double side : {-1.0, 1.0}) {
        Line(cr, 36 + side * 5, 25, 36 + side * 7, 17, kOutline, 1.6);
        Dot(cr, 36 + side * 7, 16, 2.6, Hex(0xffffff));
        Dot(cr, 36 + side * 7, 16, 1.4, kOutline);
    }
    Highlight(cr, 30, 29, 6, 3, 0.35);
}

// 56 x 56: a brass pocket compass, its lid ring at the top and its needle pointing north.
inline void DrawCompass(cairo_t* cr)
{
    cairo_new_path(cr);
    cairo_arc(cr, 28, 6, 4, 0, 2 * kPi);
    Cord(cr, 2, kBrass);
    cairo_arc(cr, 28, 31, 24, 0, 2 * kPi);
    Shade(cr, 4, 7, 52, 55, Hex(0xffe08a), kBrassDark, 1.8);
    cairo_arc(cr, 28, 31, 18, 0, 2 * kPi);
    Shade(cr, 10, 13, 46, 49, Hex(0xfffcf2), Hex(0xd9cfb8), 1.2);
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        Line(cr, 28 + std::cos(a) * 14, 31 + std::sin(a) * 14, 28 + std::cos(a) * 17, 31 + std::sin(a) * 17, kOutline,
             i % 2 ? 0.8 : 1.6);
    }
    Polygon(cr, {{28, 17}, {32, 31}, {24, 31}});
    Shade(cr, 24, 17, 32, 31, Hex(0xff5a4a), Hex(0x9a1a10), 0.8);
    Polygon(cr, {{28, 45}, {32, 31}, {24, 31}});
    Shade(cr, 24, 31, 32, 45, Hex(0x8aa6d8), Hex(0x2a3a6a), 0.8);
    Dot(cr, 28, 31, 1.8, kBrassDark);
    Highlight(cr, 19, 22, 5, 3, 0.4);
}

// 84 x 28: a brass spyglass drawn out, lying with its eyepiece at the left.
inline void DrawSpyglass(cairo_t* cr)
{
    // Each tube is centred on y 14 with half-height r, and its top stop is the light colour mixed
    // with white at 0.3.
    auto tube = [cr](double x0, double x1, double r, const Rgb& light, const Rgb& dark) {
        RoundedRect(cr, x0, 14 - r, x1 - x0, 2 * r, 1.5);
        ShadeStops(cr, 0, 14 - r, 0, 14 + r, {{0, Mix(light, Hex(0xffffff), 0.3)}, {0.35, light}, {1, dark}}, 1.5);
    };
    // The sections overlap by 2 and grow from r 4.5 to 11, so each later one covers the right end
    // of the one before it.
    tube(2, 20, 4.5, Hex(0xe8c060), kBrassDark);
    tube(18, 40, 6, Hex(0xe8c060), kBrassDark);
    tube(38, 70, 8, Hex(0x8a4a2a), Hex(0x3a1a0a));
    tube(68, 82, 11, Hex(0xe8c060), kBrassDark);
    for (double x : {40.0, 66.0})
        Line(cr, x, 7, x, 21, kBrass, 2.2);
    Ellipse(cr, 82, 14, 2.5, 10);
    SetColor(cr, Hex(0x9ac4e8), 0.9);
    cairo_fill(cr);
}

// 64 x 64: a red and white lifebuoy with a rope round it.
inline void DrawLifebuoy(cairo_t* cr)
{
    // Eight annular sectors of π/4, offset by -π/8 so sector 0 spans -π/8..π/8 round the rightmost
    // point; the outer arc runs forward and the inner one backward, so closing gives one ring
    // piece. Even i take the red stops, and every sector shares one gradient centre so the shading
    // runs on across the joins.
    for (int i = 0; i < 8; ++i) {
        const double a0 = i * kPi / 4 - kPi / 8, a1 = a0 + kPi / 4;
        cairo_new_path(cr);
        cairo_arc(cr, 32, 32, 29, a0, a1);
        cairo_arc_negative(cr, 32, 32, 14, a1, a0);
        cairo_close_path(cr);
        const bool red = i % 2 == 0;
        cairo_pattern_t* p = cairo_pattern_create_radial(24, 24, 4, 32, 32, 30);
        AddStop(p, 0, red ? Hex(0xff7a6a) : Hex(0xffffff));
        AddStop(p, 1, red ? Hex(0xa01a14) : Hex(0xb8bcc8));
        FillAndRim(cr, p, kOutline, 0.7, 1);
    }
    // cairo_new_sub_path keeps the inner circle from being joined to the outer one by a line.
    cairo_new_path(cr);
    cairo_arc(cr, 32, 32, 29, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 32, 32, 14, 0, 2 * kPi);
    SetColor(cr, kOutline, 0.85);
    cairo_set_line_width(cr, std::max(1.6, DevicePixel(cr)));
    cairo_stroke(cr);
    // Four rope grips at 45°, 135°, 225° and 315°, each 0.6 rad long on radius 21.5, midway
    // between the ring's radii of 14 and 29.
    for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2 + kPi / 4;
        cairo_new_path(cr);
        cairo_arc(cr, 32, 32, 21.5, a - 0.3, a + 0.3);
        Cord(cr, 1.8, Hex(0xe8d8a8));
    }
}

inline const Register kSeaThings{
    {"fish", DrawFish},         {"crab", DrawCrab},         {"compass", DrawCompass},
    {"spyglass", DrawSpyglass}, {"lifebuoy", DrawLifebuoy},
};

} // namespace catalogueart
