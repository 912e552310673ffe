// tool-uses: cairo
// gamegen: draws the pictures of the game itself in vector form with Cairo (the catalogue's
// objects and their shadows, the scenes of the levels, the level pictures of the view, the
// campaign's pictures, the mini-games' pictures of minigame_art.h and the in-level interface's,
// the tutor's and the story screens' pictures of interface_art.h), writes the object
// catalogue, and a contact sheet that shows every picture with its path and each scene with
// objects standing on its places.
//
//   gamegen OUTPUT_FOLDER CONTACT_SHEET.png
//
// The pictures go to OUTPUT_FOLDER/Data/Gui/Objects/..., the catalogue to
// OUTPUT_FOLDER/Data/Logic/Objects/. Every run writes the same bytes.
#include "art_kit.h"
#include "catalogue_cellar.h"
#include "catalogue_clothes.h"
#include "catalogue_garden.h"
#include "catalogue_kitchen.h"
#include "catalogue_music.h"
#include "catalogue_sea.h"
#include "catalogue_study.h"
#include "catalogue_tools.h"
#include "catalogue_toys.h"
#include "catalogue_writing.h"
#include "game_layout.h"
#include "interface_art.h"
#include "minigame_art.h"
#include "room_art.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace artkit;
namespace gl = gamelayout;

const std::string kObjects = "Data/Gui/Objects/";
const Rgb kBrass = Hex(0xd9a441);
const Rgb kBrassDark = Hex(0x8a5a1c);
const Rgb kSilver = Hex(0xd8dde3);
const Rgb kSilverDark = Hex(0x7d8691);

// ---- The catalogue's objects ----------------------------------------------------------------

void DrawKey(cairo_t* cr, const Rgb& light, const Rgb& dark)
{
    // Bow, shaft and bit, lying on its side.
    cairo_new_path(cr);
    Ellipse(cr, 16, 17, 13, 13);
    Ellipse(cr, 16, 17, 6, 6);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Shade(cr, 3, 4, 29, 30, light, dark);
    RoundedRect(cr, 28, 13, 40, 8, 3);
    Shade(cr, 28, 13, 68, 21, light, dark);
    Polygon(cr, {{52, 20}, {58, 20}, {58, 31}, {52, 31}});
    Shade(cr, 52, 20, 58, 31, light, dark, 1.2);
    Polygon(cr, {{61, 20}, {67, 20}, {67, 28}, {61, 28}});
    Shade(cr, 61, 20, 67, 28, light, dark, 1.2);
    Line(cr, 31, 15, 64, 15, Hex(0xffffff), 1.4, 0.5);
}

void DrawCup(cairo_t* cr)
{
    Ellipse(cr, 32, 44, 30, 5);
    Shade(cr, 2, 39, 62, 49, Hex(0xf3f0ea), Hex(0xa9b4c4));
    // Handle.
    cairo_new_path(cr);
    cairo_arc(cr, 50, 22, 9, -kPi / 2, kPi / 2);
    SetColor(cr, kOutline);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex(0xe9eef5));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 8, 8);
    cairo_curve_to(cr, 8, 30, 16, 42, 28, 42);
    cairo_line_to(cr, 36, 42);
    cairo_curve_to(cr, 48, 42, 54, 30, 54, 8);
    cairo_close_path(cr);
    Shade(cr, 8, 8, 54, 42, Hex(0xffffff), Hex(0x9fb0c8));
    Ellipse(cr, 31, 8, 23, 4);
    Shade(cr, 8, 4, 54, 12, Hex(0x6b3d1f), Hex(0x3a1f0d), 1.2);
    // A blue band with dots.
    SetColor(cr, Hex(0x3d64a8));
    cairo_rectangle(cr, 10, 17, 42, 4);
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, 14 + i * 8.5, 27, 1.8, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// A candle's wax with a drip running down from its top.
void Taper(cairo_t* cr, double x, double y, double w, double h, const Rgb& shadow)
{
    RoundedRect(cr, x, y, w, h, 3);
    Shade(cr, x, y, x + w, y + h, Hex(0xfffaf0), shadow);
    cairo_move_to(cr, x + 10, y + 1);
    cairo_curve_to(cr, x + 11, y + 9, x + 13, y + 11, x + 12, y + 15);
    SetColor(cr, Hex(0xffffff), 0.8);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
}

void DrawCandle(cairo_t* cr)
{
    Glow(cr, 18, 12, 16, kAmber, 0.6);
    cairo_move_to(cr, 18, 2);
    cairo_curve_to(cr, 24, 10, 23, 18, 18, 20);
    cairo_curve_to(cr, 13, 18, 12, 10, 18, 2);
    FillVertical(cr, 2, 20, {{0, Hex(0xfff6c8)}, {0.6, kAmber}, {1, kAmberDeep}});
    cairo_new_path(cr);
    Line(cr, 18, 18, 18, 24, kOutline, 1.5);
    Taper(cr, 10, 23, 16, 46, Hex(0xd8cbb0));
    Ellipse(cr, 18, 74, 17, 7);
    Shade(cr, 1, 67, 35, 81, kBrass, kBrassDark);
    Ellipse(cr, 18, 70, 9, 3);
    Shade(cr, 9, 67, 27, 73, kBrassDark, kBrass, 1);
}

void DrawFeather(cairo_t* cr)
{
    cairo_save(cr);
    cairo_translate(cr, 22, 40);
    cairo_rotate(cr, 0.32);
    cairo_move_to(cr, 0, -38);
    cairo_curve_to(cr, 16, -24, 15, 12, 2, 28);
    cairo_line_to(cr, -1, 28);
    cairo_curve_to(cr, -14, 10, -14, -22, 0, -38);
    Shade(cr, -14, -38, 16, 28, Hex(0xf2f5fb), Hex(0x8ea4c4));
    // Barbs.
    for (int i = 0; i < 9; ++i) {
        const double y = -30 + i * 6.5;
        Line(cr, 0, y + 3, -9 + std::abs(i - 4) * 0.8, y - 2, Hex(0x6f86aa), 0.8, 0.8);
        Line(cr, 0, y + 3, 9 - std::abs(i - 4) * 0.8, y - 2, Hex(0x6f86aa), 0.8, 0.8);
    }
    Line(cr, 0, -36, 0, 38, Hex(0x4a3826), 1.6);
    cairo_restore(cr);
}

void DrawClock(cairo_t* cr)
{
    // Bells and legs.
    for (int side : {-1, 1}) {
        cairo_arc(cr, 31 + side * 19, 13, 9, kPi, 2 * kPi);
        cairo_close_path(cr);
        Shade(cr, 22, 4, 40, 14, kBrass, kBrassDark);
        Line(cr, 31 + side * 16, 60, 31 + side * 22, 70, kOutline, 3);
    }
    cairo_arc(cr, 31, 38, 27, 0, 2 * kPi);
    Shade(cr, 4, 11, 58, 65, Hex(0xe25d4a), Hex(0x7d1f16), 2);
    cairo_arc(cr, 31, 38, 21, 0, 2 * kPi);
    Shade(cr, 10, 17, 52, 59, Hex(0xfffcf2), Hex(0xd9cfb8), 1.2);
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        Line(cr, 31 + std::cos(a) * 17, 38 + std::sin(a) * 17, 31 + std::cos(a) * 19.5, 38 + std::sin(a) * 19.5,
             kOutline, i % 3 == 0 ? 2 : 1);
    }
    Line(cr, 31, 38, 31, 24, kOutline, 2.2);
    Line(cr, 31, 38, 41, 43, kOutline, 2.2);
    cairo_arc(cr, 31, 38, 2, 0, 2 * kPi);
    SetColor(cr, kOutline);
    cairo_fill(cr);
    Highlight(cr, 20, 24, 6, 3, 0.4);
}

void DrawShell(cairo_t* cr)
{
    // A scallop: a fan of ribs over a small hinge.
    cairo_move_to(cr, 32, 50);
    cairo_curve_to(cr, 6, 44, -2, 18, 14, 6);
    cairo_curve_to(cr, 24, -1, 40, -1, 50, 6);
    cairo_curve_to(cr, 66, 18, 58, 44, 32, 50);
    Shade(cr, 4, 2, 60, 50, Hex(0xffe3cf), Hex(0xe08f6a));
    for (int i = 0; i < 9; ++i) {
        const double a = kPi * (0.13 + 0.74 * i / 8.0);
        Line(cr, 32, 50, 32 - std::cos(a) * 30, 46 - std::sin(a) * 42, Hex(0xb86446), 1.2, 0.8);
    }
    Polygon(cr, {{22, 44}, {42, 44}, {38, 53}, {26, 53}});
    Shade(cr, 22, 44, 42, 53, Hex(0xf5c2a5), Hex(0xc37556), 1.2);
}

void DrawApple(cairo_t* cr, bool pear)
{
    const double w = pear ? 48 : 52, h = pear ? 64 : 56;
    const double cx = w / 2;
    if (pear) {
        cairo_move_to(cr, cx, 12);
        cairo_curve_to(cr, cx + 9, 12, cx + 8, 26, cx + 18, 38);
        cairo_curve_to(cr, cx + 26, 50, cx + 16, h - 1, cx, h - 1);
        cairo_curve_to(cr, cx - 16, h - 1, cx - 26, 50, cx - 18, 38);
        cairo_curve_to(cr, cx - 8, 26, cx - 9, 12, cx, 12);
        Shade(cr, 4, 12, w - 4, h, Hex(0xd9e86a), Hex(0x6e8f22), 1.8);
        Highlight(cr, cx - 9, 40, 4, 8, 0.4);
    } else {
        cairo_move_to(cr, cx, 16);
        cairo_curve_to(cr, cx + 14, 6, cx + 28, 18, cx + 24, 36);
        cairo_curve_to(cr, cx + 22, 50, cx + 10, h - 1, cx, h - 4);
        cairo_curve_to(cr, cx - 10, h - 1, cx - 22, 50, cx - 24, 36);
        cairo_curve_to(cr, cx - 28, 18, cx - 14, 6, cx, 16);
        Shade(cr, 2, 8, w - 2, h, Hex(0xf0533c), Hex(0x7f1209), 1.8);
        Highlight(cr, cx - 11, 26, 5, 8, 0.45);
    }
    Line(cr, cx, pear ? 13 : 17, cx + 2, 3, Hex(0x5b3a1e), 2.5);
    cairo_move_to(cr, cx + 2, 8);
    cairo_curve_to(cr, cx + 10, 0, cx + 18, 2, cx + 20, 6);
    cairo_curve_to(cr, cx + 14, 12, cx + 6, 12, cx + 2, 8);
    Shade(cr, cx, 0, cx + 20, 12, Hex(0x8fd35a), Hex(0x2f7a25), 1.1);
}

