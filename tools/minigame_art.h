#pragma once
// The mini-games' pictures, drawn with the art kit: the screens' backgrounds, the frame and the
// progress bar of the mini-game screen, the pipe pieces (at rest, lifted, turning, lit by water),
// the puzzle's portrait with its one-colour-per-piece mask and its faded back, the Tumble runes
// in their five animations, and the gears with their shadows, axes and border.
//
// The sizes here agree with Data/Logic/Levels/mini_games.xml: the pipe cell, the Tumble cell,
// the puzzle picture's size and place, the gears' tooth geometry and teeth counts.
#include "art_kit.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace minigameart {

using namespace artkit;

inline const std::string kFolder = "Data/Gui/MiniGames/";

// ---- The screen: backgrounds, frame and progress bar -----------------------------------------

// A dark panel with a soft inner bevel, used as the recess a board lies in.
inline void Recess(cairo_t* cr, double x, double y, double w, double h, const Rgb& base)
{
    SoftShadow(cr, 800, 600, 0, 4, 8, 0.7, [&](cairo_t* c) { RoundedRect(c, x - 6, y - 6, w + 12, h + 12, 10); });
    RoundedRect(cr, x - 6, y - 6, w + 12, h + 12, 10);
    FillVertical(cr, y, y + h, {{0, Mix(base, Hex(0x000000), 0.35)}, {1, Mix(base, Hex(0x000000), 0.6)}});
    SetColor(cr, kBronze, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// Scattered soft blotches that break up a flat surface.
inline void Mottle(cairo_t* cr, int w, int h, std::uint32_t seed, const Rgb& c, double alpha, int count)
{
    Random rnd(seed);
    for (int i = 0; i < count; ++i) {
        Ellipse(cr, rnd.Range(0, w), rnd.Range(0, h), rnd.Range(6, 40), rnd.Range(4, 24));
        SetColor(cr, c, rnd.Range(0.2, 1.0) * alpha);
        cairo_fill(cr);
    }
}

// Stone blocks in courses over the rectangle.
inline void StoneWall(cairo_t* cr, double x0, double y0, double w, double h, std::uint32_t seed)
{
    Random rnd(seed);
    const double course = 34;
    for (int row = 0; row * course < h; ++row) {
        double x = x0 - (row % 2) * 30;
        while (x < x0 + w) {
            const double bw = rnd.Range(50, 90);
            RoundedRect(cr, x + 2, y0 + row * course + 2, bw - 4, course - 4, 4);
            const Rgb tone = Mix(Hex(0x4a4a5c), Hex(0x6a6272), rnd.Next());
            FillVertical(cr, y0 + row * course, y0 + (row + 1) * course, {{0, tone}, {1, Mix(tone, kNightTop, 0.5)}});
            cairo_new_path(cr);
            x += bw;
        }
    }
}

// A wooden board over the whole screen: a gradient from `top` to `bottom` with grain lines
// running across (or, `upright`, down) the screen.
inline void Wood(cairo_t* cr, const Rgb& top, const Rgb& bottom, const Rgb& grain, std::uint32_t seed, int lines,
                 bool upright)
{
    cairo_rectangle(cr, 0, 0, 800, 600);
    FillVertical(cr, 0, 600, {{0, top}, {1, bottom}});
    cairo_new_path(cr);
    Random rnd(seed);
    for (int i = 0; i < lines; ++i) {
        const double at = rnd.Range(0, upright ? 800 : 600), drift = rnd.Range(-25, 25);
        const double width = rnd.Range(0.6, 2.2);
        if (upright)
            Line(cr, at, 0, at + drift, 600, grain, width, 0.3);
        else
            Line(cr, 0, at, 800, at + drift, grain, width, 0.35);
    }
}

inline void PipeBackground(cairo_t* cr)
{
    Sky(cr, 800, 600, 501, 690, 70);
    StoneWall(cr, 0, 170, 800, 430, 502);
    // Ivy hanging over the wall's top.
    Random rnd(503);
    for (int i = 0; i < 90; ++i) {
        const double x = rnd.Range(0, 800), y = 170 + rnd.Range(-10, 60) * rnd.Next();
        Ellipse(cr, x, y, rnd.Range(5, 11), rnd.Range(3, 7));
        SetColor(cr, Mix(Hex(0x2f5a34), Hex(0x5d8a46), rnd.Next()), 0.9);
        cairo_fill(cr);
    }
    Recess(cr, 160, 110, 480, 400, Hex(0x2c3440));
    Vignette(cr, 800, 600, 0.5);
}

inline void PuzzleBackground(cairo_t* cr)
{
    // A writing desk in lamplight with the frame the portrait goes into.
    Wood(cr, Hex(0x4a2e1c), Hex(0x24150c), Hex(0x1a0f08), 511, 40, false);
    Glow(cr, 400, 300, 420, kAmber, 0.18);
    SoftShadow(cr, 800, 600, 6, 10, 10, 0.7, [](cairo_t* c) { cairo_rectangle(c, 176, 116, 448, 368); });
    cairo_rectangle(cr, 176, 116, 448, 368);
    cairo_rectangle(cr, 200, 140, 400, 320);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Shade(cr, 176, 116, 624, 484, kGold, kBronze, 2);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_rectangle(cr, 186.5, 126.5, 427, 347);
    SetColor(cr, kBronzeLight, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Vignette(cr, 800, 600, 0.55);
}

// The housings at both ends of the Tumble progress bar's slot: the patch drawn over the bar hides
// it left of its place, so that the bar seems to grow out of the left one.
inline void ProgressPatch(cairo_t* cr)
{
    RoundedRect(cr, 0, 30, 196, 42, 8);
    Shade(cr, 0, 30, 196, 72, Hex(0x6a6e7a), Hex(0x2a2c34), 2);
    RoundedRect(cr, 606, 30, 194, 42, 8);
    Shade(cr, 606, 30, 800, 72, Hex(0x6a6e7a), Hex(0x2a2c34), 2);
    for (double x : {30.0, 100.0, 170.0, 630.0, 700.0, 770.0}) {
        cairo_arc(cr, x, 51, 6, 0, 2 * kPi);
        FillRadial(cr, x - 2, 49, 1, x, 51, 6, Hex(0xb0b0bc), Hex(0x30303a));
    }
}

inline void TumbleBackground(cairo_t* cr)
{
    // The iron door of the chest's lock, riveted plates around the board.
    cairo_rectangle(cr, 0, 0, 800, 600);
    FillVertical(cr, 0, 600, {{0, Hex(0x3a3d46)}, {1, Hex(0x1c1e24)}});
    cairo_new_path(cr);
    Mottle(cr, 800, 600, 521, Hex(0x6a4a32), 0.18, 120);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            const double x = i * 200, y = j * 200;
            cairo_rectangle(cr, x + 1.5, y + 1.5, 197, 197);
            SetColor(cr, Hex(0x101116), 0.8);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            for (auto [rx, ry] : {std::pair{14.0, 14.0}, {186.0, 14.0}, {14.0, 186.0}, {186.0, 186.0}}) {
                cairo_arc(cr, x + rx, y + ry, 6, 0, 2 * kPi);
                FillRadial(cr, x + rx - 2, y + ry - 2, 1, x + rx, y + ry, 6, Hex(0x9a9aa6), Hex(0x2a2a30));
            }
        }
    Recess(cr, 190, 110, 420, 420, Hex(0x202630));
    // The slot of the progress bar: the unlit glass rod the bar lights as runes go, marked in
    // quarters, so that the empty gauge reads as one from the first look.
    RoundedRect(cr, 184, 34, 432, 34, 8);
    SetColor(cr, Hex(0x0c0d10));
    cairo_fill(cr);
    RoundedRect(cr, 190, 40, 420, 22, 10);
    FillVertical(cr, 40, 62,
                 {{0, Mix(kGold, Hex(0x000000), 0.72)},
                  {0.45, Mix(kAmber, Hex(0x000000), 0.78)},
                  {1, Mix(kAmberDeep, Hex(0x000000), 0.82)}});
    cairo_new_path(cr);
    RoundedRect(cr, 196, 43, 408, 6, 3);
    SetColor(cr, Hex(0xffffff), 0.12);
    cairo_fill(cr);
    for (int quarter = 1; quarter < 4; ++quarter)
        Line(cr, 190 + 105.0 * quarter, 41, 190 + 105.0 * quarter, 61, kBronze, 2, 0.8);
    Vignette(cr, 800, 600, 0.45);
    // The housings the bar grows out of, after the vignette: they are the very pixels the patch
    // lays over the slot once the bar moves, so nothing jumps into view then.
    ProgressPatch(cr);
}

inline void GearsBackground(cairo_t* cr)
{
    // The clock's works behind a dark wooden case: a brass plate and the dial's ring.
    Wood(cr, Hex(0x3b2616), Hex(0x1d120a), Hex(0x140c06), 531, 60, true);
    RoundedRect(cr, 244, 150, 516, 404, 24);
    Shade(cr, 244, 150, 760, 554, Hex(0x8a6a3a), Hex(0x4a3216), 2);
    Mottle(cr, 800, 600, 532, Hex(0x2a1a08), 0.12, 60);
    cairo_arc(cr, 640.7, 298.3, 110, 0, 2 * kPi);
    SetColor(cr, kParchment, 0.16);
    cairo_set_line_width(cr, 18);
    cairo_stroke(cr);
    for (int h = 0; h < 12; ++h) {
        const double a = h * kPi / 6;
        Line(cr, 640.7 + std::cos(a) * 100, 298.3 + std::sin(a) * 100, 640.7 + std::cos(a) * 118,
             298.3 + std::sin(a) * 118, kInk, 3, 0.6);
    }
    // The tray the free gears lie in.
    RoundedRect(cr, 32, 32, 176, 536, 14);
    SetColor(cr, Hex(0x120a05), 0.55);
    cairo_fill(cr);
    Vignette(cr, 800, 600, 0.5);
}

// The frame around the whole mini-game screen: a bronze border, transparent inside.
inline void ScreenFrame(cairo_t* cr)
{
    cairo_rectangle(cr, 0, 0, 800, 600);
    cairo_rectangle(cr, 16, 16, 768, 568);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 800, 600);
    AddStop(p, 0, kBronzeLight);
    AddStop(p, 0.5, kBronze);
    AddStop(p, 1, Hex(0x4a3216));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (double inset : {4.5, 13.5}) {
        cairo_rectangle(cr, inset, inset, 800 - 2 * inset, 600 - 2 * inset);
        SetColor(cr, inset < 8 ? kGold : kInk, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    for (auto [x, y] : {std::pair{8.0, 8.0}, {792.0, 8.0}, {8.0, 592.0}, {792.0, 592.0}}) {
        cairo_arc(cr, x, y, 10, 0, 2 * kPi);
        FillRadial(cr, x - 3, y - 3, 1, x, y, 10, kGold, kBronze);
    }
}

// The Tumble progress bar: a glowing amber rod.
inline void ProgressBar(cairo_t* cr)
{
    RoundedRect(cr, 0, 0, 420, 22, 10);
    FillVertical(cr, 0, 22, {{0, kGold}, {0.45, kAmber}, {1, kAmberDeep}});
    cairo_new_path(cr);
    RoundedRect(cr, 6, 3, 408, 6, 3);
    SetColor(cr, Hex(0xffffff), 0.45);
    cairo_fill(cr);
}

// ---- Pipe pieces -----------------------------------------------------------------------------

struct PipeKind {
    const char* id;
    std::vector<std::string> connections; // as in mini_games.xml: one letter an end, two a passage
    bool turnable;
};

inline const std::vector<PipeKind>& pipe_kinds()
{
    static const std::vector<PipeKind> kinds = {
        {"stone", {}, false},          {"straight", {"UD"}, true},
        {"corner", {"UR"}, true},      {"tee", {"UR", "RD", "UD"}, true},
        {"cross", {"UD", "LR"}, true}, {"source", {"R"}, false},
        {"fountain", {"L"}, false},
    };
    return kinds;
}

constexpr int kPipeCell = 80, kPipeUp = 92, kPipeTurn = 132, kPipeFrames = 8;

// The point in the middle of a side of a tile of half size s (U, R, D, L).
inline std::pair<double, double> SideMiddle(char side, double s)
{
    switch (side) {
    case 'U': return {0, -s};
    case 'R': return {s, 0};
    case 'D': return {0, s};
    default: return {-s, 0};
    }
}

// The path of one connection of a tile centred on the origin: a passage between opposite sides
// is straight, between neighbouring sides a quarter circle about their shared corner; an end runs
// from its side to the centre.
inline void ConnectionPath(cairo_t* cr, const std::string& c, double s)
{
    const auto [ax, ay] = SideMiddle(c[0], s);
    cairo_move_to(cr, ax, ay);
    if (c.size() == 1) {
        cairo_line_to(cr, 0, 0);
        return;
    }
    const auto [bx, by] = SideMiddle(c[1], s);
    if (ax == -bx && ay == -by) {
        cairo_line_to(cr, bx, by);
        return;
    }
    cairo_curve_to(cr, ax * 0.45, ay * 0.45, bx * 0.45, by * 0.45, bx, by);
}

// A slate tile of half size s with the kind's copper pipes; `water` draws only the glowing water
// inside the pipes (the activation overlay).
inline void PipeTile(cairo_t* cr, const PipeKind& kind, double s, bool water)
{
    const double pipe = s * 0.36;
    if (!water) {
        RoundedRect(cr, -s + 1.5, -s + 1.5, 2 * s - 3, 2 * s - 3, s * 0.16);
        Shade(cr, -s, -s, s, s, Hex(0x6a7080), Hex(0x343846), 1.5);
        Random rnd(static_cast<std::uint32_t>(kind.connections.size() * 31 + kind.id[0]));
        for (int i = 0; i < 6; ++i) {
            Ellipse(cr, rnd.Range(-s * 0.8, s * 0.8), rnd.Range(-s * 0.8, s * 0.8), rnd.Range(2, s * 0.18),
                    rnd.Range(1.5, s * 0.12));
            SetColor(cr, std::string(kind.id) == "stone" ? Hex(0x4d7a3a) : Hex(0x262a34), 0.5);
            cairo_fill(cr);
        }
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (std::size_t i = 0; i < kind.connections.size(); ++i) {
        const std::string& c = kind.connections[i];
        if (!water) {
            // The second pipe of a cross passes over the first on a little bridge.
            const bool over = std::string(kind.id) == "cross" && i == 1;
            ConnectionPath(cr, c, s);
            SetColor(cr, kOutline, 0.9);
            cairo_set_line_width(cr, pipe + (over ? 6 : 3));
            cairo_stroke(cr);
            ConnectionPath(cr, c, s);
            SetColor(cr, Hex(0xb8703a));
            cairo_set_line_width(cr, pipe);
            cairo_stroke(cr);
            ConnectionPath(cr, c, s);
            SetColor(cr, Hex(0xf0b07a), 0.7);
            cairo_set_line_width(cr, pipe * 0.28);
            cairo_stroke(cr);
        } else {
            ConnectionPath(cr, c, s);
            SetColor(cr, kWaterLight, 0.35);
            cairo_set_line_width(cr, pipe * 1.1);
            cairo_stroke(cr);
            ConnectionPath(cr, c, s);
            SetColor(cr, Hex(0xd8f4ff), 0.95);
            cairo_set_line_width(cr, pipe * 0.45);
            cairo_stroke(cr);
        }
    }
    const std::string id = kind.id;
    if (id == "source" || id == "fountain") {
        // A stone spring with its water, or the fountain's basin.
        const double r = s * (id == "source" ? 0.42 : 0.6);
        if (!water) {
            cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
            Shade(cr, -r, -r, r, r, Hex(0xb8b4aa), Hex(0x5a5850), 1.5);
            cairo_arc(cr, 0, 0, r * 0.62, 0, 2 * kPi);
            FillRadial(cr, -r * 0.2, -r * 0.2, 1, 0, 0, r * 0.62, Hex(0x4a7a9a), kWater);
        } else {
            cairo_arc(cr, 0, 0, r * 0.62, 0, 2 * kPi);
            FillRadial(cr, 0, 0, 1, 0, 0, r * 0.62, Hex(0xeaffff), kWaterLight);
            for (int i = 0; i < 8; ++i) {
                const double a = i * kPi / 4;
                Line(cr, std::cos(a) * r * 0.3, std::sin(a) * r * 0.3, std::cos(a) * r * 0.8, std::sin(a) * r * 0.8,
                     Hex(0xffffff), 2, 0.7);
            }
        }
    } else if (!water && kind.connections.size() > 1) {
        // A copper collar where the pipes meet.
        cairo_arc(cr, 0, 0, pipe * 0.45, 0, 2 * kPi);
        Shade(cr, -pipe, -pipe, pipe, pipe, Hex(0xf0b07a), Hex(0x8a4a20), 1.2);
    }
}

// One picture of a tile: drawn at half size s, rotated by `turn` quarter turns clockwise, centred
// in a size x size picture; `lifted` adds the shadow of a piece held up.
inline void PipePicture(cairo_t* cr, const PipeKind& kind, int size, double s, double turn, bool lifted, bool water)
{
    const double c = size / 2.0;
    if (lifted)
        SoftShadow(cr, size, size, 3, 5, 4, 0.55, [&](cairo_t* sc) {
            cairo_translate(sc, c, c);
            cairo_rotate(sc, turn * kPi / 2);
            RoundedRect(sc, -s, -s, 2 * s, 2 * s, s * 0.16);
        });
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, turn * kPi / 2);
    PipeTile(cr, kind, s, water);
    cairo_restore(cr);
}

inline void DrawPipe()
{
    const std::string folder = kFolder + "pipe/";
    Picture(folder + "background.png", 800, 600, PipeBackground);
    for (const PipeKind& kind : pipe_kinds()) {
        const std::string stem = folder + kind.id;
        Picture(stem + "_down.png", kPipeCell, kPipeCell,
                [&](cairo_t* cr) { PipePicture(cr, kind, kPipeCell, kPipeCell / 2.0 - 1, 0, false, false); });
        Picture(stem + "_activation.png", kPipeCell, kPipeCell,
                [&](cairo_t* cr) { PipePicture(cr, kind, kPipeCell, kPipeCell / 2.0 - 1, 0, false, true); });
        if (!kind.turnable)
            continue;
        // The lifted piece is larger than the cell; it turns in a picture that holds its diagonal.
        const double lifted = kPipeUp / 2.0 - 4;
        Picture(stem + "_up.png", kPipeUp, kPipeUp,
                [&](cairo_t* cr) { PipePicture(cr, kind, kPipeUp, lifted, 0, true, false); });
        for (int k = 0; k < 4; ++k)
            Strip(stem + "_" + std::to_string(k) + ".png", kPipeTurn, kPipeTurn, kPipeFrames,
                  [&, k](cairo_t* cr, int frame, double) {
                      const double turn = k + static_cast<double>(frame) / (kPipeFrames - 1);
                      PipePicture(cr, kind, kPipeTurn, lifted, turn, true, false);
                  });
    }
}

// ---- The puzzle ----------------------------------------------------------------------------

constexpr int kPuzzleW = 400, kPuzzleH = 320, kPuzzleCols = 5, kPuzzleRows = 4;

// The portrait: the lady of the house in a dark dress before a window at dusk.
inline void Portrait(cairo_t* cr)
{
    const double w = kPuzzleW, h = kPuzzleH;
    cairo_rectangle(cr, 0, 0, w, h);
    FillVertical(cr, 0, h, {{0, Hex(0x3a4a3a)}, {1, Hex(0x1a2418)}});
    cairo_new_path(cr);
    // Wallpaper stripes and a window with the moon at the left.
    for (int i = 0; i < 20; ++i) {
        cairo_rectangle(cr, i * 22, 0, 8, h);
        SetColor(cr, Hex(0x5a6a48), 0.25);
        cairo_fill(cr);
    }
    cairo_save(cr);
    RoundedRect(cr, 24, 30, 110, 170, 50);
    cairo_clip(cr);
    Sky(cr, 160, 220, 551, 90, 80);
    cairo_restore(cr);
    RoundedRect(cr, 24, 30, 110, 170, 50);
    SetColor(cr, kBronze);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    Line(cr, 79, 30, 79, 200, kBronze, 4);
    Line(cr, 24, 110, 134, 110, kBronze, 4);
    // A vase of flowers at the right.
    RoundedRect(cr, 318, 190, 44, 70, 16);
    Shade(cr, 318, 190, 362, 260, Hex(0x7a9ac8), Hex(0x2a3a68));
    Random rnd(552);
    for (int i = 0; i < 9; ++i) {
        const double x = 340 + rnd.Range(-34, 34), y = 150 + rnd.Range(-34, 30);
        Line(cr, 340, 195, x, y, Hex(0x3a6a2a), 2);
        cairo_arc(cr, x, y, rnd.Range(7, 11), 0, 2 * kPi);
        SetColor(cr, i % 3 == 0 ? Hex(0xe8d0e8) : (i % 3 == 1 ? Hex(0xd8506a) : Hex(0xf0c060)));
        cairo_fill(cr);
    }
    // The lady.
    const double cx = 210;
    Ellipse(cr, cx, 300, 116, 120);
    Shade(cr, cx - 116, 180, cx + 116, 420, Hex(0x6a2a4a), Hex(0x2a0a1c), 2);
    RoundedRect(cr, cx - 16, 150, 32, 40, 10);
    Shade(cr, cx - 16, 150, cx + 16, 190, Hex(0xf2c9a4), Hex(0xc98f6a), 1.2);
    // Hair behind the head.
    Ellipse(cr, cx, 118, 62, 74);
    Shade(cr, cx - 62, 44, cx + 62, 192, Hex(0x8a4a1e), Hex(0x3a1a08), 1.5);
    Ellipse(cr, cx, 112, 44, 54);
    Shade(cr, cx - 44, 58, cx + 44, 166, Hex(0xf7d6b4), Hex(0xd39a72), 1.5);
    cairo_move_to(cr, cx - 48, 116);
    cairo_curve_to(cr, cx - 52, 40, cx + 52, 40, cx + 48, 116);
    cairo_curve_to(cr, cx + 30, 76, cx - 10, 70, cx - 48, 116);
    Shade(cr, cx - 52, 40, cx + 52, 116, Hex(0xa85a26), Hex(0x4a2008), 1.2);
    for (double ex : {-16.0, 16.0}) {
        Ellipse(cr, cx + ex, 112, 5, 3.6);
        SetColor(cr, Hex(0xffffff));
        cairo_fill(cr);
        cairo_arc(cr, cx + ex, 112, 2.6, 0, 2 * kPi);
        SetColor(cr, Hex(0x2a4a6a));
        cairo_fill(cr);
        Line(cr, cx + ex - 7, 103, cx + ex + 7, 102, Hex(0x4a2008), 2);
    }
    Line(cr, cx, 116, cx - 3, 130, Hex(0xb07a5a), 1.5);
    cairo_arc(cr, cx, 138, 9, 0.15 * kPi, 0.85 * kPi);
    SetColor(cr, Hex(0xb03a4a));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (double ex : {-26.0, 26.0}) {
        Ellipse(cr, cx + ex, 128, 8, 5);
        SetColor(cr, Hex(0xe87a7a), 0.3);
        cairo_fill(cr);
    }
    // A pearl necklace.
    for (int i = 0; i <= 12; ++i) {
        const double a = kPi * (0.15 + 0.7 * i / 12.0);
        cairo_arc(cr, cx + std::cos(a) * 40, 176 + std::sin(a) * 26, 4, 0, 2 * kPi);
        FillRadial(cr, cx + std::cos(a) * 40 - 1.5, 176 + std::sin(a) * 26 - 1.5, 0.5, cx + std::cos(a) * 40,
                   176 + std::sin(a) * 26, 4, Hex(0xffffff), Hex(0xc8c0b8));
    }
    Glow(cr, cx, 110, 160, kAmber, 0.12);
}

// The piece each pixel of the puzzle belongs to: a grid of cells whose inner edges carry round
// tabs, each tab belonging to the cell it sticks out of (directions fixed by a seeded draw).
class JigsawCut {
public:
    JigsawCut()
    {
        Random rnd(561);
        for (auto& v : right_)
            v = rnd.Next() < 0.5 ? 1 : -1;
        for (auto& v : down_)
            v = rnd.Next() < 0.5 ? 1 : -1;
    }
    int piece(int x, int y) const
    {
        const int cw = kPuzzleW / kPuzzleCols, ch = kPuzzleH / kPuzzleRows;
        int col = x / cw, row = y / ch;
        const double r = 11, reach = 8;
        // A tab on the vertical edge between col-1|col or col|col+1, and on the horizontal ones.
        for (int c = std::max(0, col - 1); c <= std::min(kPuzzleCols - 2, col); ++c) {
            const int dir = right_[row * (kPuzzleCols - 1) + c]; // +1: the left cell's tab sticks right
            const double ex = (c + 1) * cw, ey = row * ch + ch / 2.0;
            const double tx = ex + dir * reach;
            if ((x + 0.5 - tx) * (x + 0.5 - tx) + (y + 0.5 - ey) * (y + 0.5 - ey) <= r * r)
                return row * kPuzzleCols + (dir > 0 ? c : c + 1);
        }
        for (int rr = std::max(0, row - 1); rr <= std::min(kPuzzleRows - 2, row); ++rr) {
            const int dir = down_[rr * kPuzzleCols + col];
            const double ex = col * cw + cw / 2.0, ey = (rr + 1) * ch;
            const double ty = ey + dir * reach;
            if ((x + 0.5 - ex) * (x + 0.5 - ex) + (y + 0.5 - ty) * (y + 0.5 - ty) <= r * r)
                return (dir > 0 ? rr : rr + 1) * kPuzzleCols + col;
        }
        return row * kPuzzleCols + col;
    }
    // The mask's colour of a piece (ARGB, opaque): the first and the last piece are opaque black and
    // lie in place from the start; every other piece has its own blue channel.
    static std::uint32_t colour(int piece)
    {
        if (piece == 0 || piece == kPuzzleCols * kPuzzleRows - 1)
            return 0xff000000u;
        const std::uint32_t r = 40 + (piece * 53) % 200, g = 40 + (piece * 97) % 200, b = 20 + piece * 11;
        return 0xff000000u | r << 16 | g << 8 | b;
    }

private:
    std::array<int, (kPuzzleCols - 1) * kPuzzleRows> right_{};
    std::array<int, kPuzzleCols*(kPuzzleRows - 1)> down_{};
};

inline void DrawPuzzle()
{
    const std::string folder = kFolder + "puzzle/";
    Picture(folder + "background.png", 800, 600, PuzzleBackground);
    Surface portrait = NewSurface(kPuzzleW, kPuzzleH);
    {
        Context cr = NewContext(portrait.get());
        Portrait(cr.get());
    }
    cairo_surface_flush(portrait.get());
    Save(folder + "portrait.png", portrait.get());

    // The mask and the back are written pixel by pixel: the mask's regions must keep their exact
    // colours (no smoothing between pieces).
    const JigsawCut cut;
    Surface mask = NewSurface(kPuzzleW, kPuzzleH), back = NewSurface(kPuzzleW, kPuzzleH);
    const int ms = cairo_image_surface_get_stride(mask.get()) / 4;
    const int ps = cairo_image_surface_get_stride(portrait.get()) / 4;
    auto* m = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(mask.get()));
    auto* b = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(back.get()));
    const auto* p = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(portrait.get()));
    for (int y = 0; y < kPuzzleH; ++y)
        for (int x = 0; x < kPuzzleW; ++x) {
            const int here = cut.piece(x, y);
            m[y * ms + x] = JigsawCut::colour(here);
            // The back: the portrait faded to a sepia ghost, with the cut drawn in dark lines.
            const std::uint32_t px = p[y * ps + x];
            const double lum = (0.3 * ((px >> 16) & 255) + 0.59 * ((px >> 8) & 255) + 0.11 * (px & 255)) / 255;
            const bool edge =
                (x + 1 < kPuzzleW && cut.piece(x + 1, y) != here) || (y + 1 < kPuzzleH && cut.piece(x, y + 1) != here);
            const double v = edge ? 0.12 : 0.18 + lum * 0.32;
            const auto channel = [&](double tint) { return static_cast<std::uint32_t>(std::lround(v * tint * 255)); };
            b[y * ms + x] = 0xff000000u | channel(1.0) << 16 | channel(0.86) << 8 | channel(0.66);
        }
    cairo_surface_mark_dirty(mask.get());
    cairo_surface_mark_dirty(back.get());
    Save(folder + "portrait_mask.png", mask.get());
    Save(folder + "portrait_back.png", back.get());
}

