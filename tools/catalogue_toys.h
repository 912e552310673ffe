/*
 * Draws eight toys with cairo into the boxes named in their comments, building each from back to
 * front with paths passed to the helpers of catalogue_art.h, and lists them in kToys under their
 * names. The ball and the letter block use transforms: the ball squeezes unit arcs by the sine of
 * a longitude into lunes, and the block narrows its side letter by scaling; both keep these inside
 * save and restore pairs.
 */
#pragma once
// The toys: a ball, a teddy bear, a spinning top, a die, a yo-yo, a kite, a letter block and a
// sailing boat.
#include "catalogue_art.h"

namespace catalogueart {

// 56 x 56: a beach ball of six coloured lunes, seen from the side.
inline void DrawBall(cairo_t* cr)
{
    const Rgb lunes[] = {Hex(0xe84a3a), Hex(0xffffff), Hex(0x3a7ad8), Hex(0xffffff), Hex(0xf0c030), Hex(0xffffff)};
    // The meridian at longitude a (0 faces the viewer) as a half ellipse from the top to the bottom.
    auto meridian = [cr](double a, bool down) {
        cairo_save(cr);
        cairo_translate(cr, 28, 28);
        // A meridian at longitude a, seen from the side, is a half ellipse with horizontal radius
        // 25·sin a. A scale of 0 would make the matrix singular, which cairo treats as an error,
        // so |sin a| under 1e-3 uses 1e-3; this also catches a = 0 when rounding leaves sin a tiny
        // but nonzero. A negative sine puts the curve on the left.
        cairo_scale(cr, std::abs(std::sin(a)) < 1e-3 ? 1e-3 : 25 * std::sin(a), 25);
        // Both branches use the unit circle's right side: down runs top to bottom and the other
        // branch bottom to top, so two calls join into one closed lune.
        if (down)
            cairo_arc(cr, 0, 0, 1, -kPi / 2, kPi / 2);
        else
            cairo_arc_negative(cr, 0, 0, 1, kPi / 2, -kPi / 2);
        cairo_restore(cr);
    };
    // Longitudes step π/6 from -π/2 to π/2, covering the visible hemisphere: lune 0 runs from the
    // left limb (scale -25) to about -21.7, and lune 3 from the centre line to 12.5.
    for (int i = 0; i < 6; ++i) {
        cairo_new_path(cr);
        meridian(-kPi / 2 + i * kPi / 6, true);
        meridian(-kPi / 2 + (i + 1) * kPi / 6, false);
        cairo_close_path(cr);
        SetColor(cr, lunes[i]);
        cairo_fill(cr);
    }
    // A full-disc overlay: translucent white at the highlight, fading to nothing at the middle
    // stop and to dark at the rim.
    cairo_new_path(cr);
    cairo_arc(cr, 28, 28, 25, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_radial(20, 18, 2, 28, 28, 26);
    AddStop(p, 0, Hex(0xffffff), 0.35);
    AddStop(p, 0.5, Hex(0xffffff), 0);
    AddStop(p, 1, Hex(0x000000), 0.4);
    FillAndRim(cr, p, kOutline, 0.85, 1.8);
    Ellipse(cr, 28, 4.5, 4, 1.6);
    SetColor(cr, Hex(0xf0f0f0));
    cairo_fill(cr);
    Highlight(cr, 18, 16, 5, 3.5, 0.6);
}

// 56 x 68: a sitting teddy bear.
inline void DrawTeddy(cairo_t* cr)
{
    const Rgb fur = Hex(0xc8864a), furDark = Hex(0x6a3a16);
    for (double side : {-1.0, 1.0}) {
        Ellipse(cr, 28 + side * 14, 60, 9, 7);
        Shade(cr, 28 + side * 14 - 9, 53, 28 + side * 14 + 9, 67, fur, furDark, 1.5);
        Ellipse(cr, 28 + side * 14, 61, 5, 4);
        SetColor(cr, Hex(0xf0d0a0));
        cairo_fill(cr);
    }
    Ellipse(cr, 28, 46, 17, 16);
    Shade(cr, 11, 30, 45, 62, fur, furDark, 1.6);
    Ellipse(cr, 28, 49, 9, 9);
    SetColor(cr, Hex(0xe8c090), 0.8);
    cairo_fill(cr);
    // The ears are drawn before the head, whose ellipse spans x 13..43, so the head hides their
    // inner halves.
    for (double side : {-1.0, 1.0}) {
        Ellipse(cr, 28 + side * 18, 44, 6, 10);
        Shade(cr, 28 + side * 18 - 6, 34, 28 + side * 18 + 6, 54, fur, furDark, 1.5);
        Ellipse(cr, 28 + side * 13, 8, 7, 7);
        Shade(cr, 28 + side * 13 - 7, 1, 28 + side * 13 + 7, 15, fur, furDark, 1.5);
        Dot(cr, 28 + side * 13, 8.5, 3.5, Hex(0xf0d0a0));
    }
    Ellipse(cr, 28, 20, 15, 14);
    Shade(cr, 13, 6, 43, 34, Mix(fur, Hex(0xffffff), 0.15), furDark, 1.6);
    Ellipse(cr, 28, 25, 7, 5.5);
    Shade(cr, 21, 19, 35, 31, Hex(0xf4dcb0), Hex(0xc8a070), 1);
    Dot(cr, 28, 23, 2.2, kOutline);
    Dot(cr, 22, 17, 2, kOutline);
    Dot(cr, 34, 17, 2, kOutline);
    cairo_new_path(cr);
    cairo_move_to(cr, 18, 33);
    cairo_curve_to(cr, 24, 37, 32, 37, 38, 33);
    Cord(cr, 2.5, Hex(0xd8303a));
}

// 48 x 60: a spinning top with coloured bands, standing on its point.
inline void DrawTop(cairo_t* cr)
{
    Rod(cr, 24, 2, 24, 14, 4, Hex(0xc04a2a));
    cairo_move_to(cr, 3, 22);
    cairo_curve_to(cr, 3, 12, 45, 12, 45, 22);
    cairo_curve_to(cr, 45, 32, 30, 48, 24, 58);
    cairo_curve_to(cr, 18, 48, 3, 32, 3, 22);
    Shade(cr, 3, 12, 45, 58, Hex(0xffd060), Hex(0xb06010), 1.8);
    // Each band is a curve sagging to y + 3 at its middle (a Bézier with both controls 4 below
    // gives (4·3 + 4·3) / 8 = 3), with half-width w narrowing from 20 to 16 down the taper.
    for (auto [y, w, c] : {std::tuple{21.0, 20.0, 0xd8303a}, {31.0, 16.0, 0x3a6ad8}}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 24 - w, y);
        cairo_curve_to(cr, 24 - w / 2, y + 4, 24 + w / 2, y + 4, 24 + w, y);
        SetColor(cr, Hex(c));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    Highlight(cr, 14, 20, 4, 3, 0.5);
}

// 44 x 44: an ivory die showing five, three and two.
inline void DrawDie(cairo_t* cr)
{
    Polygon(cr, {{4, 12}, {16, 3}, {41, 5}, {30, 14}});
    Shade(cr, 4, 3, 41, 14, Hex(0xffffff), Hex(0xe0dcd0), 1.5);
    Polygon(cr, {{4, 12}, {30, 14}, {30, 41}, {4, 38}});
    Shade(cr, 4, 12, 30, 41, Hex(0xfaf6ec), Hex(0xc8c0ac), 1.6);
    Polygon(cr, {{30, 14}, {41, 5}, {41, 31}, {30, 41}});
    Shade(cr, 30, 5, 41, 41, Hex(0xd8d0bc), Hex(0x9a9280), 1.5);
    for (auto [x, y] : {std::pair{10.0, 19.0}, {24.0, 20.0}, {17.0, 27.0}, {10.0, 33.0}, {24.0, 34.0}})
        Dot(cr, x, y, 2.4, Hex(0x2a1a12));
    // The top shows three, the side two, flattened by the faces' slant.
    for (auto [x, y, rx, ry] : {std::tuple{16.0, 6.5, 2.2, 1.2},
                                {23.0, 8.5, 2.2, 1.2},
                                {30.0, 10.0, 2.2, 1.2},
                                {33.0, 18.0, 1.2, 2.2},
                                {38.0, 30.0, 1.2, 2.2}}) {
        Ellipse(cr, x, y, rx, ry);
        SetColor(cr, Hex(0x2a1a12));
        cairo_fill(cr);
    }
}

// 48 x 60: a red yo-yo hanging from its string.
inline void DrawYoyo(cairo_t* cr)
{
    // The string is drawn first, so the yo-yo's disc, starting at y 18, hides its lower end.
    Line(cr, 24, 0, 24, 30, Hex(0xf0f0e8), 1.4);
    cairo_arc(cr, 24, 38, 20, 0, 2 * kPi);
    Shade(cr, 4, 18, 44, 58, Hex(0xff6a5a), Hex(0x8a0a10), 1.8);
    cairo_arc(cr, 24, 38, 11, 0, 2 * kPi);
    Shade(cr, 13, 27, 35, 49, Hex(0xd83038), Hex(0xff8a7a), 1);
    Dot(cr, 24, 38, 3, Hex(0xf0d060));
    Highlight(cr, 15, 28, 4, 3, 0.5);
}

// 56 x 80: a diamond kite with its tail of bows.
inline void DrawKite(cairo_t* cr)
{
    cairo_new_path(cr);
    cairo_move_to(cr, 28, 56);
    cairo_curve_to(cr, 20, 62, 36, 66, 26, 74);
    cairo_curve_to(cr, 22, 76, 30, 78, 28, 79);
    Cord(cr, 1.2, Hex(0xf0f0e8));
    for (auto [x, y] : {std::pair{27.0, 63.0}, {29.0, 72.0}}) {
        Polygon(cr, {{x - 6, y - 3}, {x, y}, {x - 6, y + 3}});
        Shade(cr, x - 6, y - 3, x, y + 3, Hex(0xff6a5a), Hex(0xa01a14), 1);
        Polygon(cr, {{x + 6, y - 3}, {x, y}, {x + 6, y + 3}});
        Shade(cr, x, y - 3, x + 6, y + 3, Hex(0xff6a5a), Hex(0xa01a14), 1);
    }
    const std::pair<double, double> top{28, 2}, left{4, 22}, bottom{28, 56}, right{52, 22};
    const Rgb colours[] = {Hex(0xf0c030), Hex(0x3a7ad8), Hex(0xe84a3a), Hex(0x4aa85a)};
    const std::pair<double, double> corners[] = {top, right, bottom, left};
    // Each quarter is a triangle of two neighbouring corners and the centre (28, 22); the centre
    // shares x with top and bottom and y with left and right, so the min/max box of the two
    // corners always contains it.
    for (int i = 0; i < 4; ++i) {
        const auto a = corners[i], b = corners[(i + 1) % 4];
        Polygon(cr, {a, b, {28, 22}});
        Shade(cr, std::min(a.first, b.first), std::min(a.second, b.second), std::max(a.first, b.first),
              std::max(a.second, b.second), Mix(colours[i], Hex(0xffffff), 0.3), colours[i], 1.4);
    }
    Line(cr, 28, 2, 28, 56, kWoodDark, 1.4);
    Line(cr, 4, 22, 52, 22, kWoodDark, 1.4);
}

// 48 x 50: a wooden letter block showing an A and a B.
inline void DrawBlock(cairo_t* cr)
{
    Polygon(cr, {{3, 12}, {15, 3}, {45, 3}, {33, 12}});
    Shade(cr, 3, 3, 45, 12, Hex(0xf4d8a8), Hex(0xd8b078), 1.5);
    Polygon(cr, {{3, 12}, {33, 12}, {33, 47}, {3, 47}});
    Shade(cr, 3, 12, 33, 47, Hex(0xf0c888), Hex(0xb88848), 1.6);
    Polygon(cr, {{33, 12}, {45, 3}, {45, 38}, {33, 47}});
    Shade(cr, 33, 3, 45, 47, Hex(0xc89858), Hex(0x8a5a28), 1.5);
    RoundedRect(cr, 7, 16, 22, 27, 3);
    SetColor(cr, Hex(0x3a6ad8));
    cairo_fill(cr);
    UseFont(cr, "DejaVu Sans", 22, true);
    CentredText(cr, "A", 18, 38, Hex(0xffffff));
    // The B is moved to the side face's centre at x 39 and halved in width so it sits
    // foreshortened on the 12-wide face; the restore returns the matrix for what follows.
    cairo_save(cr);
    cairo_translate(cr, 39, 27);
    cairo_scale(cr, 0.5, 1);
    UseFont(cr, "DejaVu Sans", 20, true);
    CentredText(cr, "B", 0, 8, Hex(0xd8303a));
    cairo_restore(cr);
}

// 72 x 64: a toy sailing boat with a red hull and a white sail.
inline void DrawBoat(cairo_t* cr)
{
    // The mast comes first, then the flag and the sails either side of it, and the hull last, so
    // the hull covers the mast's foot at y 48 because the deck starts at y 46.
    Rod(cr, 34, 4, 34, 48, 2.5, kWood);
    Polygon(cr, {{34, 4}, {44, 7}, {34, 10}});
    Shade(cr, 34, 4, 44, 10, Hex(0xff6a5a), Hex(0xa01a14), 1);
    Polygon(cr, {{37, 10}, {66, 44}, {37, 44}});
    Shade(cr, 37, 10, 66, 44, Hex(0xffffff), Hex(0xc8ccd8), 1.5);
    Polygon(cr, {{31, 14}, {31, 44}, {10, 44}});
    Shade(cr, 10, 14, 31, 44, Hex(0xfff4e0), Hex(0xc8bca8), 1.5);
    cairo_move_to(cr, 2, 46);
    cairo_line_to(cr, 70, 46);
    cairo_curve_to(cr, 64, 58, 56, 62, 46, 62);
    cairo_line_to(cr, 20, 62);
    cairo_curve_to(cr, 12, 62, 6, 56, 2, 46);
    cairo_close_path(cr);
    Shade(cr, 2, 46, 70, 62, Hex(0xe84a3a), Hex(0x7a1010), 1.8);
    Line(cr, 6, 51, 66, 51, Hex(0xffffff), 2, 0.8);
}

inline const Register kToys{
    {"ball", DrawBall}, {"teddy", DrawTeddy}, {"top", DrawTop},     {"die", DrawDie},
    {"yoyo", DrawYoyo}, {"kite", DrawKite},   {"block", DrawBlock}, {"boat", DrawBoat},
};

} // namespace catalogueart