void DrawBook(cairo_t* cr)
{
    // A closed book lying flat, seen from the front and a little above.
    Polygon(cr, {{6, 14}, {62, 8}, {70, 18}, {14, 24}});
    Shade(cr, 6, 8, 70, 24, Hex(0x5a8bd0), Hex(0x274a85));
    Polygon(cr, {{14, 24}, {70, 18}, {70, 34}, {14, 41}});
    Shade(cr, 14, 18, 70, 41, Hex(0xf7efdc), Hex(0xcbbd9a), 1.2);
    for (int i = 1; i < 5; ++i)
        Line(cr, 16, 24 + i * 3.4, 68, 18 + i * 3.2, Hex(0xa89a7a), 0.6);
    Polygon(cr, {{2, 20}, {14, 24}, {14, 42}, {2, 37}});
    Shade(cr, 2, 20, 14, 42, Hex(0x3b6ab6), Hex(0x1d3766));
    Line(cr, 4, 26, 12, 29, kGold, 1.4);
    Line(cr, 4, 32, 12, 35, kGold, 1.4);
    Line(cr, 22, 15, 50, 12, kGold, 1.4, 0.8);
}

void DrawBottle(cairo_t* cr)
{
    cairo_move_to(cr, 12, 4);
    cairo_line_to(cr, 20, 4);
    cairo_line_to(cr, 20, 24);
    cairo_curve_to(cr, 30, 32, 30, 36, 30, 44);
    cairo_line_to(cr, 30, 76);
    cairo_curve_to(cr, 30, 80, 2, 80, 2, 76);
    cairo_line_to(cr, 2, 44);
    cairo_curve_to(cr, 2, 36, 2, 32, 12, 24);
    cairo_close_path(cr);
    Shade(cr, 2, 4, 30, 80, Hex(0x6fcf8a), Hex(0x1d5e36));
    RoundedRect(cr, 11, 0, 10, 8, 2);
    Shade(cr, 11, 0, 21, 8, Hex(0xc99a63), Hex(0x7a5330), 1.1);
    RoundedRect(cr, 6, 48, 20, 18, 2);
    Shade(cr, 6, 48, 26, 66, kParchment, kParchmentDark, 1);
    Line(cr, 9, 54, 23, 54, kInk, 1, 0.7);
    Line(cr, 9, 59, 20, 59, kInk, 1, 0.7);
    Line(cr, 7, 38, 7, 72, Hex(0xffffff), 2, 0.45);
}

void DrawRing(cairo_t* cr)
{
    Ellipse(cr, 21, 25, 17, 11);
    Ellipse(cr, 21, 25, 12, 6.5);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Shade(cr, 4, 14, 38, 36, Hex(0xffe9a0), kBrassDark);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    Polygon(cr, {{14, 9}, {28, 9}, {32, 14}, {21, 24}, {10, 14}});
    Shade(cr, 10, 9, 32, 24, Hex(0xff9fb7), Hex(0xa1143c), 1.2);
    Polygon(cr, {{14, 9}, {28, 9}, {25, 13}, {17, 13}});
    SetColor(cr, Hex(0xffffff), 0.6);
    cairo_fill(cr);
}

void DrawCoin(cairo_t* cr)
{
    cairo_arc(cr, 21, 21, 19, 0, 2 * kPi);
    Shade(cr, 2, 2, 40, 40, Hex(0xfff0a8), Hex(0xb07a1e), 1.8);
    cairo_arc(cr, 21, 21, 14, 0, 2 * kPi);
    SetColor(cr, kBrassDark, 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // A crescent moon struck on the face.
    cairo_arc(cr, 21, 21, 8, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 25, 18, 7, 0, 2 * kPi);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    SetColor(cr, kBrassDark);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void DrawSpoon(cairo_t* cr)
{
    Ellipse(cr, 14, 13, 12, 9);
    Shade(cr, 2, 4, 26, 22, kSilver, kSilverDark);
    cairo_move_to(cr, 25, 11);
    cairo_curve_to(cr, 40, 10, 56, 8, 70, 9);
    cairo_curve_to(cr, 73, 10, 73, 15, 70, 16);
    cairo_curve_to(cr, 56, 17, 40, 15, 25, 15);
    cairo_close_path(cr);
    Shade(cr, 25, 8, 73, 17, kSilver, kSilverDark, 1.2);
    Highlight(cr, 11, 10, 5, 3, 0.7);
}

void DrawBell(cairo_t* cr)
{
    RoundedRect(cr, 22, 2, 10, 20, 4);
    Shade(cr, 22, 2, 32, 22, Hex(0x9a6233), Hex(0x4d2c14), 1.2);
    cairo_move_to(cr, 27, 18);
    cairo_curve_to(cr, 12, 18, 12, 34, 10, 50);
    cairo_curve_to(cr, 8, 56, 2, 56, 2, 58);
    cairo_line_to(cr, 52, 58);
    cairo_curve_to(cr, 52, 56, 46, 56, 44, 50);
    cairo_curve_to(cr, 42, 34, 42, 18, 27, 18);
    Shade(cr, 2, 18, 52, 58, Hex(0xffe08a), kBrassDark, 1.8);
    cairo_arc(cr, 27, 60, 5, 0, 2 * kPi);
    Shade(cr, 22, 55, 32, 65, kBrass, kBrassDark, 1.2);
    Line(cr, 17, 28, 15, 50, Hex(0xffffff), 2.5, 0.5);
}

void DrawUmbrella(cairo_t* cr)
{
    Line(cr, 35, 12, 35, 62, kOutline, 4);
    Line(cr, 35, 12, 35, 62, Hex(0x6b4a2a), 2);
    cairo_arc_negative(cr, 43, 62, 8, kPi, 0);
    SetColor(cr, kOutline);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_move_to(cr, 2, 34);
    cairo_curve_to(cr, 4, 12, 20, 4, 35, 4);
    cairo_curve_to(cr, 50, 4, 66, 12, 68, 34);
    for (int i = 3; i >= 0; --i) {
        const double x = 2 + i * 16.5;
        cairo_curve_to(cr, x + 12, 28, x + 4, 28, x, 34);
    }
    cairo_close_path(cr);
    Shade(cr, 2, 4, 68, 34, Hex(0xb07ad9), Hex(0x4b2476), 1.8);
    for (int i = 1; i < 4; ++i)
        Line(cr, 35, 5, 2 + i * 16.5, 33, Hex(0x3a1a5e), 1.2, 0.8);
    Line(cr, 35, 0, 35, 5, kOutline, 2);
}

void DrawHat(cairo_t* cr)
{
    Ellipse(cr, 35, 50, 33, 7);
    Shade(cr, 2, 43, 68, 57, Hex(0x4a4a58), Hex(0x15151c));
    cairo_move_to(cr, 14, 50);
    cairo_line_to(cr, 16, 8);
    cairo_curve_to(cr, 28, 3, 42, 3, 54, 8);
    cairo_line_to(cr, 56, 50);
    cairo_curve_to(cr, 40, 54, 30, 54, 14, 50);
    Shade(cr, 14, 4, 56, 54, Hex(0x5b5b6a), Hex(0x18181f));
    cairo_move_to(cr, 15, 38);
    cairo_curve_to(cr, 30, 42, 40, 42, 55, 38);
    cairo_line_to(cr, 55, 46);
    cairo_curve_to(cr, 40, 50, 30, 50, 15, 46);
    cairo_close_path(cr);
    Shade(cr, 15, 38, 55, 50, Hex(0xd94a4a), Hex(0x7a1717), 1);
    Line(cr, 22, 12, 21, 34, Hex(0xffffff), 2, 0.25);
}

void DrawTeapot(cairo_t* cr)
{
    // Spout, handle, body, lid.
    cairo_move_to(cr, 14, 36);
    cairo_curve_to(cr, 6, 32, 4, 22, 0, 18);
    cairo_line_to(cr, 6, 16);
    cairo_curve_to(cr, 12, 24, 14, 26, 20, 28);
    cairo_close_path(cr);
    Shade(cr, 0, 16, 20, 36, Hex(0x7fc4c0), Hex(0x2c6c6a), 1.4);
    cairo_arc(cr, 62, 36, 10, -kPi / 2, kPi / 2);
    SetColor(cr, kOutline);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex(0x4d9e9a));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    Ellipse(cr, 38, 40, 26, 20);
    Shade(cr, 12, 20, 64, 60, Hex(0x9fe0da), Hex(0x2a6e6b), 1.8);
    Ellipse(cr, 38, 21, 13, 4);
    Shade(cr, 25, 17, 51, 25, Hex(0x7fc4c0), Hex(0x2c6c6a), 1.2);
    cairo_arc(cr, 38, 13, 4, 0, 2 * kPi);
    Shade(cr, 34, 9, 42, 17, kBrass, kBrassDark, 1.1);
    cairo_move_to(cr, 14, 42);
    cairo_curve_to(cr, 26, 48, 50, 48, 62, 42);
    SetColor(cr, Hex(0xffffff), 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Highlight(cr, 26, 32, 5, 7, 0.4);
}

void DrawGlasses(cairo_t* cr)
{
    for (double cx : {17.0, 55.0}) {
        Ellipse(cr, cx, 16, 14, 12);
        SetColor(cr, Hex(0xcfe6ff), 0.45);
        cairo_fill_preserve(cr);
        SetColor(cr, kOutline);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        Line(cr, cx - 6, 10, cx - 2, 8, Hex(0xffffff), 1.5, 0.8);
    }
    cairo_move_to(cr, 30, 14);
    cairo_curve_to(cr, 33, 9, 39, 9, 42, 14);
    SetColor(cr, kOutline);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    Line(cr, 3, 14, 0, 10, kOutline, 2.5);
    Line(cr, 69, 14, 72, 10, kOutline, 2.5);
}

void DrawHorseshoe(cairo_t* cr)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_arc(cr, 28, 26, 20, kPi * 0.9, kPi * 2.1);
    cairo_line_to(cr, 44, 52);
    cairo_move_to(cr, 12, 52);
    cairo_line_to(cr, 9.5, 32);
    SetColor(cr, kOutline);
    cairo_set_line_width(cr, 13);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 56, 56);
    AddStop(p, 0, kSilver);
    AddStop(p, 1, kSilverDark);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    for (double a : {0.95, 1.2, 1.5, 1.8, 2.05}) {
        cairo_arc(cr, 28 + std::cos(a * kPi) * 20, 26 + std::sin(a * kPi) * 20, 1.6, 0, 2 * kPi);
        SetColor(cr, kOutline);
        cairo_fill(cr);
    }
}

void DrawAnchor(cairo_t* cr)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, 29, 8, 6, 0, 2 * kPi);
    cairo_move_to(cr, 29, 14);
    cairo_line_to(cr, 29, 64);
    cairo_move_to(cr, 15, 22);
    cairo_line_to(cr, 43, 22);
    cairo_move_to(cr, 4, 42);
    cairo_curve_to(cr, 6, 56, 18, 64, 29, 64);
    cairo_curve_to(cr, 40, 64, 52, 56, 54, 42);
    SetColor(cr, kOutline);
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex(0x5f7a96));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (double x : {4.0, 54.0}) {
        Polygon(cr, {{x - 5, 44}, {x, 36}, {x + 5, 44}});
        Shade(cr, x - 5, 36, x + 5, 44, Hex(0x8aa6c2), Hex(0x3c5570), 1.2);
    }
}

