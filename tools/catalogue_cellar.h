/*
 * Draws five cellar objects with cairo, each on the design canvas given above it, and registers
 * them by name in the shared drawing table when the program starts. Each drawing builds a path and
 * hands it to a shading or stroking helper, and later strokes are laid over earlier ones, so the
 * order of steps decides what covers what. Where a pattern must stay inside a shape, the outline
 * is traced again as a clip between cairo_save and cairo_restore.
 */
#pragma once
// The cellar's things: a keg, a lantern, a padlock, a jar of jam and a coil of rope.
#include "catalogue_art.h"

namespace catalogueart {

// 56 x 68: a small oak keg standing on end, bound with iron hoops.
inline void DrawBarrel(cairo_t* cr)
{
    auto side = [cr] {
        cairo_move_to(cr, 8, 8);
        cairo_curve_to(cr, 2, 26, 2, 42, 8, 60);
        cairo_line_to(cr, 48, 60);
        cairo_curve_to(cr, 54, 42, 54, 26, 48, 8);
        cairo_close_path(cr);
    };
    side();
    // The gradient spans the keg's widest extent, x 3 to 53, and is lightest at 0.3 so the left
    // side catches the light.
    ShadeStops(cr, 3, 0, 53, 0, {{0, Hex(0x7a4a22)}, {0.3, Hex(0xd89a58)}, {1, Hex(0x5a3014)}});
    // The outline is traced again and clipped so the staves and hoops stay inside the keg; the
    // restore ends the clip.
    cairo_save(cr);
    side();
    cairo_clip(cr);
    for (double x : {15.0, 24.0, 33.0, 42.0})
        Line(cr, x, 4, x + (x - 28) * 0.1, 64, Hex(0x4a2810), 1, 0.6);
    for (double y : {16.0, 52.0}) {
        cairo_rectangle(cr, 0, y - 3, 56, 6);
        Shade(cr, 0, y - 3, 56, y + 3, Hex(0x8a8a92), Hex(0x2a2a30), 1.2);
    }
    cairo_restore(cr);
    // The lid is drawn after the restore, unclipped, and its half-width of 20 reaches the top
    // corners at x 8 and 48.
    Ellipse(cr, 28, 8, 20, 5);
    Shade(cr, 8, 3, 48, 13, Hex(0xc8904e), Hex(0x6a3a18), 1.5);
    Dot(cr, 28, 8, 2.5, Hex(0x3a200c));
}

// 44 x 76: an iron lantern with a lit candle behind its glass.
inline void DrawLantern(cairo_t* cr)
{
    // The path is cleared so the handle arc joins nothing left over; the arc from pi to 2 pi is
    // the upper half of the circle.
    cairo_new_path(cr);
    cairo_arc(cr, 22, 8, 6, kPi, 2 * kPi);
    Cord(cr, 2.2, Hex(0x4a4a52));
    Polygon(cr, {{8, 22}, {22, 9}, {36, 22}});
    Shade(cr, 8, 9, 36, 22, Hex(0x6a6a74), Hex(0x1e1e24), 1.5);
    RoundedRect(cr, 9, 22, 26, 40, 2);
    SetColor(cr, Hex(0xffe8a8), 0.55);
    cairo_fill(cr);
    Glow(cr, 22, 40, 16, kAmber, 0.8);
    RoundedRect(cr, 19, 42, 6, 16, 1.5);
    Shade(cr, 19, 42, 25, 58, Hex(0xfffaf0), Hex(0xd8cbb0), 1);
    cairo_move_to(cr, 22, 31);
    cairo_curve_to(cr, 26, 36, 25, 40, 22, 42);
    cairo_curve_to(cr, 19, 40, 18, 36, 22, 31);
    FillVertical(cr, 31, 42, {{0, Hex(0xfff6c8)}, {1, kAmberDeep}});
    cairo_new_path(cr);
    for (double x : {9.0, 22.0, 35.0})
        Rod(cr, x, 22, x, 62, x == 22 ? 1.2 : 3, Hex(0x4a4a52));
    // Base and cap come last, so they cover the ends of the bars.
    RoundedRect(cr, 5, 60, 34, 12, 2);
    Shade(cr, 5, 60, 39, 72, Hex(0x6a6a74), Hex(0x1e1e24), 1.5);
    RoundedRect(cr, 7, 20, 30, 4, 1.5);
    Shade(cr, 7, 20, 37, 24, Hex(0x6a6a74), Hex(0x1e1e24), 1.2);
}

// 44 x 56: a brass padlock, shut.
inline void DrawPadlock(cairo_t* cr)
{
    cairo_new_path(cr);
    cairo_move_to(cr, 11, 26);
    cairo_line_to(cr, 11, 16);
    // The shackle rises from (11, 26), goes over a half circle of radius 11 and comes down to (33,
    // 26); its feet end below the body's top at 24, so the body drawn next hides them.
    cairo_arc(cr, 22, 16, 11, kPi, 2 * kPi);
    cairo_line_to(cr, 33, 26);
    Cord(cr, 5, kSilver);
    RoundedRect(cr, 3, 24, 38, 29, 5);
    Shade(cr, 3, 24, 41, 53, Hex(0xffe08a), kBrassDark, 1.8);
    Dot(cr, 22, 35, 3.5, Hex(0x2a1a08));
    Polygon(cr, {{20.5, 36}, {23.5, 36}, {24.5, 45}, {19.5, 45}});
    SetColor(cr, Hex(0x2a1a08));
    cairo_fill(cr);
    Line(cr, 8, 29, 8, 48, Hex(0xffffff), 2, 0.45);
}

// 44 x 56: a jar of strawberry jam with a gingham cloth tied over its lid and a label.
inline void DrawJamJar(cairo_t* cr)
{
    RoundedRect(cr, 5, 14, 34, 40, 6);
    Shade(cr, 5, 14, 39, 54, Hex(0xe04050), Hex(0x6a0a18), 1.8);
    RoundedRect(cr, 11, 28, 22, 14, 2);
    Shade(cr, 11, 28, 33, 42, kParchment, kParchmentDark, 1);
    Line(cr, 14, 33, 30, 33, kInk, 1, 0.7);
    Line(cr, 14, 37, 26, 37, kInk, 1, 0.7);
    Line(cr, 9, 20, 9, 48, Hex(0xffffff), 2.4, 0.5);
    // The cloth over the lid, red and white checks, and its string.
    cairo_move_to(cr, 3, 14);
    cairo_curve_to(cr, 2, 4, 42, 4, 41, 14);
    cairo_line_to(cr, 38, 20);
    cairo_line_to(cr, 6, 20);
    cairo_close_path(cr);
    Shade(cr, 2, 4, 42, 20, Hex(0xffffff), Hex(0xd8d0d0), 1.4);
    // The cloth path is traced again as a clip; stripes every 8 units across and down overlap at
    // 0.55 and 0.45 opacity, so their crossings come out darker.
    cairo_save(cr);
    cairo_move_to(cr, 3, 14);
    cairo_curve_to(cr, 2, 4, 42, 4, 41, 14);
    cairo_line_to(cr, 38, 20);
    cairo_line_to(cr, 6, 20);
    cairo_close_path(cr);
    cairo_clip(cr);
    for (double x = 4; x < 42; x += 8) {
        cairo_rectangle(cr, x, 0, 4, 22);
        SetColor(cr, Hex(0xd03040), 0.55);
        cairo_fill(cr);
    }
    for (double y = 6; y < 22; y += 8) {
        cairo_rectangle(cr, 0, y, 44, 4);
        SetColor(cr, Hex(0xd03040), 0.45);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    Line(cr, 6, 17, 38, 17, Hex(0x8a6a3a), 1.6);
}

// 68 x 52: a coil of hemp rope lying flat, its end trailing to the right.
inline void DrawRope(cairo_t* cr)
{
    const Rgb hemp = Hex(0xd8b880);
    // Four rings, each smaller and higher: i = 0 gives half-widths 30 by 15 centred at y 30, i = 3
    // gives 15 by about 9.4 at y 24, and each ring mixes in 0.12 more of the darker brown.
    for (int i = 0; i < 4; ++i) {
        const double ry = 20 - i * 2.5, rx = 30 - i * 5;
        cairo_new_path(cr);
        Ellipse(cr, 32, 30 - i * 2, rx, ry * 0.75);
        Cord(cr, 5.5, Mix(hemp, Hex(0x8a6a3a), i * 0.12));
        // Fourteen short ticks on each ring's own ellipse mark the twist of the strands.
        for (int k = 0; k < 14; ++k) {
            const double a = k * 2 * kPi / 14;
            const double x = 32 + std::cos(a) * rx, y = 30 - i * 2 + std::sin(a) * ry * 0.75;
            Line(cr, x - 1.5, y - 1.5, x + 1.5, y + 1.5, Hex(0x8a6a3a), 0.9, 0.7);
        }
    }
    cairo_new_path(cr);
    cairo_move_to(cr, 56, 40);
    cairo_curve_to(cr, 62, 44, 64, 48, 66, 48);
    Cord(cr, 5.5, hemp);
    // The dark ellipse at y 24 is the hollow in the middle, inside the innermost ring's half-width
    // of 15.
    Ellipse(cr, 32, 24, 12, 6);
    SetColor(cr, Hex(0x2a1a0c), 0.6);
    cairo_fill(cr);
}

// std::map::insert keeps the first drawing under a name, so reusing one of these names elsewhere
// would not replace it.
inline const Register kCellarThings{
    {"barrel", DrawBarrel},  {"lantern", DrawLantern}, {"padlock", DrawPadlock},
    {"jam_jar", DrawJamJar}, {"rope", DrawRope},
};

} // namespace catalogueart
