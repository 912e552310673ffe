/*
 * Draws seven music-room instruments with cairo, each function painting into the box named in its
 * comment by building paths and passing them to helpers from catalogue_art.h. Later steps paint
 * over earlier ones, so each function's order of calls is its back-to-front layering. kMusic pairs
 * each name string with its drawing function.
 */
#pragma once
// The music room's things: a violin, a trumpet, a drum, a flute, a tambourine, a maraca and a
// triangle.
#include "catalogue_art.h"

namespace catalogueart {

// 40 x 92: a violin standing upright, its scroll at the top.
inline void DrawViolin(cairo_t* cr)
{
    // The outline is symmetric about x = 20: each right-hand control point at x has a left-hand
    // twin at 40 - x, as 34 and 38 on the upper bout against 6 and 2.
    auto body = [cr] {
        cairo_move_to(cr, 20, 34);
        cairo_curve_to(cr, 34, 32, 38, 40, 32, 50);
        cairo_curve_to(cr, 30, 54, 30, 58, 33, 62);
        cairo_curve_to(cr, 42, 74, 34, 90, 20, 90);
        cairo_curve_to(cr, 6, 90, -2, 74, 7, 62);
        cairo_curve_to(cr, 10, 58, 10, 54, 8, 50);
        cairo_curve_to(cr, 2, 40, 6, 32, 20, 34);
        cairo_close_path(cr);
    };
    body();
    cairo_pattern_t* p = cairo_pattern_create_radial(14, 48, 2, 20, 62, 32);
    AddStop(p, 0, Hex(0xf0a050));
    AddStop(p, 1, Hex(0x7a2a08));
    FillAndRim(cr, p, kOutline, 0.85, 1.8);
    // The f-holes, the fingerboard, the bridge, the tailpiece and the strings.
    for (double side : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 20 + side * 7, 56);
        cairo_curve_to(cr, 20 + side * 9, 62, 20 + side * 5, 66, 20 + side * 7, 72);
        SetColor(cr, Hex(0x2a1004));
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
    Polygon(cr, {{17, 12}, {23, 12}, {24, 64}, {16, 64}});
    Shade(cr, 16, 12, 24, 64, Hex(0x3a3a40), Hex(0x0a0a0e), 1.2);
    Polygon(cr, {{16, 76}, {24, 76}, {23, 88}, {17, 88}});
    Shade(cr, 16, 76, 24, 88, Hex(0x3a3a40), Hex(0x0a0a0e), 1.2);
    Line(cr, 13, 70, 27, 70, Hex(0xe8c890), 2.2);
    for (double x : {18.0, 19.4, 20.6, 22.0})
        Line(cr, x, 12, x, 78, Hex(0xf0f0e8), 0.5, 0.8);
    // cairo_arc joins its start to any current point with a line, so the path is cleared first;
    // the scroll is then a circle of radius 4.5 at (20, 7).
    cairo_new_path(cr);
    cairo_arc(cr, 20, 7, 4.5, 0, 2 * kPi);
    Shade(cr, 15, 2, 25, 12, Hex(0xc87a38), Hex(0x5a2a08), 1.3);
    Line(cr, 15, 12, 25, 12, Hex(0x3a1a08), 2);
}

// 88 x 44: a brass trumpet lying with its bell to the right.
inline void DrawTrumpet(cairo_t* cr)
{
    // One stroke covers two subpaths: the straight pipe along y 16 from 20 to 58, and a loop from
    // (30, 16) round the left, down to y 32 and back up to (58, 16).
    cairo_new_path(cr);
    cairo_move_to(cr, 20, 16);
    cairo_line_to(cr, 58, 16);
    cairo_move_to(cr, 30, 16);
    cairo_curve_to(cr, 18, 16, 18, 32, 30, 32);
    cairo_line_to(cr, 56, 32);
    cairo_curve_to(cr, 66, 32, 66, 16, 58, 16);
    Cord(cr, 4, kBrass);
    RoundedRect(cr, 2, 13, 10, 6, 2);
    Shade(cr, 2, 13, 12, 19, Hex(0xffe08a), kBrassDark, 1.2);
    Rod(cr, 10, 16, 22, 16, 3, kBrass);
    cairo_move_to(cr, 58, 13);
    cairo_curve_to(cr, 70, 12, 78, 6, 84, 2);
    cairo_line_to(cr, 84, 32);
    cairo_curve_to(cr, 78, 26, 70, 20, 58, 19);
    cairo_close_path(cr);
    Shade(cr, 58, 2, 84, 32, Hex(0xffe8a0), kBrassDark, 1.6);
    Ellipse(cr, 84, 17, 3, 15);
    Shade(cr, 81, 2, 87, 32, kBrassDark, Hex(0xffe08a), 1.4);
    for (double x : {34.0, 41.0, 48.0}) {
        RoundedRect(cr, x - 2.5, 8, 5, 26, 1.5);
        Shade(cr, x - 2.5, 8, x + 2.5, 34, Hex(0xffe08a), kBrassDark, 1.2);
        Ellipse(cr, x, 7, 3.5, 1.8);
        Shade(cr, x - 3.5, 5, x + 3.5, 9, Hex(0xf4f4f4), Hex(0x9a9a9a), 1);
    }
    Line(cr, 62, 14, 78, 7, Hex(0xffffff), 1.4, 0.6);
}

// 64 x 60: a red drum with cords and two sticks crossed on its head.
inline void DrawDrum(cairo_t* cr)
{
    Cylinder(cr, 4, 60, 18, 50, 8, Hex(0xf05a4a), Hex(0x7a0a10), Hex(0xf4ecdc));
    // The cord zigzags between the hoops round the front of the shell.
    auto front = [](double x, double y) {
        const double u = (x - 32) / 28;
        return y + 8 * std::sqrt(std::max(0.0, 1 - u * u));
    };
    cairo_new_path(cr);
    // Points at x 8, 14, ..., 56 alternate between bases 20 and 48, giving the zigzag; the first
    // cairo_line_to on the empty path acts as a move.
    for (int i = 0; i <= 8; ++i) {
        const double x = 8 + i * 6;
        cairo_line_to(cr, x, front(x, i % 2 ? 48 : 20));
    }
    SetColor(cr, Hex(0xf0e0b0));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // Each hoop is the front half of an ellipse, a unit arc from 0 to π under a 28 by 8 scale;
    // restoring before Cord strokes it under the unscaled matrix, so the line width is not
    // stretched.
    for (double y : {22.0, 52.0}) {
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, 32, y);
        cairo_scale(cr, 28, 8);
        cairo_arc(cr, 0, 0, 1, 0, kPi);
        cairo_restore(cr);
        Cord(cr, 2.5, Hex(0xe8c060));
    }
    Rod(cr, 14, 4, 40, 16, 2.5, Hex(0xe8c890));
    Rod(cr, 50, 4, 26, 16, 2.5, Hex(0xe8c890));
    Dot(cr, 14, 4, 3, Hex(0xf4ecdc));
    Dot(cr, 50, 4, 3, Hex(0xf4ecdc));
}