void DrawMushroom(cairo_t* cr)
{
    cairo_move_to(cr, 20, 30);
    cairo_curve_to(cr, 18, 44, 16, 52, 18, 56);
    cairo_line_to(cr, 36, 56);
    cairo_curve_to(cr, 38, 52, 36, 44, 34, 30);
    cairo_close_path(cr);
    Shade(cr, 16, 30, 38, 56, Hex(0xfff8ea), Hex(0xcdbb9c));
    cairo_move_to(cr, 2, 32);
    cairo_curve_to(cr, 2, 10, 14, 2, 27, 2);
    cairo_curve_to(cr, 40, 2, 52, 10, 52, 32);
    cairo_curve_to(cr, 40, 36, 14, 36, 2, 32);
    Shade(cr, 2, 2, 52, 36, Hex(0xff6a52), Hex(0x9c1a10), 1.8);
    for (auto [x, y, r] : {std::tuple{15.0, 16.0, 4.0}, {30.0, 10.0, 3.2}, {40.0, 22.0, 4.2}, {24.0, 25.0, 2.6}}) {
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        SetColor(cr, Hex(0xfff6e8));
        cairo_fill(cr);
    }
}

void DrawLeaf(cairo_t* cr)
{
    cairo_save(cr);
    cairo_translate(cr, 29, 30);
    cairo_rotate(cr, -0.5);
    cairo_move_to(cr, 0, -26);
    cairo_curve_to(cr, 10, -20, 22, -14, 20, 4);
    cairo_curve_to(cr, 16, 16, 6, 20, 0, 24);
    cairo_curve_to(cr, -6, 20, -16, 16, -20, 4);
    cairo_curve_to(cr, -22, -14, -10, -20, 0, -26);
    Shade(cr, -20, -26, 20, 24, Hex(0xf2b23a), Hex(0xb3411a), 1.6);
    Line(cr, 0, -22, 0, 30, Hex(0x7a3414), 1.6);
    for (int i = 0; i < 4; ++i) {
        const double y = -14 + i * 9;
        Line(cr, 0, y + 4, -12 + i * 1.5, y - 3, Hex(0x8a3a16), 1, 0.8);
        Line(cr, 0, y + 4, 12 - i * 1.5, y - 3, Hex(0x8a3a16), 1, 0.8);
    }
    cairo_restore(cr);
}

void DrawStarfish(cairo_t* cr)
{
    cairo_move_to(cr, 31, 2);
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + (i + 1) * kPi / 5;
        const double r = (i % 2 == 0) ? 12 : 29;
        cairo_line_to(cr, 31 + std::cos(a) * r, 32 + std::sin(a) * r);
    }
    cairo_close_path(cr);
    Shade(cr, 2, 2, 60, 60, Hex(0xffa86a), Hex(0xb8451a), 1.8);
    for (int i = 0; i < 5; ++i) {
        const double a = -kPi / 2 + i * 2 * kPi / 5;
        for (int d = 6; d < 24; d += 6) {
            cairo_arc(cr, 31 + std::cos(a) * d, 32 + std::sin(a) * d, 1.5, 0, 2 * kPi);
            SetColor(cr, Hex(0xffe2c4));
            cairo_fill(cr);
        }
    }
}

void DrawScroll(cairo_t* cr)
{
    RoundedRect(cr, 10, 8, 54, 26, 2);
    Shade(cr, 10, 8, 64, 34, kParchment, kParchmentDark);
    for (int i = 0; i < 3; ++i)
        Line(cr, 18, 15 + i * 6, 56 - (i % 2) * 8, 15 + i * 6, kInk, 1, 0.6);
    for (double x : {6.0, 68.0}) {
        RoundedRect(cr, x - 6, 4, 12, 34, 5);
        Shade(cr, x - 6, 4, x + 6, 38, Hex(0xf3e5c4), Hex(0xb59a66), 1.4);
    }
    RoundedRect(cr, 33, 30, 8, 10, 2);
    Shade(cr, 33, 30, 41, 40, Hex(0xd0443a), Hex(0x7a1610), 1);
}

// A loose taper for the candlestick: white wax with a black wick, no holder.
void DrawWaxCandle(cairo_t* cr)
{
    Line(cr, 12, 3, 12, 10, kOutline, 1.6);
    Taper(cr, 5, 9, 14, 52, Hex(0xcfc0a0));
    Ellipse(cr, 12, 61, 7, 2);
    SetColor(cr, Hex(0xb8a888), 0.8);
    cairo_fill(cr);
}

void DrawMatch(cairo_t* cr)
{
    RoundedRect(cr, 2, 9, 46, 5, 2);
    Shade(cr, 2, 9, 48, 14, Hex(0xf2d29a), Hex(0xb48a4c), 1.2);
    Ellipse(cr, 50, 11, 8, 6);
    Shade(cr, 42, 5, 58, 17, Hex(0xff6b50), Hex(0x8f1d10), 1.4);
}

// ---- The flowers and the vase they are put in ------------------------------------------------

// A green stem from (x0, y0) to (x1, y1) with one leaf a third of the way along.
void Stem(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    Line(cr, x0, y0, x1, y1, kOutline, 3.6);
    Line(cr, x0, y0, x1, y1, Hex(0x4d8a3c), 2.2);
    const double lx = x0 + (x1 - x0) / 3, ly = y0 + (y1 - y0) / 3;
    cairo_save(cr);
    cairo_translate(cr, lx, ly);
    cairo_rotate(cr, std::atan2(y1 - y0, x1 - x0) - 0.7);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 4, -6, 12, -6, 15, 0);
    cairo_curve_to(cr, 11, 4, 4, 4, 0, 0);
    Shade(cr, 0, -6, 15, 4, Hex(0x7ab85a), Hex(0x2f6a2a), 1);
    cairo_restore(cr);
}

// A red rose's head seen from the side and above: layered petals round a tight spiral.
void RoseHead(cairo_t* cr, double x, double y, double r)
{
    Ellipse(cr, x, y + r * 0.15, r, r * 0.85);
    Shade(cr, x - r, y - r, x + r, y + r, Hex(0xe8485a), Hex(0x7a1020));
    for (int i = 0; i < 3; ++i) {
        const double a = -0.4 + i * 2.1;
        Ellipse(cr, x + std::cos(a) * r * 0.45, y + std::sin(a) * r * 0.35, r * 0.55, r * 0.45);
        Shade(cr, x - r, y - r, x + r, y + r, Hex(0xf0606e), Hex(0x9a1a2a), 0.8);
    }
    cairo_new_path(cr);
    cairo_arc(cr, x, y - r * 0.1, r * 0.35, 0.5, 5.2);
    SetColor(cr, Hex(0x5a0a16), 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// A yellow tulip's cup of three petals, its top towards `angle` (0 = up).
void TulipHead(cairo_t* cr, double x, double y, double r, double angle)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    for (const double side : {-1.0, 1.0}) {
        cairo_move_to(cr, 0, r);
        cairo_curve_to(cr, side * r * 1.2, r * 0.6, side * r * 1.0, -r * 0.6, side * r * 0.55, -r * 1.1);
        cairo_curve_to(cr, side * r * 0.3, -r * 0.5, side * r * 0.1, -r * 0.2, 0, r);
        Shade(cr, -r, -r, r, r, Hex(0xffe066), Hex(0xc07a10), 1);
    }
    cairo_move_to(cr, 0, r);
    cairo_curve_to(cr, -r * 0.7, r * 0.2, -r * 0.5, -r * 0.9, 0, -r * 1.25);
    cairo_curve_to(cr, r * 0.5, -r * 0.9, r * 0.7, r * 0.2, 0, r);
    Shade(cr, -r, -r, r, r, Hex(0xfff09a), Hex(0xd89018), 1);
    cairo_restore(cr);
}

// A daisy: white petals round a golden heart.
void DaisyHead(cairo_t* cr, double x, double y, double r)
{
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a);
        Ellipse(cr, r * 0.55, 0, r * 0.5, r * 0.17);
        cairo_restore(cr);
        Shade(cr, x - r, y - r, x + r, y + r, Hex(0xffffff), Hex(0xc8ccd8), 0.7);
    }
    Ellipse(cr, x, y, r * 0.32, r * 0.32);
    Shade(cr, x - r * 0.3, y - r * 0.3, x + r * 0.3, y + r * 0.3, Hex(0xffd84a), Hex(0xb87810), 1);
}

// The three loose flowers, lying with their heads to the right.
void DrawRose(cairo_t* cr)
{
    Stem(cr, 4, 17, 54, 13);
    RoseHead(cr, 59, 13, 10);
}

void DrawTulip(cairo_t* cr)
{
    Stem(cr, 4, 17, 52, 13);
    TulipHead(cr, 59, 13, 9, kPi / 2);
}

void DrawDaisy(cairo_t* cr)
{
    Stem(cr, 4, 17, 54, 13);
    DaisyHead(cr, 59, 13, 11);
}

// The blue vase on the chapel's shelf, 72 x 120, with the first `flowers` of the rose, the tulip
// and the daisy put in it (their stems go into its neck, so they are drawn first).
void FlowerVase(cairo_t* cr, int flowers)
{
    if (flowers >= 1) {
        Stem(cr, 34, 74, 18, 22);
        RoseHead(cr, 17, 17, 12);
    }
    if (flowers >= 2) {
        Stem(cr, 36, 74, 38, 14);
        TulipHead(cr, 38, 13, 10, 0.05);
    }
    if (flowers >= 3) {
        Stem(cr, 38, 74, 56, 28);
        DaisyHead(cr, 57, 24, 13);
    }
    // The belly, the neck and the lip, glazed blue with a white band.
    cairo_move_to(cr, 28, 62);
    cairo_curve_to(cr, 28, 74, 8, 80, 10, 98);
    cairo_curve_to(cr, 12, 112, 22, 117, 36, 117);
    cairo_curve_to(cr, 50, 117, 60, 112, 62, 98);
    cairo_curve_to(cr, 64, 80, 44, 74, 44, 62);
    cairo_close_path(cr);
    Shade(cr, 10, 62, 62, 117, Hex(0x6a94d8), Hex(0x1e3a72));
    Ellipse(cr, 36, 62, 12, 4);
    Shade(cr, 24, 58, 48, 66, Hex(0x8ab0e8), Hex(0x2a4a88), 1.4);
    Ellipse(cr, 36, 62, 7, 2);
    SetColor(cr, Hex(0x0e1a34));
    cairo_fill(cr);
    cairo_move_to(cr, 12, 92);
    cairo_curve_to(cr, 28, 97, 44, 97, 60, 92);
    SetColor(cr, Hex(0xf0f4fa), 0.85);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Highlight(cr, 24, 90, 4, 9);
}

