/*
 * Draws six garden objects with cairo on their design canvases and registers them by name in the
 * shared drawing table. Each is built from paths handed to shading or stroking helpers, so later
 * parts cover earlier ones; the watering can, for one, lays its body over the ends of its spout
 * and handle. Leaves and wings are traced in a local frame that is moved, rotated or mirrored
 * inside cairo_save and cairo_restore. Patterns are kept inside a shape by clipping to its outline
 * traced again.
 */
#pragma once
// The garden's things: a watering can, a trowel, a potted seedling, an acorn, a snail and a
// butterfly.
#include "catalogue_art.h"

namespace catalogueart {

// 80 x 60: a green watering can, its spout with a rose to the left.
inline void DrawWateringCan(cairo_t* cr)
{
    // The spout runs from inside the body at (30, 40) up to (8, 14), where the rose sits; the body
    // drawn later hides its lower end.
    Rod(cr, 30, 40, 8, 14, 5, Hex(0x4a9a5a));
    Polygon(cr, {{2, 8}, {10, 4}, {16, 16}, {8, 20}});
    Shade(cr, 2, 4, 16, 20, Hex(0x7ac88a), Hex(0x2a6a3a), 1.4);
    // Cleared so the handle curve starts a path of its own; Cord strokes it and then clears it.
    cairo_new_path(cr);
    cairo_move_to(cr, 36, 22);
    cairo_curve_to(cr, 40, 2, 70, 2, 72, 24);
    Cord(cr, 4.5, Hex(0x4a9a5a));
    // The body spans x 28 to 74 and y 22 to 54 under a top ellipse 5 high; the dark ellipse,
    // half-width 18 against the top's 23, is the opening.
    Cylinder(cr, 28, 74, 22, 54, 5, Hex(0x8ad09a), Hex(0x1e5a2e), Hex(0x3a8a4a));
    Ellipse(cr, 51, 22, 18, 3);
    SetColor(cr, Hex(0x0e2a14));
    cairo_fill(cr);
    Line(cr, 30, 34, 74, 34, Hex(0x2a6a3a), 1.2, 0.7);
    Line(cr, 36, 28, 36, 50, Hex(0xffffff), 2.4, 0.35);
}

// 80 x 30: a garden trowel lying on its side, its blade to the right.
inline void DrawTrowel(cairo_t* cr)
{
    RoundedRect(cr, 2, 10, 30, 11, 5);
    Shade(cr, 2, 10, 32, 21, Hex(0xe8a060), Hex(0x7a3e18), 1.5);
    Line(cr, 6, 13, 28, 13, Hex(0xffffff), 1.4, 0.4);
    // The ferrule spans x 31 to 42, bridging the handle's end at 32 and the blade's base at 40.
    Rod(cr, 31, 15.5, 42, 15.5, 3.5, kSilverDark);
    cairo_move_to(cr, 40, 8);
    cairo_curve_to(cr, 56, 3, 72, 8, 78, 15);
    cairo_curve_to(cr, 72, 22, 56, 27, 40, 22);
    cairo_close_path(cr);
    Shade(cr, 40, 4, 78, 26, Hex(0xeef2f6), Hex(0x6a7480), 1.6);
    Line(cr, 44, 15, 72, 15, Hex(0x5a6470), 1, 0.6);
}

// 52 x 64: a terracotta pot with a seedling of four leaves.
inline void DrawFlowerPot(cairo_t* cr)
{
    // The stem comes first, so the pot's rim drawn later covers its foot.
    Line(cr, 26, 34, 26, 14, Hex(0x2f6a2a), 2.4);
    for (auto [x, y, a] : {std::tuple{17.0, 14.0, -0.5}, {35.0, 12.0, 0.5}, {18.0, 26.0, -0.2}, {34.0, 24.0, 0.3}}) {
        cairo_save(cr);
        // Each leaf is traced pointing along +x from the stem at (26, y + 4); leaves whose x lies
        // left of 26 get a further half turn so they point left, and the small angle tilts them. A
        // cairo path keeps its place after the restore, so Shade's box around (x, y) is in canvas
        // units.
        cairo_translate(cr, 26, y + 4);
        cairo_rotate(cr, a + (x < 26 ? kPi : 0));
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 4, -7, 12, -7, 14, 0);
        cairo_curve_to(cr, 12, 6, 4, 6, 0, 0);
        cairo_restore(cr);
        Shade(cr, x - 8, y - 6, x + 8, y + 6, Hex(0x9ad86a), Hex(0x2f6a2a), 1.2);
    }
    // Pot body, then the rim over its top edge, then a dark strip of soil on the rim.
    Polygon(cr, {{10, 40}, {42, 40}, {38, 62}, {14, 62}});
    Shade(cr, 10, 40, 42, 62, Hex(0xe08a58), Hex(0x8a3a18), 1.6);
    RoundedRect(cr, 6, 32, 40, 10, 2);
    Shade(cr, 6, 32, 46, 42, Hex(0xf0a070), Hex(0x9a4a20), 1.6);
    Ellipse(cr, 26, 33, 17, 2);
    SetColor(cr, Hex(0x3a2410));
    cairo_fill(cr);
    Line(cr, 16, 45, 18, 58, Hex(0xffffff), 2, 0.3);
}