// 80 x 40: a silver flute lying aslant, its mouthpiece at the left.
inline void DrawFlute(cairo_t* cr)
{
    Rod(cr, 4, 30, 76, 8, 5, kSilver);
    const double dx = 72, dy = -22, len = std::hypot(dx, dy);
    for (int i = 0; i < 6; ++i) {
        const double t = 0.35 + i * 0.09;
        Dot(cr, 4 + dx * t, 30 + dy * t, 2.2, kOutline);
        Dot(cr, 4 + dx * t, 30 + dy * t, 1.4, Hex(0xe8eef4));
    }
    Ellipse(cr, 4 + dx * 0.1, 30 + dy * 0.1, 2.4, 1.6);
    SetColor(cr, kOutline);
    cairo_fill(cr);
    for (double t : {0.2, 0.92}) {
        // (nx, ny) is the tube's unit normal (-dy, dx) / len scaled to 4, so each joint is an
        // 8-long line across the tube; at t = 0.2 the centre is (18.4, 25.6) and the normal about
        // (1.17, 3.83).
        const double x = 4 + dx * t, y = 30 + dy * t, nx = -dy / len * 4, ny = dx / len * 4;
        Line(cr, x - nx, y - ny, x + nx, y + ny, kSilverDark, 1.2);
    }
}

