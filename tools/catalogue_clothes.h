/*
 * Draws five items of clothing with cairo, each on the design canvas given above it, and registers
 * them by name in the shared drawing table. Shapes are traced as paths and shaded, with later
 * parts such as cuffs, soles and knots laid over the edges of earlier ones. The sock's stripes are
 * kept inside its outline by a clip.
 */
#pragma once
// The clothes: a glove, a boot, a striped sock, a button and a bow tie.
#include "catalogue_art.h"

namespace catalogueart {

// 52 x 68: a brown leather glove, fingers up.
inline void DrawGlove(cairo_t* cr)
{
    // The outline goes up the left side and thumb, then over four fingertips, each closed by a
    // small curve, and down the right side.
    auto hand = [cr] {
        cairo_move_to(cr, 12, 62);
        cairo_line_to(cr, 12, 38);
        cairo_curve_to(cr, 6, 34, 2, 28, 4, 24); // the thumb
        cairo_curve_to(cr, 6, 20, 10, 22, 14, 28);
        cairo_line_to(cr, 14, 12);
        cairo_curve_to(cr, 14, 8, 20, 8, 20, 12);
        cairo_line_to(cr, 21, 6);
        cairo_curve_to(cr, 21, 2, 28, 2, 28, 6);
        cairo_line_to(cr, 29, 8);
        cairo_curve_to(cr, 29, 4, 36, 4, 36, 8);
        cairo_line_to(cr, 37, 16);
        cairo_curve_to(cr, 37, 12, 44, 12, 44, 16);
        cairo_line_to(cr, 44, 40);
        cairo_curve_to(cr, 44, 48, 42, 54, 42, 62);
        cairo_close_path(cr);
    };
    hand();
    Shade(cr, 2, 2, 44, 62, Hex(0xc88a50), Hex(0x6a3814), 1.8);
    // The seams at x 20.5, 28.5 and 36.5 fall in the gaps between the fingertips.
    for (double x : {20.5, 28.5, 36.5})
        Line(cr, x, 12, x, 30, Hex(0x5a2c10), 1.1, 0.7);
    // The cuff covers the hand's open bottom at y 62.
    RoundedRect(cr, 10, 56, 34, 10, 2);
    Shade(cr, 10, 56, 44, 66, Hex(0xa86a38), Hex(0x4a2408), 1.5);
    Line(cr, 17, 16, 17, 40, Hex(0xffffff), 1.6, 0.3);
}

// 60 x 68: a black leather boot with laces, its toe to the left.
inline void DrawBoot(cairo_t* cr)
{
    cairo_move_to(cr, 28, 2);
    cairo_line_to(cr, 50, 2);
    cairo_curve_to(cr, 50, 20, 54, 40, 56, 56);
    cairo_line_to(cr, 56, 60);
    cairo_line_to(cr, 6, 60);
    cairo_curve_to(cr, 2, 60, 2, 50, 8, 46);
    cairo_curve_to(cr, 16, 42, 26, 40, 28, 32);
    cairo_close_path(cr);
    Shade(cr, 2, 2, 56, 60, Hex(0x6a5a50), Hex(0x1a1410), 1.8);
    // The sole, starting at y 59, is drawn over the upper's bottom edge at 60.
    RoundedRect(cr, 4, 59, 53, 7, 2);
    Shade(cr, 4, 59, 57, 66, Hex(0x8a6a4a), Hex(0x3a2414), 1.4);
    // Five laces, at y 10, 17, 24, 31 and 38; each eyelet sits 0.6 further left than the one
    // above, and its dot is drawn after the lace so it covers the lace's end.
    for (int i = 0; i < 5; ++i) {
        const double y = 10 + i * 7;
        Line(cr, 30 - i * 0.6, y, 44, y + 3, Hex(0xe8dcc0), 1.4);
        Dot(cr, 30 - i * 0.6, y, 1.2, kBrass);
    }
    Line(cr, 10, 50, 24, 46, Hex(0xffffff), 1.6, 0.3);
}

// 48 x 68: a woollen sock with red and cream stripes.
inline void DrawSock(cairo_t* cr)
{
    auto sock = [cr] {
        cairo_move_to(cr, 16, 2);
        cairo_line_to(cr, 40, 2);
        cairo_line_to(cr, 40, 44);
        cairo_curve_to(cr, 40, 58, 30, 66, 16, 66);
        cairo_curve_to(cr, 4, 66, 2, 52, 10, 48);
        cairo_curve_to(cr, 16, 44, 16, 40, 16, 36);
        cairo_close_path(cr);
    };
    sock();
    Shade(cr, 2, 2, 40, 66, Hex(0xf8f0e0), Hex(0xb8a890), 1.8);
    // The outline is traced three times: to shade, to clip the stripes at y 8, 18, 28 and 38 and
    // the red toe, and to stroke the rim again after the restore, since the stripes painted over
    // the first rim.
    cairo_save(cr);
    sock();
    cairo_clip(cr);
    for (double y = 8; y < 44; y += 10) {
        cairo_rectangle(cr, 0, y, 48, 5);
        SetColor(cr, Hex(0xc8283a), 0.9);
        cairo_fill(cr);
    }
    Ellipse(cr, 12, 58, 10, 8);
    SetColor(cr, Hex(0xc8283a), 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
    sock();
    SetColor(cr, kOutline, 0.85);
    // The width is at least 1.8, or one device pixel if that is larger.
    cairo_set_line_width(cr, std::max(1.8, DevicePixel(cr)));
    cairo_stroke(cr);
    RoundedRect(cr, 14, 1, 28, 6, 2);
    Shade(cr, 14, 1, 42, 7, Hex(0xffffff), Hex(0xc8bca8), 1.3);
}

// 40 x 40: a big coat button with four holes.
inline void DrawButton(cairo_t* cr)
{
    cairo_arc(cr, 20, 20, 18, 0, 2 * kPi);
    Shade(cr, 2, 2, 38, 38, Hex(0x6ab0e8), Hex(0x1a4a8a), 1.8);
    // The inner disc is shaded with the rim's two colours swapped, so it reads as a recess.
    cairo_arc(cr, 20, 20, 12, 0, 2 * kPi);
    Shade(cr, 8, 8, 32, 32, Hex(0x2a5a9a), Hex(0x5a9ad8), 1);
    for (auto [x, y] : {std::pair{16.0, 16.0}, {24.0, 16.0}, {16.0, 24.0}, {24.0, 24.0}})
        Dot(cr, x, y, 2.2, Hex(0x0a1a3a));
    Line(cr, 16, 16, 24, 24, Hex(0xe8dcc0), 1.2);
    Line(cr, 24, 16, 16, 24, Hex(0xe8dcc0), 1.2);
    Highlight(cr, 12, 10, 4, 2.5, 0.5);
}

// 64 x 36: a red bow tie with white spots.
inline void DrawBowTie(cairo_t* cr)
{
    // Each wing is the same path with its offsets from the centre line x 32 multiplied by side, so
    // -1 mirrors it to the left; the spots are mirrored the same way.
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, 32, 14);
        cairo_curve_to(cr, 32 + side * 14, 6, 32 + side * 24, 2, 32 + side * 29, 4);
        cairo_curve_to(cr, 32 + side * 31, 12, 32 + side * 31, 24, 32 + side * 29, 32);
        cairo_curve_to(cr, 32 + side * 24, 34, 32 + side * 14, 30, 32, 22);
        cairo_close_path(cr);
        Shade(cr, 32 + side * 2, 2, 32 + side * 31, 34, Hex(0xf04a4a), Hex(0x8a0a14), 1.8);
        for (auto [x, y] : {std::pair{12.0, 10.0}, {22.0, 14.0}, {14.0, 24.0}, {25.0, 26.0}})
            Dot(cr, 32 + side * x, y, 1.8, Hex(0xffffff), 0.9);
    }
    // The knot is drawn last, covering where the wings meet between y 14 and 22.
    RoundedRect(cr, 27, 11, 10, 14, 3);
    Shade(cr, 27, 11, 37, 25, Hex(0xd83030), Hex(0x6a0a10), 1.6);
}

inline const Register kClothes{
    {"glove", DrawGlove}, {"boot", DrawBoot}, {"sock", DrawSock}, {"button", DrawButton}, {"bow_tie", DrawBowTie},
};

} // namespace catalogueart