// ---- Tumble runes ----------------------------------------------------------------------------

constexpr int kRune = 60, kRuneBurst = 84;

struct RuneKind {
    const char* id;
    Rgb gem, light;
};

inline const std::vector<RuneKind>& rune_kinds()
{
    static const std::vector<RuneKind> kinds = {
        {"moon", Hex(0x2a4a9a), Hex(0xcfe0ff)},  {"sun", Hex(0xb8681a), Hex(0xffe08a)},
        {"star", Hex(0x6a2a9a), Hex(0xf0d8ff)},  {"leaf", Hex(0x2a7a3a), Hex(0xc8f0b0)},
        {"ember", Hex(0xa8202a), Hex(0xffc0a0)},
    };
    return kinds;
}

// The rune's sign, centred on the origin, about 30 pixels across.
inline void RuneSign(cairo_t* cr, const std::string& id)
{
    cairo_new_path(cr);
    if (id == "moon") {
        cairo_arc(cr, 0, 0, 13, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, 6, -4, 11, 2 * kPi, 0);
    } else if (id == "sun") {
        for (int i = 0; i < 8; ++i) {
            const double a = i * kPi / 4;
            Polygon(cr, {{std::cos(a - 0.25) * 9, std::sin(a - 0.25) * 9},
                         {std::cos(a) * 16, std::sin(a) * 16},
                         {std::cos(a + 0.25) * 9, std::sin(a + 0.25) * 9}});
        }
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 9, 0, 2 * kPi);
    } else if (id == "star") {
        for (int i = 0; i < 10; ++i) {
            const double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 6.5 : 15;
            if (i == 0)
                cairo_move_to(cr, std::cos(a) * r, std::sin(a) * r);
            else
                cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
        }
        cairo_close_path(cr);
    } else if (id == "leaf") {
        cairo_move_to(cr, -12, 12);
        cairo_curve_to(cr, -14, -8, 4, -16, 14, -14);
        cairo_curve_to(cr, 14, 2, 2, 14, -12, 12);
        cairo_close_path(cr);
    } else {
        cairo_move_to(cr, 0, -16);
        cairo_curve_to(cr, 8, -6, 13, 0, 11, 7);
        cairo_curve_to(cr, 9, 14, -9, 14, -11, 7);
        cairo_curve_to(cr, -13, 0, -8, -6, 0, -16);
        cairo_close_path(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
}

// A rune medallion centred on the origin: the gem's disc, its sign and a glint at `glint` 0..1
// around the rim; `bright` 0..1 lights it up (the active look).
inline void Rune(cairo_t* cr, const RuneKind& kind, double glint, double bright)
{
    const double r = 25;
    cairo_arc(cr, 1.5, 2.5, r, 0, 2 * kPi);
    SetColor(cr, Hex(0x000000), 0.45);
    cairo_fill(cr);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    FillRadial(cr, -8, -10, 2, 0, 0, r, Mix(kind.light, kind.gem, 0.55 - bright * 0.3), Mix(kind.gem, kNightTop, 0.35));
    cairo_arc(cr, 0, 0, r - 1.5, 0, 2 * kPi);
    SetColor(cr, bright > 0 ? kGold : kBronzeLight, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    RuneSign(cr, kind.id);
    SetColor(cr, Mix(kind.light, Hex(0xffffff), bright), 0.95);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    const double a = -kPi * 0.75 + glint * kPi * 0.5;
    Highlight(cr, std::cos(a) * 15, std::sin(a) * 15, 6, 3.5, 0.35 + 0.2 * std::sin(glint * kPi));
}

inline void DrawTumble()
{
    const std::string folder = kFolder + "tumble/";
    Picture(folder + "background.png", 800, 600, TumbleBackground);
    const double c = kRune / 2.0, cb = kRuneBurst / 2.0;
    for (const RuneKind& kind : rune_kinds()) {
        const std::string stem = folder + kind.id;
        Strip(stem + "_normal0.png", kRune, kRune, 6, [&](cairo_t* cr, int, double t) {
            cairo_translate(cr, c, c);
            Rune(cr, kind, 0.5 + 0.5 * std::sin(t * 2 * kPi), 0);
        });
        // The flourish is drawn added over the rune: a sparkle that sweeps across it.
        Strip(stem + "_normal1.png", kRune, kRune, 8, [&](cairo_t* cr, int frame, double) {
            const double t = frame / 7.0, x = -22 + 44 * t, y = 16 - 32 * t, a = std::sin(t * kPi);
            Glow(cr, c + x, c + y, 16, kind.light, 0.8 * a);
            for (int i = 0; i < 4; ++i) {
                const double ang = i * kPi / 2;
                Line(cr, c + x, c + y, c + x + std::cos(ang) * 12 * a, c + y + std::sin(ang) * 12 * a, Hex(0xffffff),
                     1.5, a);
            }
        });
        Strip(stem + "_active.png", kRune, kRune, 6, [&](cairo_t* cr, int, double t) {
            Glow(cr, c, c, 30, kGold, 0.5 + 0.3 * std::sin(t * 2 * kPi));
            cairo_translate(cr, c, c);
            const double s = 1.04 + 0.04 * std::sin(t * 2 * kPi);
            cairo_scale(cr, s, s);
            Rune(cr, kind, t, 1);
        });
        Strip(stem + "_disappear.png", kRuneBurst, kRuneBurst, 8, [&](cairo_t* cr, int frame, double) {
            const double t = frame / 7.0;
            Glow(cr, cb, cb, 20 + 22 * t, kind.light, 0.7 * (1 - t));
            for (int i = 0; i < 10; ++i) {
                const double a = i * kPi / 5 + 0.3, d = 12 + 28 * t;
                cairo_arc(cr, cb + std::cos(a) * d, cb + std::sin(a) * d, 2.5 * (1 - t) + 0.5, 0, 2 * kPi);
                SetColor(cr, kind.light, 1 - t);
                cairo_fill(cr);
            }
            if (frame == 7)
                return;
            cairo_push_group(cr);
            cairo_translate(cr, cb, cb);
            const double s = 1 + 0.35 * t;
            cairo_scale(cr, s, s);
            Rune(cr, kind, t, 1 - t);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 1 - t);
        });
        // The hint is drawn added over the rune: a ring of light that swells and fades.
        Strip(stem + "_hint.png", kRune, kRune, 8, [&](cairo_t* cr, int, double t) {
            const double a = 0.5 + 0.5 * std::sin(t * 2 * kPi);
            cairo_arc(cr, c, c, 24 + 3 * a, 0, 2 * kPi);
            SetColor(cr, Hex(0xfff4c0), 0.35 + 0.5 * a);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            Glow(cr, c, c, 28, Hex(0xfff4c0), 0.25 * a);
        });
    }
    Picture(kFolder + "progress.png", 420, 22, ProgressBar);
    Picture(kFolder + "progress_patch.png", 800, 600, ProgressPatch);
}

// ---- Gears -----------------------------------------------------------------------------------

// The tooth geometry of mini_games.xml: tooth height, base and top width, gap.
constexpr double kToothH = 10, kToothL0 = 10, kToothL1 = 6, kToothGap = 10;

struct GearKind {
    const char* image;
    int teeth;
    Rgb light, dark;
};

inline const std::vector<GearKind>& gear_kinds()
{
    static const std::vector<GearKind> kinds = {
        {"gear_small", 10, kGold, kBronze},
        {"gear_medium", 14, kGold, kBronze},
        {"gear_large", 18, kGold, kBronze},
        {"gear_drive", 16, Hex(0xc8ccd8), Hex(0x4a4e5a)},
        {"gear_clock", 20, Hex(0xfff0b0), Hex(0xa87a2a)},
    };
    return kinds;
}

inline double BaseRadius(int teeth) { return (kToothGap + kToothL0) * teeth * 0.15915494; }

// The gear's outline centred on the origin at rotation 0: tooth k stands on the base circle from
// angle k * pitch over l0 / R, with a top of width l1 at the outer radius.
inline void GearOutline(cairo_t* cr, int teeth)
{
    const double r = BaseRadius(teeth), o = r + kToothH, tooth = kToothL0 / r, gap = kToothGap / r;
    const double pitch = tooth + gap, top = kToothL1 / 2 / o;
    cairo_new_sub_path(cr);
    for (int k = 0; k < teeth; ++k) {
        const double a0 = k * pitch, mid = a0 + tooth / 2;
        if (k == 0)
            cairo_move_to(cr, std::cos(a0) * r, std::sin(a0) * r);
        else
            cairo_arc(cr, 0, 0, r, a0 - gap, a0);
        cairo_line_to(cr, std::cos(mid - top) * o, std::sin(mid - top) * o);
        cairo_line_to(cr, std::cos(mid + top) * o, std::sin(mid + top) * o);
        cairo_line_to(cr, std::cos(a0 + tooth) * r, std::sin(a0 + tooth) * r);
    }
    cairo_arc(cr, 0, 0, r, teeth * pitch - gap, teeth * pitch);
    cairo_close_path(cr);
}

inline int GearPictureSize(const GearKind& kind)
{
    return 2 * static_cast<int>(std::ceil(BaseRadius(kind.teeth) + kToothH)) + 4;
}

inline void Gear(cairo_t* cr, const GearKind& kind)
{
    const int size = GearPictureSize(kind);
    const double c = size / 2.0, r = BaseRadius(kind.teeth);
    cairo_translate(cr, c, c);
    // The body with spoke windows cut out (even-odd), then the rim, the hub and the axle hole.
    GearOutline(cr, kind.teeth);
    const int spokes = kind.teeth >= 16 ? 6 : 4;
    const double inner = r * 0.72, hub = std::max(8.0, r * 0.26);
    for (int i = 0; i < spokes; ++i) {
        const double a0 = i * 2 * kPi / spokes + 0.22, a1 = (i + 1) * 2 * kPi / spokes - 0.22;
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, inner, a0, a1);
        cairo_arc_negative(cr, 0, 0, hub + 5, a1 - 0.1, a0 + 0.1);
        cairo_close_path(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_t* p = cairo_pattern_create_radial(-r * 0.3, -r * 0.3, 2, 0, 0, r + kToothH);
    AddStop(p, 0, kind.light);
    AddStop(p, 1, kind.dark);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColor(cr, kOutline, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_arc(cr, 0, 0, r - 4, 0, 2 * kPi);
    SetColor(cr, kind.dark, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0, hub, 0, 2 * kPi);
    Shade(cr, -hub, -hub, hub, hub, kind.light, kind.dark, 1.5);
    cairo_arc(cr, 0, 0, 4, 0, 2 * kPi);
    SetColor(cr, Hex(0x120a05));
    cairo_fill(cr);
    if (std::string(kind.image) == "gear_clock")
        for (int i = 0; i < 12; ++i) {
            const double a = i * kPi / 6;
            cairo_arc(cr, std::cos(a) * (inner + 4), std::sin(a) * (inner + 4), 2, 0, 2 * kPi);
            SetColor(cr, kInk, 0.8);
            cairo_fill(cr);
        }
}

inline void GearShadow(cairo_t* cr, const GearKind& kind)
{
    const int size = GearPictureSize(kind);
    SoftShadow(cr, size, size, 0, 0, 3, 0.6, [&](cairo_t* sc) {
        cairo_translate(sc, size / 2.0, size / 2.0);
        GearOutline(sc, kind.teeth);
    });
}

// The game field's border: a wooden rim around the tray and the works, transparent inside.
inline void GearsBorder(cairo_t* cr)
{
    cairo_rectangle(cr, 0, 0, 800, 600);
    RoundedRect(cr, 32, 32, 176, 536, 14);
    RoundedRect(cr, 228, 32, 548, 536, 18);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 600);
    AddStop(p, 0, Hex(0x6a4426));
    AddStop(p, 1, Hex(0x2a180a));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    RoundedRect(cr, 32, 32, 176, 536, 14);
    RoundedRect(cr, 228, 32, 548, 536, 18);
    SetColor(cr, kBronzeLight, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

inline void DrawGears()
{
    const std::string folder = kFolder + "gears/";
    Picture(folder + "background.png", 800, 600, GearsBackground);
    Picture(folder + "border.png", 800, 600, GearsBorder);
    for (const GearKind& kind : gear_kinds()) {
        const int size = GearPictureSize(kind);
        Picture(folder + kind.image + ".png", size, size, [&](cairo_t* cr) { Gear(cr, kind); });
        Picture(folder + kind.image + "_shadow.png", size, size, [&](cairo_t* cr) { GearShadow(cr, kind); });
    }
    Picture(folder + "axis.png", 24, 24, [](cairo_t* cr) {
        cairo_arc(cr, 12, 12, 8, 0, 2 * kPi);
        Shade(cr, 4, 4, 20, 20, kGold, kBronze, 1.5);
        cairo_arc(cr, 12, 12, 3, 0, 2 * kPi);
        SetColor(cr, Hex(0x120a05));
        cairo_fill(cr);
    });
    Picture(folder + "axis_busy.png", 24, 24, [](cairo_t* cr) {
        Glow(cr, 12, 12, 12, kAmber, 0.8);
        cairo_arc(cr, 12, 12, 7, 0, 2 * kPi);
        Shade(cr, 5, 5, 19, 19, Hex(0xfff0b0), kAmberDeep, 1.5);
        cairo_arc(cr, 12, 12, 3, 0, 2 * kPi);
        SetColor(cr, Hex(0x120a05));
        cairo_fill(cr);
    });
}

// Every picture of the mini-games and of their screen.
inline void DrawMiniGames()
{
    Picture("Data/Gui/Backgrounds/dyn_obj_frame.png", 800, 600, ScreenFrame);
    DrawPipe();
    DrawPuzzle();
    DrawTumble();
    DrawGears();
}

} // namespace minigameart