void DrawObject(cairo_t* cr, const std::string& name)
{
    static const std::map<std::string, std::function<void(cairo_t*)>> draw = {
        {"key", [](cairo_t* c) { DrawKey(c, Hex(0xc9ccd4), Hex(0x5d6470)); }},
        {"brass_key", [](cairo_t* c) { DrawKey(c, Hex(0xffe08a), kBrassDark); }},
        {"cup", DrawCup},
        {"candle", DrawCandle},
        {"feather", DrawFeather},
        {"clock", DrawClock},
        {"shell", DrawShell},
        {"apple", [](cairo_t* c) { DrawApple(c, false); }},
        {"pear", [](cairo_t* c) { DrawApple(c, true); }},
        {"book", DrawBook},
        {"bottle", DrawBottle},
        {"ring", DrawRing},
        {"coin", DrawCoin},
        {"spoon", DrawSpoon},
        {"bell", DrawBell},
        {"umbrella", DrawUmbrella},
        {"hat", DrawHat},
        {"teapot", DrawTeapot},
        {"glasses", DrawGlasses},
        {"horseshoe", DrawHorseshoe},
        {"anchor", DrawAnchor},
        {"mushroom", DrawMushroom},
        {"leaf", DrawLeaf},
        {"starfish", DrawStarfish},
        {"scroll", DrawScroll},
        {"match", DrawMatch},
        {"wax_candle", DrawWaxCandle},
        {"rose", DrawRose},
        {"tulip", DrawTulip},
        {"daisy", DrawDaisy},
    };
    const auto it = draw.find(name);
    if (it == draw.end() && catalogueart::DrawThing(cr, name))
        return;
    if (it == draw.end()) {
        std::fprintf(stderr, "gamegen: no drawing for %s\n", name.c_str());
        gFailed = true;
        return;
    }
    it->second(cr);
}

// ---- Text files ---------------------------------------------------------------------------------

void WriteText(const std::string& rel, const std::string& text)
{
    const std::string path = gRoot + "/" + rel;
    MakeFolders(path);
    // Written aside, then renamed over the file: a game reading the folder meanwhile sees it whole.
    const std::string aside = path + ".part";
    std::ofstream out(aside, std::ios::binary);
    out << text;
    out.close();
    if (!out || std::rename(aside.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "gamegen: cannot write %s\n", path.c_str());
        gFailed = true;
    }
}

std::string KeysAttributes(const std::string& keys)
{
    std::istringstream words(keys);
    std::string out;
    int i = 0;
    for (std::string k; words >> k; ++i)
        out += " key" + std::to_string(i) + "=\"" + k + "\"";
    return out;
}

// A part of a compound object: the carried item it takes, the picture shown once it is in, and
// what that picture's presentation holds (a light source, or nothing).
struct CompoundPart {
    const char* item;
    const char* presentation;
    const char* inside;
};

// The catalogue element "obj<index>" of a compound object: its own presentation, then its parts in
// assembly order; every presentation has the same attributes, so the object stays in place.
std::string CompoundXml(int index, const std::string& name, const std::string& group, const std::string& own,
                        const std::string& attributes, std::initializer_list<CompoundPart> parts)
{
    std::ostringstream xml;
    const std::string element = "obj" + std::to_string(index);
    xml << "  <" << element << ">\n    <name value=\"" << name << "\"/>\n    <group value=\"" << group
        << "\"/>\n    <CompoundObj>\n      <presentation file_name=\"" << own << "\" " << attributes << "/>\n";
    int j = 0;
    for (const CompoundPart& part : parts) {
        xml << "      <state" << j << " item_obj_name=\"" << part.item << "\">\n        <presentation file_name=\""
            << part.presentation << "\" " << attributes;
        if (*part.inside)
            xml << ">\n          " << part.inside << "\n        </presentation>\n";
        else
            xml << "/>\n";
        xml << "      </state" << j++ << ">\n";
    }
    xml << "    </CompoundObj>\n  </" << element << ">\n";
    return xml.str();
}

// The static descriptions: one per object of the layout, titled by its name (its title is the string "menu/objs/<name>").
void WriteCatalogue()
{
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<objects>\n";
    int i = 0;
    for (const gl::Object& o : gl::objects()) {
        xml << "  <obj" << i++ << ">\n    <name value=\"" << o.name << "\"/>\n";
        xml << "    <group value=\"" << (o.item ? "Items" : "Things") << "\"/>\n";
        if (o.item)
            xml << "    <item value=\"true\"/>\n";
        else
            xml << "    <randomable value=\"true\"/>\n";
        const gl::Canvas canvas = gl::canvas_of(o);
        xml << "    <presentation file_name=\"" << o.name << ".png\" title_key=\"" << o.name << "\" junction_point=\""
            << canvas.w / 2 << ";" << canvas.h - 2 << "\"" << KeysAttributes(std::string(o.keys) + " " + canvas.key)
            << "/>\n";
        xml << "  </obj" << i - 1 << ">\n";
    }
    // The candle flame that light sources show when lit: a presentation of its own.
    xml << "  <obj" << i << ">\n    <name value=\"candle_fire\"/>\n    <group value=\"Lights\"/>\n"
        << "    <presentation file_name=\"candle_fire.png\" takeable=\"false\" num_rows=\"4\" "
           "junction_point=\"12;28\" lighting_center=\"12;18\"/>\n  </obj"
        << i << ">\n";
    xml << "</objects>\n";
    WriteText("Data/Logic/Objects/Static.xml", xml.str());
    // The hall's jewel box: a click plays its lid opening and lets the brass key out beside it, a
    // little back on the table so that the table's front rail hides little of it;
    // then it stays open. The animation lasts whole seconds: the view is told its time as an int.
    const std::string box = "title_key=\"jewel_box\" takeable=\"false\" junction_point=\"30;54\"";
    WriteText("Data/Logic/Objects/Animated.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<objects>\n  <obj0>\n    <name value=\"jewel_box\"/>\n"
              "    <group value=\"Boxes\"/>\n    <AnimatedObj>\n"
              "      <state0 animation_time=\"1\" obj_new_name=\"brass_key\" obj_new_position_delta=\"58;-5\" "
              "obj_new_limitation=\"none\">\n"
              "        <presentation file_name=\"jewel_box_closed.png\" " +
                  box +
                  "/>\n"
                  "        <animation file_name=\"jewel_box_opening.png\" num_rows=\"6\" " +
                  box +
                  "/>\n"
                  "      </state0>\n      <state1>\n"
                  "        <presentation file_name=\"jewel_box_open.png\" " +
                  box +
                  "/>\n"
                  "      </state1>\n    </AnimatedObj>\n  </obj0>\n</objects>\n");
    // The objects assembled from carried parts. The cellar's candlestick: empty, it takes the
    // carried taper; then it is a light source that the match lights. The chapel's vase takes a
    // rose, a tulip and a daisy in turn, each shown in it once put in.
    const std::string stick = "title_key=\"candlestick\" takeable=\"false\" junction_point=\"24;120\"";
    const std::string vase = "title_key=\"flower_vase\" takeable=\"false\" junction_point=\"36;118\"";
    WriteText("Data/Logic/Objects/Compound.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<objects>\n" +
                  CompoundXml(0, "candlestick", "Lights", "candlestick.png", stick,
                              {{"wax_candle", "candlestick_with_candle.png",
                                "<light_source fire_presentation=\"candle_fire.png\" fire_point=\"24;6\" "
                                "lighting_image=\"Images/light_candle.png\" turn_on_obj_key=\"fire\"/>"}}) +
                  CompoundXml(1, "flower_vase", "Vases", "flower_vase.png", vase,
                              {{"rose", "flower_vase_1.png", ""},
                               {"tulip", "flower_vase_2.png", ""},
                               {"daisy", "flower_vase_3.png", ""}}) +
                  "</objects>\n");
    // The shadows: the two general ones, then the fitted ones of the size table, each with its
    // junction point at its centre.
    std::ostringstream shadows;
    shadows << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<shadows>\n"
            << "  <obj0 file_name=\"round.png\" junction_point=\"40;12\"/>\n"
            << "  <obj1 file_name=\"long.png\" junction_point=\"50;10\"/>\n";
    int n = 2;
    for (const objectsizes::ShadowShape& shape : objectsizes::shadow_shapes()) {
        shadows << "  <obj" << n << " file_name=\"" << shape.name << "\" junction_point=\"" << shape.w / 2 << ";"
                << shape.h / 2 << "\"/>\n";
        ++n;
    }
    shadows << "</shadows>\n";
    WriteText(kObjects + "shadows/shadows.xml", shadows.str());
}

void DrawShadow(cairo_t* cr, int w, int h)
{
    SoftShadow(cr, w, h, 0, 0, 4, 0.55,
               [w, h](cairo_t* s) { Ellipse(s, w / 2.0, h / 2.0, w / 2.0 - 10, h / 2.0 - 6); });
}

// The named thing at its picture size: drawn on its design canvas (the size table's), scaled, with
// its outlines kept at least a pixel wide so that the small things keep their rim.
void DrawSized(cairo_t* cr, const std::string& name)
{
    const objectsizes::Entry* e = objectsizes::find(name);
    if (e == nullptr) {
        DrawObject(cr, name);
        return;
    }
    const objectsizes::SizePx size = objectsizes::picture_size(*e);
    const MinOutline rim(1.0);
    cairo_save(cr);
    cairo_scale(cr, static_cast<double>(size.w) / e->design_w, static_cast<double>(size.h) / e->design_h);
    DrawObject(cr, name);
    cairo_restore(cr);
}

// Every object a level may choose stands at the bottom of its size class's canvas (game_layout.h).
void DrawObjects()
{
    for (const gl::Object& o : gl::objects()) {
        const gl::Canvas canvas = gl::canvas_of(o);
        Picture(kObjects + o.name + ".png", canvas.w, canvas.h, [&o, canvas](cairo_t* cr) {
            cairo_translate(cr, canvas.dx, canvas.dy);
            DrawSized(cr, o.name);
        });
    }
    Picture(kObjects + "shadows/round.png", 80, 24, [](cairo_t* cr) { DrawShadow(cr, 80, 24); });
    Picture(kObjects + "shadows/long.png", 100, 20, [](cairo_t* cr) { DrawShadow(cr, 100, 20); });
    for (const objectsizes::ShadowShape& shape : objectsizes::shadow_shapes())
        Picture(kObjects + "shadows/" + shape.name, shape.w, shape.h, [&shape](cairo_t* cr) {
            // The margin leaves room for the blur, which grows with the shadow.
            const int blur = std::max(1, shape.h / 6);
            SoftShadow(cr, shape.w, shape.h, 0, 0, blur, 0.55, [&shape, blur](cairo_t* s) {
                Ellipse(s, shape.w / 2.0, shape.h / 2.0, shape.w / 2.0 - 2 * blur, shape.h / 2.0 - 2 * blur);
            });
        });
}

// The icons of the levels that ask for things by picture: each thing's silhouette, cut to the
// thing itself. A task list fits its picture's whole box into a row, and the object's own picture
// stands in its size class's canvas, mostly empty above and beside a small or flat thing, which
// would leave it a speck. The icon is drawn from the thing's drawing at kIconHeight pixels high
// (the list scales it down): a dark outline kIconRim wide round the shape, the shape itself a
// light shade of the same ink.
constexpr double kIconHeight = 96, kIconRim = 5;