// 64 x 48: a tambourine tilted towards the viewer, its jingles round the rim.
inline void DrawTambourine(cairo_t* cr)
{
    Ellipse(cr, 32, 26, 29, 19);
    Shade(cr, 3, 7, 61, 45, Hex(0xd89a58), Hex(0x6a3414), 1.8);
    Ellipse(cr, 32, 22, 25, 15);
    Shade(cr, 7, 7, 57, 37, Hex(0xfaf2e0), Hex(0xd8c8a8), 1.3);
    for (int i = 0; i < 6; ++i) {
        // Angles from 0.1π to 0.9π all have positive sine, so the six jingles fall on the lower,
        // nearer half of the 29 by 17 ellipse round (32, 28).
        const double a = kPi * 0.1 + i * kPi * 0.16;
        const double x = 32 + std::cos(a) * 29, y = 28 + std::sin(a) * 17;
        RoundedRect(cr, x - 4, y - 2.5, 8, 5, 2);
        SetColor(cr, Hex(0x1a1008));
        cairo_fill(cr);
        Ellipse(cr, x, y, 3.5, 2);
        Shade(cr, x - 3.5, y - 2, x + 3.5, y + 2, Hex(0xf4f4f4), kSilverDark, 0.8);
    }
    Line(cr, 22, 16, 42, 14, Hex(0xc8a070), 1, 0.5);
}

// 40 x 80: a maraca of painted gourd on a wooden handle.
inline void DrawMaraca(cairo_t* cr)
{
    Rod(cr, 20, 40, 20, 76, 6, Hex(0xd8a060));
    Ellipse(cr, 20, 22, 17, 20);
    Shade(cr, 3, 2, 37, 42, Hex(0x7ad86a), Hex(0x1a6a2a), 1.8);
    // The gourd is traced again as a clip so the zigzags and the stripe stay inside it; the
    // restore lifts the clip before the highlight.
    cairo_save(cr);
    Ellipse(cr, 20, 22, 17, 20);
    cairo_clip(cr);
    for (double y : {14.0, 30.0}) {
        cairo_new_path(cr);
        for (int i = 0; i <= 8; ++i)
            cairo_line_to(cr, 2 + i * 4.5, y + (i % 2 ? -3 : 3));
        SetColor(cr, Hex(0xffd040));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, 0, 20, 40, 4);
    SetColor(cr, Hex(0xe84a3a));
    cairo_fill(cr);
    cairo_restore(cr);
    Highlight(cr, 12, 12, 4, 6, 0.4);
}

// 60 x 64: a steel triangle hanging from its loop, with its beater.
inline void DrawTriangle(cairo_t* cr)
{
    cairo_new_path(cr);
    cairo_arc(cr, 28, 6, 4, kPi, 2.2 * kPi);
    Cord(cr, 1.2, Hex(0xe84a3a));
    cairo_new_path(cr);
    cairo_move_to(cr, 24, 14);
    cairo_line_to(cr, 6, 52);
    cairo_line_to(cr, 50, 52);
    cairo_line_to(cr, 30, 12);
    Cord(cr, 4, kSilver);
    Rod(cr, 36, 60, 58, 38, 2, kSilverDark);
    Dot(cr, 36, 60, 2.2, kSilverDark);
}

inline const Register kMusic{
    {"violin", DrawViolin},         {"trumpet", DrawTrumpet}, {"drum", DrawDrum},         {"flute", DrawFlute},
    {"tambourine", DrawTambourine}, {"maraca", DrawMaraca},   {"triangle", DrawTriangle},
};

} // namespace catalogueart