// 40 x 52: an acorn in its cup.
inline void DrawAcorn(cairo_t* cr)
{
    cairo_move_to(cr, 8, 22);
    cairo_curve_to(cr, 6, 40, 14, 50, 20, 50);
    cairo_curve_to(cr, 26, 50, 34, 40, 32, 22);
    cairo_close_path(cr);
    Shade(cr, 6, 20, 34, 50, Hex(0xe0a050), Hex(0x8a4a14), 1.6);
    Highlight(cr, 14, 34, 3, 7, 0.4);
    cairo_move_to(cr, 4, 24);
    cairo_curve_to(cr, 4, 10, 36, 10, 36, 24);
    cairo_curve_to(cr, 26, 28, 14, 28, 4, 24);
    Shade(cr, 4, 12, 36, 28, Hex(0xa8885a), Hex(0x5a4020), 1.6);
    // The cap path is traced again as a clip; six pairs of crossing lines, 7 units apart, make a
    // diamond pattern on the cup.
    cairo_save(cr);
    cairo_move_to(cr, 4, 24);
    cairo_curve_to(cr, 4, 10, 36, 10, 36, 24);
    cairo_curve_to(cr, 26, 28, 14, 28, 4, 24);
    cairo_clip(cr);
    for (int i = 0; i < 6; ++i) {
        Line(cr, i * 7.0, 10, i * 7.0 + 12, 28, Hex(0x4a3018), 0.9, 0.6);
        Line(cr, i * 7.0, 28, i * 7.0 + 12, 10, Hex(0x4a3018), 0.9, 0.6);
    }
    cairo_restore(cr);
    Rod(cr, 20, 14, 22, 4, 2.5, Hex(0x6a4a24));
}

// 64 x 44: a snail with a spiral shell, creeping to the right.
inline void DrawSnail(cairo_t* cr)
{
    cairo_move_to(cr, 2, 40);
    cairo_curve_to(cr, 18, 34, 44, 34, 52, 28);
    cairo_curve_to(cr, 54, 22, 56, 16, 60, 14);
    cairo_curve_to(cr, 65, 18, 63, 32, 58, 38);
    cairo_curve_to(cr, 50, 44, 20, 44, 2, 40);
    Shade(cr, 2, 16, 62, 44, Hex(0xe8e0b8), Hex(0x9a9068), 1.8);
    Rod(cr, 56, 20, 52, 6, 2.2, Hex(0xd8d0a8));
    Rod(cr, 59, 19, 62, 6, 2.2, Hex(0xd8d0a8));
    Dot(cr, 52, 6, 2.4, kOutline);
    Dot(cr, 62, 6, 2.4, kOutline);
    Dot(cr, 57, 27, 1.5, kOutline);
    // The shell, of radius 17, is drawn over the body's middle.
    cairo_arc(cr, 28, 21, 17, 0, 2 * kPi);
    Shade(cr, 11, 4, 45, 38, Hex(0xe8a858), Hex(0x8a4418), 1.8);
    cairo_new_path(cr);
    // The spiral has 61 points 0.2 radians apart, its radius falling 0.22 a step, from 15 at i = 0
    // to 1.8 at i = 60: about 1.9 turns, all inside the shell.
    for (int i = 0; i <= 60; ++i) {
        const double a = i * 0.2, r = 15 - i * 0.22;
        const double x = 28 + std::cos(a) * r, y = 21 + std::sin(a) * r;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    SetColor(cr, Hex(0x6a3010), 0.85);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    Highlight(cr, 20, 11, 5, 3, 0.4);
}

// 64 x 50: a butterfly with open wings, orange and black with white spots.
inline void DrawButterfly(cairo_t* cr)
{
    for (double side : {-1.0, 1.0}) {
        // Both wings on a side are traced in a frame moved to (32, 26) and scaled by side, so -1
        // mirrors them; restoring before Shade puts the gradient box back in canvas units while
        // the path keeps its place.
        cairo_save(cr);
        cairo_translate(cr, 32, 26);
        cairo_scale(cr, side, 1);
        cairo_move_to(cr, 1, -2);
        cairo_curve_to(cr, 10, -24, 30, -26, 30, -12);
        cairo_curve_to(cr, 30, -4, 20, 2, 1, 2);
        cairo_close_path(cr);
        cairo_move_to(cr, 1, 2);
        cairo_curve_to(cr, 16, 4, 24, 14, 18, 20);
        cairo_curve_to(cr, 12, 24, 4, 16, 1, 4);
        cairo_close_path(cr);
        cairo_restore(cr);
        Shade(cr, 32 + side * 2, 0, 32 + side * 30, 48, Hex(0xffb040), Hex(0xc0501a), 1.8);
        cairo_save(cr);
        cairo_translate(cr, 32, 26);
        cairo_scale(cr, side, 1);
        // The dark band along the upper wing's outer edge is built in the mirrored frame but
        // stroked after the restore, so its 3.5 width is in canvas units.
        cairo_new_path(cr);
        cairo_move_to(cr, 10, -17);
        cairo_curve_to(cr, 20, -24, 30, -22, 30, -12);
        cairo_restore(cr);
        SetColor(cr, Hex(0x2a1a10));
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
        // Spot offsets are mirrored by side and measured from the wing frame's origin at (32, 26).
        for (auto [x, y] : {std::pair{24.0, -15.0}, {18.0, -19.0}, {14.0, 14.0}})
            Dot(cr, 32 + side * x, 26 + y, 1.6, Hex(0xffffff));
    }
    // Body and antennae come last, over the inner edges of the wings.
    RoundedRect(cr, 30, 12, 4, 30, 2);
    Shade(cr, 30, 12, 34, 42, Hex(0x5a4a3a), Hex(0x1a1008), 1);
    Line(cr, 31, 13, 26, 4, kOutline, 1.2);
    Line(cr, 33, 13, 38, 4, kOutline, 1.2);
}

inline const Register kGardenThings{
    {"watering_can", DrawWateringCan},
    {"trowel", DrawTrowel},
    {"flower_pot", DrawFlowerPot},
    {"acorn", DrawAcorn},
    {"snail", DrawSnail},
    {"butterfly", DrawButterfly},
};

} // namespace catalogueart