void DrawIcons()
{
    for (const gl::Object& o : gl::objects()) {
        cairo_surface_t* shown = WrittenPicture(kObjects + o.name + ".png");
        if (shown == nullptr)
            continue;
        // The thing's box in its picture: its pixels of any opacity.
        const int pw = cairo_image_surface_get_width(shown), ph = cairo_image_surface_get_height(shown);
        const int stride = cairo_image_surface_get_stride(shown) / 4;
        const auto* bits = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(shown));
        int x0 = pw, y0 = ph, x1 = -1, y1 = -1;
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x)
                if ((bits[y * stride + x] >> 24) > 8) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        if (x1 < x0)
            continue;
        const double k = kIconHeight / (y1 - y0 + 1);
        const int pad = static_cast<int>(std::ceil(kIconRim)) + 1;
        const int w = static_cast<int>(std::ceil((x1 - x0 + 1) * k)) + 2 * pad;
        const int h = static_cast<int>(kIconHeight) + 2 * pad;
        const gl::Canvas canvas = gl::canvas_of(o);
        Picture(kObjects + "Representations/Icons/" + o.name + ".png", w, h, [&](cairo_t* cr) {
            Surface shape = NewSurface(w, h);
            {
                Context c = NewContext(shape.get());
                cairo_translate(c.get(), pad, pad);
                cairo_scale(c.get(), k, k);
                cairo_translate(c.get(), canvas.dx - x0, canvas.dy - y0);
                DrawSized(c.get(), o.name);
            }
            cairo_surface_flush(shape.get());
            // The shape grown by the rim in every direction, in ink; then its inside cleared to a
            // light shade.
            SetColor(cr, kInk);
            for (int i = 0; i < 24; ++i) {
                const double a = i * 2 * kPi / 24;
                cairo_mask_surface(cr, shape.get(), kIconRim * std::cos(a), kIconRim * std::sin(a));
            }
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.78);
            cairo_mask_surface(cr, shape.get(), 0, 0);
        });
    }
}

// ---- The scenes -------------------------------------------------------------------------------

// The scene with an object on every place and the scenery in front, as the level could look, for
// the contact sheet: the places the designer filled show their objects (an animated one closed),
// the free ones the catalogue's objects of their size in turn.
void ScenePreview(cairo_t* cr, const gl::Level& level)
{
    Lay(cr, kObjects + "scene_" + level.name + ".png", 0, 0);
    std::map<char, std::vector<std::string>> by_class;
    for (const gl::Object& o : gl::objects())
        if (!o.item)
            by_class[gl::size_class_of(o).id].push_back(o.name);
    std::map<char, std::size_t> next;
    for (std::size_t i : gl::drawing_order(level.spots)) {
        const gl::Spot& spot = level.spots[i];
        std::string picture;
        if (spot.fixed != nullptr) {
            for (const char* look : {".png", "_closed.png"})
                if (WrittenPicture(kObjects + spot.fixed + look)) {
                    picture = kObjects + spot.fixed + look;
                    break;
                }
        } else if (!by_class[spot.size].empty()) {
            const auto& names = by_class[spot.size];
            picture = kObjects + names[(next[spot.size]++ * 7 + i) % names.size()] + ".png";
        }
        cairo_surface_t* shown = WrittenPicture(picture);
        if (shown == nullptr)
            continue;
        const double w = cairo_image_surface_get_width(shown), h = cairo_image_surface_get_height(shown);
        cairo_save(cr);
        cairo_translate(cr, spot.x, spot.y);
        cairo_scale(cr, spot.scale, spot.scale);
        Lay(cr, kObjects + "shadows/round.png", -40, -12);
        cairo_rotate(cr, spot.angle);
        Lay(cr, picture, -w / 2, -h + 2);
        cairo_restore(cr);
    }
    for (const gl::Foreground& piece : level.foreground)
        roomart::ForegroundPiece(cr, piece);
}

// The catalogue by family, each thing at its picture size standing on a board in a row of its
// family (the carried items last), to compare sizes and looks; 1180 pixels wide.
constexpr int kCatalogueRow = 104;
int CataloguePreviewHeight() { return static_cast<int>(objectsizes::families().size() + 1) * kCatalogueRow; }

void CataloguePreview(cairo_t* cr)
{
    cairo_rectangle(cr, 0, 0, 1180, CataloguePreviewHeight());
    FillVertical(cr, 0, CataloguePreviewHeight(), {{0, Hex(0x5e6a8a)}, {1, Hex(0x2e3550)}});
    cairo_new_path(cr);
    std::vector<std::string> rows = objectsizes::families();
    rows.push_back("");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const double base = (r + 1) * kCatalogueRow - 14.0;
        roomart::Shelf(cr, 4, 1176, base, Hex(0x8a5a32));
        UseFont(cr, "DejaVu Sans", 13, true);
        cairo_move_to(cr, 10, base - 70);
        SetColor(cr, kParchment);
        cairo_show_text(cr, rows[r].empty() ? "items" : rows[r].c_str());
        double x = 90;
        for (const objectsizes::Entry& e : objectsizes::table()) {
            if (rows[r] != e.family)
                continue;
            // The thing takes its own width in the row; its picture (which may be larger, with room
            // round the thing) stands on the board centred on it.
            const objectsizes::SizePx size = objectsizes::picture_size(e);
            const double centre = x + size.w / 2.0;
            for (const objectsizes::ShadowShape& shadow : objectsizes::shadow_shapes())
                if (shadow.name == objectsizes::shadow_name(e))
                    Lay(cr, kObjects + "shadows/" + shadow.name, centre - shadow.w / 2, base - shadow.h / 2);
            if (cairo_surface_t* picture = WrittenPicture(kObjects + e.name + ".png"))
                Lay(cr, kObjects + e.name + ".png", centre - cairo_image_surface_get_width(picture) / 2,
                    base - cairo_image_surface_get_height(picture) + 2);
            x += size.w + 14;
        }
    }
}

void DrawScenes()
{
    for (const gl::Level& level : gl::levels())
        Picture(kObjects + "scene_" + level.name + ".png", level.width, level.height,
                [&level](cairo_t* cr) { roomart::DrawRoom(cr, level); });
}

// ---- The level's own objects, lights and ghosts ---------------------------------------------

// A chest with a brass lock: closed, or open with its lid up and a glow inside.
void Chest(cairo_t* cr, bool open)
{
    const Rgb wood = Hex(0x8a5228), dark = Hex(0x4a2a12);
    if (open) {
        Polygon(cr, {{14, 40}, {126, 40}, {134, 4}, {6, 4}});
        Shade(cr, 6, 4, 134, 40, Mix(wood, Hex(0x000000), 0.3), dark, 2);
        cairo_rectangle(cr, 12, 44, 116, 12);
        SetColor(cr, Hex(0x1a0f06));
        cairo_fill(cr);
        Glow(cr, 70, 50, 60, kAmber, 0.5);
    } else {
        cairo_move_to(cr, 10, 56);
        cairo_curve_to(cr, 10, 22, 130, 22, 130, 56);
        cairo_close_path(cr);
        Shade(cr, 10, 22, 130, 56, Mix(wood, Hex(0xffffff), 0.15), dark, 2);
        for (double x : {34.0, 106.0})
            Line(cr, x, 29, x, 56, kBrassDark, 5);
    }
    RoundedRect(cr, 10, 56, 120, 56, 4);
    Shade(cr, 10, 56, 130, 112, wood, dark, 2);
    for (double y : {70.0, 90.0})
        Line(cr, 14, y, 126, y, Mix(wood, Hex(0x000000), 0.45), 1.2, 0.8);
    for (double x : {34.0, 106.0}) {
        cairo_rectangle(cr, x - 4, 56, 8, 56);
        Shade(cr, x - 4, 56, x + 4, 112, kBrass, kBrassDark, 1.2);
    }
    RoundedRect(cr, 60, open ? 56 : 48, 20, 24, 3);
    Shade(cr, 60, 48, 80, 80, Hex(0xffe08a), kBrassDark, 1.4);
    if (!open) {
        cairo_arc(cr, 70, 60, 3, 0, 2 * kPi);
        Polygon(cr, {{68, 61}, {72, 61}, {73, 70}, {67, 70}});
        SetColor(cr, Hex(0x2a1a08));
        cairo_fill(cr);
    }
}

// A tall iron candlestick with an unlit candle; the flame is the fire presentation.
// The candlestick, empty (a pricket waits for a candle) or with its candle.
void Candlestick(cairo_t* cr, bool candle)
{
    if (candle) {
        RoundedRect(cr, 17, 10, 14, 50, 3);
        Shade(cr, 17, 10, 31, 60, Hex(0xfffaf0), Hex(0xd0c2a2));
        Line(cr, 24, 4, 24, 11, kOutline, 1.6);
    } else {
        Polygon(cr, {{22, 60}, {24, 44}, {26, 60}});
        Shade(cr, 22, 44, 26, 60, Hex(0x8a8a92), Hex(0x3a3a40), 1);
    }
    Ellipse(cr, 24, 62, 14, 4);
    Shade(cr, 10, 58, 38, 66, Hex(0x6a6a72), Hex(0x2a2a30), 1.4);
    cairo_move_to(cr, 21, 64);
    cairo_line_to(cr, 27, 64);
    cairo_line_to(cr, 29, 112);
    cairo_line_to(cr, 19, 112);
    cairo_close_path(cr);
    Shade(cr, 19, 64, 29, 112, Hex(0x5a5a62), Hex(0x1e1e24), 1.4);
    Ellipse(cr, 24, 86, 7, 4);
    Shade(cr, 17, 82, 31, 90, Hex(0x6a6a72), Hex(0x2a2a30), 1.2);
    Ellipse(cr, 24, 116, 22, 6);
    Shade(cr, 2, 110, 46, 122, Hex(0x6a6a72), Hex(0x1e1e24), 1.6);
}

// The candle's flame in four flickering frames.
void Flame(cairo_t* cr, int frame)
{
    const double sway = std::sin(frame * kPi / 2) * 2.5, tall = 22 + (frame % 2) * 3;
    Glow(cr, 12, 20, 12, kAmber, 0.7);
    cairo_move_to(cr, 12 + sway, 28 - tall);
    cairo_curve_to(cr, 20, 14, 18, 26, 12, 28);
    cairo_curve_to(cr, 6, 26, 4, 14, 12 + sway, 28 - tall);
    FillVertical(cr, 28 - tall, 28, {{0, Hex(0xfff6c8)}, {0.55, kAmber}, {1, kAmberDeep}});
    cairo_new_path(cr);
    Ellipse(cr, 12, 23, 2.5, 4);
    SetColor(cr, Hex(0x6a8cff), 0.6);
    cairo_fill(cr);
}

// A light picture: white at the centre fading to black at the rim (added in 3-D mode, cut into
// the alpha in software mode).
void Light(cairo_t* cr, int size, const Rgb& tint)
{
    cairo_rectangle(cr, 0, 0, size, size);
    SetColor(cr, Hex(0x000000));
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(size / 2.0, size / 2.0, 0, size / 2.0, size / 2.0, size / 2.0);
    AddStop(p, 0, Hex(0xffffff));
    AddStop(p, 0.45, tint);
    AddStop(p, 1, Hex(0x000000));
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// A darkening: multiplied onto the scene in 3-D mode (a deep blue night), or laid over it with
// alpha in software mode.
void Darkening(cairo_t* cr, bool software)
{
    cairo_rectangle(cr, 0, 0, 800, 600);
    if (software)
        SetColor(cr, Hex(0x05070f), 0.86);
    else
        SetColor(cr, Hex(0x1c2238));
    cairo_fill(cr);
}

// A ghost: a pale sheet with hollow eyes and a hem that waves with `phase` (0..1).
void Ghost(cairo_t* cr, double w, double h, double phase = 0)
{
    cairo_move_to(cr, w * 0.1, h * 0.9);
    cairo_curve_to(cr, w * 0.05, h * 0.3, w * 0.25, h * 0.03, w * 0.5, h * 0.03);
    cairo_curve_to(cr, w * 0.75, h * 0.03, w * 0.95, h * 0.3, w * 0.9, h * 0.9);
    for (int i = 4; i > 0; --i) {
        const double x1 = w * (0.1 + 0.2 * (i - 1)), xm = (x1 + w * (0.1 + 0.2 * i)) / 2;
        const double wave = std::sin((phase + i * 0.25) * 2 * kPi) * 0.05;
        const double y = h * ((i % 2 ? 0.8 : 1.0) + wave);
        cairo_curve_to(cr, xm + w * 0.05, std::min(y, h - 1.0), xm - w * 0.05, std::min(y, h - 1.0), x1, h * 0.9);
    }
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    AddStop(p, 0, Hex(0xf4f8ff), 0.95);
    AddStop(p, 1, Hex(0xa8c0e8), 0.55);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColor(cr, Hex(0x5a6a9a), 0.6);
    cairo_set_line_width(cr, std::max(1.0, w / 40));
    cairo_stroke(cr);
    for (double ex : {0.38, 0.62}) {
        Ellipse(cr, w * ex, h * 0.33, w * 0.07, h * 0.09);
        SetColor(cr, Hex(0x1a2040), 0.85);
        cairo_fill(cr);
    }
    Ellipse(cr, w * 0.5, h * 0.52, w * 0.06, h * 0.07);
    SetColor(cr, Hex(0x1a2040), 0.7);
    cairo_fill(cr);
}

// The fairy in a 48 x 48 frame, her wings at `phase` (0..1) of a beat.
void Fairy(cairo_t* cr, double phase)
{
    const double beat = 0.35 + 0.65 * std::fabs(std::cos(phase * kPi));
    Glow(cr, 24, 24, 22, Hex(0xd8f8ff), 0.45);
    for (int side : {-1, 1})
        for (int pair = 0; pair < 2; ++pair) {
            cairo_save(cr);
            cairo_translate(cr, 24, 22 + pair * 6);
            cairo_scale(cr, side * beat, 1);
            Ellipse(cr, 9, pair ? 3 : -4, pair ? 7 : 10, pair ? 4 : 6);
            cairo_restore(cr);
            SetColor(cr, Hex(0xe8fbff), 0.55);
            cairo_fill_preserve(cr);
            SetColor(cr, Hex(0x8ad0f0), 0.8);
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
        }
    Ellipse(cr, 24, 28, 3.2, 8);
    Shade(cr, 21, 20, 27, 36, Hex(0xfff6d8), Hex(0xe8a8c8), 0.8);
    cairo_arc(cr, 24, 17, 4, 0, 2 * kPi);
    Shade(cr, 20, 13, 28, 21, Hex(0xfff0e0), Hex(0xe8c0a0), 0.8);
    Glow(cr, 24, 17, 8, Hex(0xffffff), 0.5);
}

// A small jewel box of dark wood with brass corners, its lid open by `open` (0 shut .. 1 upright),
// in a 60 x 56 picture standing on its bottom centre.
void JewelBox(cairo_t* cr, double open)
{
    const Rgb wood = Hex(0x6a3a1e), woodDark = Hex(0x3a1e0c);
    // The lid hinges at the back top edge (y 30) and swings up and back.
    const double lidRise = 22 * std::sin(open * kPi / 2), lidDepth = 10 * std::cos(open * kPi / 2);
    if (open > 0) {
        Polygon(cr, {{8, 30}, {52, 30}, {52, 30 - lidRise}, {8, 30 - lidRise}});
        Shade(cr, 8, 30 - lidRise, 52, 30, Mix(wood, Hex(0xffffff), 0.1), woodDark, 1.2);
        cairo_rectangle(cr, 10, 30 - lidRise * 0.9, 40, lidRise * 0.8);
        SetColor(cr, Hex(0x9a1a2a), open);
        cairo_fill(cr);
    }
    RoundedRect(cr, 6, 30, 48, 24, 3);
    Shade(cr, 6, 30, 54, 54, wood, woodDark, 1.4);
    if (open > 0) {
        cairo_rectangle(cr, 9, 30, 42, 5 * open);
        SetColor(cr, Hex(0x5a0a14), 0.9);
        cairo_fill(cr);
        Glow(cr, 30, 31, 18 * open, kGold, 0.5 * open);
    } else {
        Polygon(cr, {{4, 30}, {56, 30}, {54, 30 - lidDepth}, {6, 30 - lidDepth}});
        Shade(cr, 4, 30 - lidDepth, 56, 30, Mix(wood, Hex(0xffffff), 0.15), wood, 1.2);
    }
    for (double x : {6.0, 48.0}) {
        cairo_rectangle(cr, x, 46, 6, 8);
        Shade(cr, x, 46, x + 6, 54, kGold, kBrassDark, 0.8);
    }
    RoundedRect(cr, 26, 34, 8, 9, 2);
    Shade(cr, 26, 34, 34, 43, kGold, kBrassDark, 0.8);
    cairo_arc(cr, 30, 38, 1.3, 0, 2 * kPi);
    SetColor(cr, kOutline);
    cairo_fill(cr);
}

void DrawLevelThings()
{
    Picture(kObjects + "jewel_box_closed.png", 60, 56, [](cairo_t* cr) { JewelBox(cr, 0); });
    Picture(kObjects + "jewel_box_open.png", 60, 56, [](cairo_t* cr) { JewelBox(cr, 1); });
    Strip(kObjects + "jewel_box_opening.png", 60, 56, 6,
          [](cairo_t* cr, int frame, double) { JewelBox(cr, (frame + 1) / 6.0); });
    Picture(kObjects + "chest_closed.png", 140, 114, [](cairo_t* cr) { Chest(cr, false); });
    Picture(kObjects + "chest_open.png", 140, 114, [](cairo_t* cr) { Chest(cr, true); });
    // The vase as each flower put in it leaves it: empty, then with one, two and three flowers.
    for (int flowers = 0; flowers <= 3; ++flowers)
        Picture(kObjects + "flower_vase" + (flowers ? "_" + std::to_string(flowers) : "") + ".png", 72, 120,
                [flowers](cairo_t* cr) { FlowerVase(cr, flowers); });
    Picture(kObjects + "candlestick.png", 48, 124, [](cairo_t* cr) { Candlestick(cr, false); });
    Picture(kObjects + "candlestick_with_candle.png", 48, 124, [](cairo_t* cr) { Candlestick(cr, true); });
    Strip(kObjects + "candle_fire.png", 24, 30, 4, [](cairo_t* cr, int frame, double) { Flame(cr, frame); });
    const std::string images = "Data/Gui/Images/";
    Picture(images + "light_candle.png", 320, 320, [](cairo_t* cr) { Light(cr, 320, Hex(0xffc070)); });
    Picture(images + "LightSource.png", 200, 200, [](cairo_t* cr) { Light(cr, 200, Hex(0xd0d8ff)); });
    Picture(images + "darkening_cellar.png", 800, 600, [](cairo_t* cr) { Darkening(cr, false); });
    Picture(images + "darkening_software.png", 800, 600, [](cairo_t* cr) { Darkening(cr, true); });
    // The fouls' small ghosts drift in the interface; a foul grows one into the big ghost, whose
    // life bar slides up under it.
    Strip(images + "ghost.png", 32, 40, 8, [](cairo_t* cr, int, double t) { Ghost(cr, 32, 40, t); });
    Picture(images + "ghost_big.png", 220, 260, [](cairo_t* cr) { Ghost(cr, 220, 260); });
    Picture(images + "ghost_life_background.png", 208, 18, [](cairo_t* cr) {
        RoundedRect(cr, 1, 1, 206, 16, 8);
        Shade(cr, 1, 1, 207, 17, Hex(0x2a2e48), Hex(0x10121e), 1.5);
    });
    Picture(images + "ghost_life.png", 208, 18, [](cairo_t* cr) {
        RoundedRect(cr, 4, 4, 200, 10, 5);
        FillVertical(cr, 4, 14, {{0, Hex(0xd8e4ff)}, {0.5, Hex(0x8aa4e8)}, {1, Hex(0x4a5aa8)}});
        cairo_new_path(cr);
    });
    // The fairy: a small glowing figure with beating wings, and the glow added under her.
    Strip(images + "fairy_hint.png", 48, 48, 8, [](cairo_t* cr, int, double t) { Fairy(cr, t); });
    Picture(images + "fairy_hint_light.png", 128, 128, [](cairo_t* cr) { Glow(cr, 64, 64, 64, Hex(0xc8f0ff), 0.9); });
    // The stars of the take, open and tip effects (drawn additively, so a soft glow with a bright core).
    Picture(images + "effect_tip_star.png", 16, 16, [](cairo_t* cr) { Glow(cr, 8, 8, 8, kGold, 1.0); });
    Picture(images + "effect_take_obj.png", 16, 16, [](cairo_t* cr) { Glow(cr, 8, 8, 8, Hex(0xfff4d8), 1.0); });
    Picture(images + "effect_open_obj__star_moving.png", 16, 16, [](cairo_t* cr) {
        Glow(cr, 8, 8, 8, Hex(0xd8ecff), 1.0);
        cairo_rectangle(cr, 7, 1, 2, 14);
        cairo_rectangle(cr, 1, 7, 14, 2);
        SetColor(cr, Hex(0xffffff), 0.7);
        cairo_fill(cr);
    });
    Picture(images + "effect_open_obj__star_inside.png", 12, 12, [](cairo_t* cr) { Glow(cr, 6, 6, 6, kMoon, 1.0); });
}

// ---- The campaign: maps, level buttons, comics, the scenario picture and the talkers --------

// The house drawn on the first chapter's map as a mapmaker would: an ink outline over washes of
// colour, two storeys under a gabled roof with a chimney, lit windows, a door up two steps, and
// hatching along the ground; it sits between the level buttons on the path.
void MapHouse(cairo_t* cr)
{
    const Rgb wall = Hex(0xcdb48a), roof = Hex(0x7a4a32), glass = Hex(0xf3c86a);
    auto ink = [cr](double width, double alpha) {
        SetColor(cr, kInk, alpha);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
    // Its shadow on the paper and the ground it stands on.
    Ellipse(cr, 362, 424, 92, 10);
    SetColor(cr, kInk, 0.12);
    cairo_fill(cr);
    for (int i = 0; i < 14; ++i)
        Line(cr, 276 + i * 12, 428, 284 + i * 12, 420, kInk, 1, 0.35);
    Line(cr, 268, 421.5, 456, 421.5, kInk, 1.5, 0.6);
    // The chimney behind the roof.
    cairo_rectangle(cr, 392, 286, 14, 34);
    Shade(cr, 392, 286, 406, 320, Mix(roof, Hex(0xffffff), 0.2), roof, 1.2);
    cairo_rectangle(cr, 389, 282, 20, 6);
    Shade(cr, 389, 282, 409, 288, roof, Mix(roof, kInk, 0.4), 1.2);
    // The walls.
    cairo_rectangle(cr, 300, 340, 124, 80);
    FillVertical(cr, 340, 420, {{0, Mix(wall, Hex(0xffffff), 0.25)}, {1, wall}});
    cairo_rectangle(cr, 300, 340, 124, 80);
    ink(1.6, 0.8);
    for (double y = 352; y < 420; y += 12) // courses of stone
        Line(cr, 301, y + 0.5, 423, y + 0.5, kInk, 0.6, 0.18);
    // The roof, overhanging the walls, with its tiles in rows.
    Polygon(cr, {{290, 342}, {362, 286}, {434, 342}});
    FillVertical(cr, 286, 342, {{0, Mix(roof, Hex(0xffffff), 0.15)}, {1, roof}});
    for (int row = 1; row < 5; ++row) {
        const double y = 286 + row * 11.2, half = (y - 286) * 72.0 / 56.0;
        Line(cr, 362 - half, y, 362 + half, y, kInk, 0.7, 0.35);
    }
    Polygon(cr, {{290, 342}, {362, 286}, {434, 342}});
    ink(1.8, 0.85);
    // A round window in the gable.
    cairo_arc(cr, 362, 318, 7, 0, 2 * kPi);
    SetColor(cr, glass);
    cairo_fill_preserve(cr);
    ink(1.2, 0.8);
    Line(cr, 355, 318, 369, 318, kInk, 0.8, 0.7);
    // Four lit windows with panes and sills, and the door between the lower two.
    for (const auto& [x, y] : {std::pair{312.0, 352.0}, {394.0, 352.0}, {312.0, 386.0}, {394.0, 386.0}}) {
        Glow(cr, x + 9, y + 11, 20, kAmber, 0.25);
        cairo_rectangle(cr, x, y, 18, 22);
        FillVertical(cr, y, y + 22, {{0, Mix(glass, Hex(0xffffff), 0.3)}, {1, glass}});
        cairo_rectangle(cr, x, y, 18, 22);
        ink(1.2, 0.8);
        Line(cr, x + 9, y, x + 9, y + 22, kInk, 0.8, 0.7);
        Line(cr, x, y + 11, x + 18, y + 11, kInk, 0.8, 0.7);
        Line(cr, x - 2, y + 23.5, x + 20, y + 23.5, kInk, 1.6, 0.8);
    }
    cairo_move_to(cr, 350, 420);
    cairo_line_to(cr, 350, 384);
    cairo_arc(cr, 362, 384, 12, kPi, 2 * kPi);
    cairo_line_to(cr, 374, 420);
    cairo_close_path(cr);
    FillVertical(cr, 372, 420, {{0, Hex(0x8a5a34)}, {1, Hex(0x5a3a22)}});
    cairo_move_to(cr, 350, 420);
    cairo_line_to(cr, 350, 384);
    cairo_arc(cr, 362, 384, 12, kPi, 2 * kPi);
    cairo_line_to(cr, 374, 420);
    ink(1.4, 0.85);
    cairo_arc(cr, 369, 402, 1.6, 0, 2 * kPi);
    SetColor(cr, kGold);
    cairo_fill(cr);
    for (int step = 0; step < 2; ++step) {
        cairo_rectangle(cr, 344 - step * 4, 420 + step * 3, 36 + step * 8, 3);
        SetColor(cr, Hex(0xa89878));
        cairo_fill_preserve(cr);
        ink(0.8, 0.7);
    }
    // A thread of smoke from the chimney.
    cairo_move_to(cr, 399, 280);
    cairo_curve_to(cr, 392, 268, 408, 258, 400, 244);
    cairo_curve_to(cr, 394, 234, 404, 226, 398, 216);
    ink(1.2, 0.35);
}

// A tree on the grounds' map, drawn as the house is: its shadow and a tuft of hatched ground, a
// trunk, and a crown of three overlapping washes of green under one ink outline. (x, y) is the
// middle of the crown; `seed` varies its shape.
void MapTree(cairo_t* cr, double x, double y, int seed)
{
    const Rgb leaf = Mix(Hex(0x6f8a4a), Hex(0x8a9a52), (seed % 3) / 2.0), bark = Hex(0x7a5a3a);
    Ellipse(cr, x + 4, y + 37, 20, 4);
    SetColor(cr, kInk, 0.12);
    cairo_fill(cr);
    for (int k = 0; k < 4; ++k)
        Line(cr, x - 14 + k * 8, y + 40, x - 10 + k * 8, y + 35, kInk, 0.8, 0.35);
    Polygon(cr, {{x - 3, y + 37}, {x - 2, y + 8}, {x + 2, y + 8}, {x + 3, y + 37}});
    FillVertical(cr, y + 8, y + 37, {{0, Mix(bark, kInk, 0.3)}, {1, bark}});
    Polygon(cr, {{x - 3, y + 37}, {x - 2, y + 8}, {x + 2, y + 8}, {x + 3, y + 37}});
    SetColor(cr, kInk, 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    const double lean = (seed % 2 ? 1 : -1) * 3;
    const auto crown = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, x - 9, y + 4, 12, 0, 2 * kPi);
        cairo_new_sub_path(c);
        cairo_arc(c, x + 9, y + 3, 12, 0, 2 * kPi);
        cairo_new_sub_path(c);
        cairo_arc(c, x + lean, y - 8, 14, 0, 2 * kPi);
    };
    const auto wash = [&] {
        crown(cr);
        FillRadial(cr, x - 5, y - 10, 2, x, y, 24, Mix(leaf, Hex(0xffffff), 0.3), Mix(leaf, kInk, 0.25));
    };
    // One outline round the whole crown: the three circles stroked, then washed over, which
    // covers the strokes inside the crown.
    crown(cr);
    SetColor(cr, kInk, 0.8);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    wash();
    // A few strokes of shade in the foliage.
    for (int k = 0; k < 3; ++k)
        Line(cr, x - 8 + k * 7, y + 8 - k % 2 * 3, x - 4 + k * 7, y + 4 - k % 2 * 3, kInk, 0.8, 0.4);
}

// A parchment map of one chapter: aged paper, a winding dotted path, a compass and a title.
void ChapterMap(cairo_t* cr, int chapter)
{
    cairo_rectangle(cr, 0, 0, 800, 600);
    cairo_pattern_t* p = cairo_pattern_create_radial(400, 300, 100, 400, 300, 560);
    AddStop(p, 0, Hex(0xf1e3c2));
    AddStop(p, 1, Hex(0xb89a66));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Random rnd(static_cast<std::uint32_t>(40 + chapter));
    for (int i = 0; i < 60; ++i) {
        Ellipse(cr, rnd.Range(0, 800), rnd.Range(0, 600), rnd.Range(4, 30), rnd.Range(3, 18));
        SetColor(cr, Hex(0x8a6a3a), rnd.Range(0.03, 0.08));
        cairo_fill(cr);
    }
    // The path the level buttons stand on.
    cairo_move_to(cr, 90, 500);
    cairo_curve_to(cr, 250, 380, 200, 200, 400, 240);
    cairo_curve_to(cr, 600, 280, 560, 460, 720, 380);
    const double dash[] = {10, 8};
    cairo_set_dash(cr, dash, 2, 0);
    SetColor(cr, Hex(0x7a4a22), 0.7);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // A compass rose.
    cairo_save(cr);
    cairo_translate(cr, 700, 110);
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4, r = i % 2 ? 26 : 48;
        Polygon(cr, {{0, 0},
                     {std::cos(a - 0.18) * 14, std::sin(a - 0.18) * 14},
                     {std::cos(a) * r, std::sin(a) * r},
                     {std::cos(a + 0.18) * 14, std::sin(a + 0.18) * 14}});
        SetColor(cr, i % 2 ? kBronze : kInk, 0.8);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // Drawings on the map: the house, or the grounds with trees.
    SetColor(cr, kInk, 0.55);
    cairo_set_line_width(cr, 2);
    if (chapter == 0) {
        MapHouse(cr);
    } else {
        for (int i = 0; i < 7; ++i)
            MapTree(cr, 90 + i * 84, 110 + (i % 3) * 30, i); // clear of the compass rose
    }
    UseFont(cr, "DejaVu Serif", 34, true, true);
    CentredText(cr, chapter == 0 ? "The House at Dusk" : "The Moonlit Grounds", 360, 70, kInk, 0.85);
}

// The part of a level's room its map button shows: the whole room when it is no wider than the
// button's frame allows (kViewAspect), else a frame's width around the middle of its furniture
// (the pieces that span the whole room left out), so that a wide room is not shrunk past reading.
constexpr double kViewAspect = 1.3;

struct RoomView {
    double x, w; // scene pixels
};

RoomView ThumbnailView(const gl::Level& level)
{
    const double w = std::min<double>(level.width, level.height * kViewAspect);
    if (w >= level.width)
        return {0, static_cast<double>(level.width)};
    double lo = level.width, hi = 0;
    for (const gl::Furniture& f : level.furniture)
        if (f.w < level.width * 0.9) {
            lo = std::min<double>(lo, f.x);
            hi = std::max<double>(hi, f.x + f.w);
        }
    const double middle = hi > lo ? (lo + hi) / 2 : level.width / 2.0;
    return {std::clamp(middle - w / 2, 0.0, level.width - w), w};
}

// A level's button: a small framed picture of the level's own room, drawn from the room's art at
// that size (not a crop of the full picture), so that its furniture reads and no two buttons look
// alike; the active look has a warm glow and a gilt frame.
void LevelButton(cairo_t* cr, const gl::Level& level, bool active)
{
    constexpr double kSize = 96, kMaxW = 82, kMaxH = 70, kRim = 5;
    const RoomView view = ThumbnailView(level);
    const double scale = std::min(kMaxW / view.w, kMaxH / level.height);
    const double pw = std::round(view.w * scale), ph = std::round(level.height * scale);
    const double x0 = std::round((kSize - pw) / 2), y0 = std::round((kSize - ph) / 2);
    if (active)
        Glow(cr, kSize / 2, kSize / 2, kSize / 2, kAmber, 0.8);
    // The frame, with its shadow on the map.
    SoftShadow(cr, static_cast<int>(kSize), static_cast<int>(kSize), 1, 2, 2, 0.55, [&](cairo_t* c) {
        RoundedRect(c, x0 - kRim, y0 - kRim, pw + 2 * kRim, ph + 2 * kRim, 3);
        cairo_fill(c);
    });
    RoundedRect(cr, x0 - kRim, y0 - kRim, pw + 2 * kRim, ph + 2 * kRim, 3);
    const Rgb rim = active ? kGold : kBronze;
    Shade(cr, x0 - kRim, y0 - kRim, x0 + pw + kRim, y0 + ph + kRim, Mix(rim, Hex(0xffffff), 0.35), Mix(rim, kInk, 0.35),
          1.2);
    // The room, scaled down as a whole.
    cairo_save(cr);
    cairo_rectangle(cr, x0, y0, pw, ph);
    cairo_clip(cr);
    cairo_translate(cr, x0, y0);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -view.x, 0);
    roomart::DrawRoom(cr, level);
    // Lifted a little in the lamp's light: the room's own darkening towards its edges would leave
    // a dark room (the cellar) a grey smudge at this size.
    cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
    SetColor(cr, Hex(0xffe2b8), 0.14);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_rectangle(cr, x0 - 0.5, y0 - 0.5, pw + 1, ph + 1);
    SetColor(cr, kInk, 0.85);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A comic picture: a framed moment of the story.
void ComicPicture(cairo_t* cr, int w, int h, int scene)
{
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    // The house on the hill under the moon: dark but for one window at the start, every window
    // lit at the end.
    auto house = [&](bool lit) {
        Sky(cr, w, h, 71, w * 0.75, h * 0.28);
        Hill(cr, w, h, {h * 0.75, h * 0.62, h * 0.58, h * 0.64, h * 0.7}, kHill1, kHill3, h * 0.5);
        Polygon(cr, {{w * 0.35, h * 0.62},
                     {w * 0.35, h * 0.42},
                     {w * 0.47, h * 0.3},
                     {w * 0.59, h * 0.42},
                     {w * 0.59, h * 0.62}});
        SetColor(cr, kSilhouette);
        cairo_fill(cr);
        std::vector<std::pair<double, double>> windows = {{0.44, 0.46}};
        if (lit)
            windows = {{0.38, 0.45}, {0.50, 0.45}, {0.38, 0.54}, {0.50, 0.54}, {0.445, 0.35}};
        for (const auto& [x, y] : windows) {
            Glow(cr, w * (x + 0.03), h * (y + 0.035), w * (lit ? 0.08 : 0.12), kAmber, 0.4);
            cairo_rectangle(cr, w * x, h * y, w * 0.06, h * 0.07);
            SetColor(cr, kAmber);
            cairo_fill(cr);
        }
    };
    // A warm room at night with candlelight from the left.
    auto room = [&] {
        cairo_rectangle(cr, 0, 0, w, h);
        FillVertical(cr, 0, h, {{0, Hex(0x3a2a1e)}, {1, Hex(0x1a120c)}});
        cairo_new_path(cr);
        Glow(cr, w * 0.25, h * 0.3, w * 0.5, kAmber, 0.35);
    };
    if (scene == 0) {
        house(false);
    } else if (scene == 3) { // the chest open, its last secret glowing inside
        room();
        cairo_save(cr);
        cairo_translate(cr, w / 2.0 - 84, h - 150);
        cairo_scale(cr, 1.2, 1.2);
        Chest(cr, true);
        cairo_restore(cr);
        Glow(cr, w / 2.0, h - 128, w * 0.3, kGold, 0.45);
    } else if (scene == 4) {
        house(true);
    } else if (scene == 1) { // a letter on a table by candlelight
        room();
        cairo_save(cr);
        cairo_translate(cr, w * 0.55, h * 0.58);
        cairo_rotate(cr, -0.12);
        RoundedRect(cr, -w * 0.28, -h * 0.26, w * 0.56, h * 0.52, 3);
        Shade(cr, -w * 0.28, -h * 0.26, w * 0.28, h * 0.26, kParchment, kParchmentDark, 1.5);
        for (int i = 0; i < 5; ++i)
            Line(cr, -w * 0.22, -h * 0.14 + i * h * 0.07, w * (0.18 - (i % 2) * 0.06), -h * 0.14 + i * h * 0.07, kInk,
                 1.2, 0.7);
        cairo_arc(cr, w * 0.16, h * 0.16, 10, 0, 2 * kPi);
        SetColor(cr, Hex(0xa8232a));
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, w * 0.16, h * 0.3);
        cairo_scale(cr, 0.9, 0.9);
        DrawCandle(cr);
        cairo_restore(cr);
    } else { // the old key in a hand-drawn glow
        cairo_rectangle(cr, 0, 0, w, h);
        FillVertical(cr, 0, h, {{0, kNightMid}, {1, kNightTop}});
        cairo_new_path(cr);
        Glow(cr, w / 2.0, h / 2.0, w * 0.45, kGold, 0.5);
        cairo_save(cr);
        cairo_translate(cr, w / 2.0 - 72, h / 2.0 - 34);
        cairo_scale(cr, 2, 2);
        DrawKey(cr, Hex(0xffe08a), kBrassDark);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
    SetColor(cr, Hex(0x101014));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// A talker: a head-and-shoulders portrait in an oval frame.
void Talker(cairo_t* cr, const std::string& who)
{
    constexpr double w = 160, h = 200;
    Ellipse(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 6);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    FillVertical(cr, 0, h, {{0, who == "keeper" ? Hex(0x4a5a3a) : Hex(0x3a4a72)}, {1, kNightTop}});
    cairo_new_path(cr);
    const Rgb coat = who == "keeper" ? Hex(0x5a3a22) : Hex(0x7a2a4a);
    const Rgb hair = who == "keeper" ? Hex(0xb8b8b8) : Hex(0x5a2e14);
    Ellipse(cr, w / 2, h + 10, 62, 70);
    Shade(cr, w / 2 - 62, h - 60, w / 2 + 62, h + 80, Mix(coat, Hex(0xffffff), 0.2), coat);
    RoundedRect(cr, w / 2 - 10, 110, 20, 26, 6);
    Shade(cr, w / 2 - 10, 110, w / 2 + 10, 136, Hex(0xf2c9a4), Hex(0xc98f6a), 1);
    Ellipse(cr, w / 2, 86, 34, 40);
    Shade(cr, w / 2 - 34, 46, w / 2 + 34, 126, Hex(0xf7d6b4), Hex(0xd39a72));
    cairo_move_to(cr, w / 2 - 36, 90);
    cairo_curve_to(cr, w / 2 - 40, 40, w / 2 + 40, 40, w / 2 + 36, 90);
    cairo_curve_to(cr, w / 2 + 20, 60, w / 2 - 20, 60, w / 2 - 36, 90);
    Shade(cr, w / 2 - 40, 40, w / 2 + 40, 90, Mix(hair, Hex(0xffffff), 0.15), hair, 1.2);
    for (double ex : {-12.0, 12.0}) {
        Ellipse(cr, w / 2 + ex, 88, 3.5, 4.5);
        SetColor(cr, kInk);
        cairo_fill(cr);
    }
    cairo_arc(cr, w / 2, 104, 9, 0.2 * kPi, 0.8 * kPi);
    SetColor(cr, Hex(0x8a3a2a));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (who == "keeper") {
        cairo_move_to(cr, w / 2 - 14, 108);
        cairo_curve_to(cr, w / 2 - 8, 134, w / 2 + 8, 134, w / 2 + 14, 108);
        SetColor(cr, Hex(0xd8d8d8));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    Ellipse(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 6);
    SetColor(cr, kBronzeLight);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

void DrawCampaign()
{
    const std::string gui = "Data/Gui/";
    for (int chapter = 0; chapter < 2; ++chapter)
        Picture(gui + "Backgrounds/campaign_chapter" + std::to_string(chapter) + ".png", 800, 600,
                [chapter](cairo_t* cr) { ChapterMap(cr, chapter); });
    for (const gl::Level& level : gl::levels())
        for (bool active : {false, true})
            Picture(gui + "Buttons/Levels/" + level.name + (active ? "-normal-active.png" : "-normal.png"), 96, 96,
                    [&level, active](cairo_t* cr) { LevelButton(cr, level, active); });
    for (int i = 0; i < 3; ++i)
        Picture(gui + "Comics/start/image" + std::to_string(i) + ".png", 300, 220,
                [i](cairo_t* cr) { ComicPicture(cr, 300, 220, i); });
    for (int i = 0; i < 2; ++i)
        Picture(gui + "Comics/finale/image" + std::to_string(i) + ".png", 300, 220,
                [i](cairo_t* cr) { ComicPicture(cr, 300, 220, 3 + i); });
    // The scenario screen draws its picture at the top-left corner of its card (420 x 460, whose
    // paper begins 27 pixels in and whose corner leaves end at 61): the scene stands inside a clear
    // margin, so that it lies on the paper, centred across it, above the text at y 304.
    Picture(gui + "Scenario/letter.png", 420, 300, [](cairo_t* cr) {
        cairo_translate(cr, 40, 40);
        ComicPicture(cr, 340, 244, 1);
    });
    for (const char* who : {"mira", "keeper"})
        Picture(gui + "Talkers/" + who + ".png", 160, 200, [who](cairo_t* cr) { Talker(cr, who); });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gamegen OUTPUT_FOLDER CONTACT_SHEET.png\n");
        return 2;
    }
    gRoot = argv[1];
    DrawObjects();
    DrawIcons();
    DrawScenes();
    DrawLevelThings();
    DrawCampaign();
    minigameart::DrawMiniGames();
    interfaceart::DrawInterface();
    WriteCatalogue();
    std::vector<Preview> previews;
    for (const gl::Level& level : gl::levels())
        previews.push_back({level.width / 2, level.height / 2, [&level](cairo_t* cr) {
                                cairo_scale(cr, 0.5, 0.5);
                                ScenePreview(cr, level);
                            }});
    previews.push_back({1180, CataloguePreviewHeight(), CataloguePreview});
    // The interface over the study, and the first chapter's map as the campaign screen shows it.
    previews.push_back({400, 300, [](cairo_t* cr) {
                            cairo_scale(cr, 0.5, 0.5);
                            ScenePreview(cr, gl::levels().front());
                            Lay(cr, "Data/Gui/Backgrounds/interface.png", 0, 0);
                            Lay(cr, "Data/Gui/Images/ghost.png", 140, 12, 8);
                            Lay(cr, "Data/Gui/Images/ghost.png", 190, 18, 8);
                            Lay(cr, "Data/Gui/Backgrounds/interface1.png", 0, 0);
                            Lay(cr, "Data/Gui/Buttons/interface_plaque_normal.png", 8, 6);
                            Lay(cr, "Data/Gui/Buttons/interface_plaque_active.png", 8, 36);
                            Lay(cr, "Data/Gui/Buttons/tip-progress.png", 712, 2, 16);
                            Lay(cr, "Data/Gui/Tutor/tooltip_with_pointer.png", 300, 110);
                        }});
    previews.push_back({400, 300, [](cairo_t* cr) {
                            cairo_scale(cr, 0.5, 0.5);
                            Lay(cr, "Data/Gui/Backgrounds/campaign_chapter0.png", 0, 0);
                            for (const auto& [level, x, y] : {std::tuple{"study", 42, 452},
                                                              {"kitchen", 172, 282},
                                                              {"attic", 352, 192},
                                                              {"garden", 512, 282},
                                                              {"twins", 652, 342}})
                                Lay(cr, std::string("Data/Gui/Buttons/Levels/") + level + "-normal.png", x, y);
                            Lay(cr, "Data/Gui/Backgrounds/campaign-first-plane.png", 0, 430);
                            Lay(cr, "Data/Gui/Buttons/campaign-bracket-left.png", 291, 527);
                            Lay(cr, "Data/Gui/Buttons/dialog_active.png", 325, 530);
                            Lay(cr, "Data/Gui/Buttons/campaign-bracket-right.png", 475, 527);
                        }});
    ContactSheet(argv[2], "Gloam game pictures; above, each scene with objects on its places", previews);
    gWritten.clear();
    cairo_debug_reset_static_data();
    FcFini();
    if (gFailed)
        return 1;
    std::printf("gamegen: pictures and catalogue under %s, contact sheet %s\n", argv[1], argv[2]);
    return 0;
}
