#pragma once
// The pictures of the in-level interface and of the screens around the levels, drawn with the art
// kit: the panel across the top of a level (menu and map buttons, the fouls' window with its glass,
// the tasks plate, the clock and the tip medallion with its filling strip), the differences
// frame, the tutor's bubbles and the undimmed regions of its lessons, the campaign map's first
// plane and brackets, and the next buttons of the comics and the scenario picture.
//
// The places here agree with Data/skin_en.xml and Data/common_skin.xml ("menu/game/interface",
// "menu/tutor", "menu/campaign", "menu/comics", "menu/scenario-action"): the panel lies over the
// top 96 rows of the screen, where no level has a place (the highest places stand at y 178 and the
// tallest object is 84 high).
#include "art_kit.h"

#include <string>

namespace interfaceart {

using namespace artkit;

inline const char* const kLooks[] = {"normal", "active", "selected", "disabled"};

// ---- The panel ------------------------------------------------------------------------------

constexpr int kPanelW = 800, kPanelH = 96;
// The fouls' window, the tasks plate and the clock plate in panel pixels.
constexpr double kFoulsX = 104, kFoulsY = 4, kFoulsW = 144, kFoulsH = 58;
constexpr double kTasksX = 258, kTasksY = 0, kTasksW = 284, kTasksH = 94;
constexpr double kClockX = 558, kClockY = 4, kClockW = 124, kClockH = 40;

inline void BandPath(cairo_t* cr)
{
    // The dark band with a scalloped lower edge, stopping where the tasks plate hangs down.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, kPanelW, 0);
    cairo_line_to(cr, kPanelW, 60);
    for (double x = kPanelW; x > 0; x -= 40)
        cairo_curve_to(cr, x - 10, 70, x - 30, 70, x - 40, 60);
    cairo_close_path(cr);
}

inline void TasksPlatePath(cairo_t* cr, double grow = 0)
{
    const double x = kTasksX - grow, y = kTasksY, w = kTasksW + 2 * grow, h = kTasksH + grow;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w, y);
    cairo_line_to(cr, x + w, y + h - 22);
    cairo_curve_to(cr, x + w, y + h - 6, x + w - 10, y + h, x + w - 26, y + h);
    cairo_line_to(cr, x + 26, y + h);
    cairo_curve_to(cr, x + 10, y + h, x, y + h - 6, x, y + h - 22);
    cairo_close_path(cr);
}

// Fills the current path with parchment, lighter about (cx, cy) and darker r away, and rims it.
inline void Parchment(cairo_t* cr, double cx, double cy, double r, const Rgb& rim, double line)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 10, cx, cy, r);
    AddStop(p, 0, kParchment);
    AddStop(p, 1, kParchmentDark);
    FillAndRim(cr, p, rim, 0.9, line);
}

inline void Rivet(cairo_t* cr, double x, double y)
{
    cairo_arc(cr, x, y, 2.6, 0, 2 * kPi);
    FillRadial(cr, x - 1, y - 1, 0.5, x, y, 2.6, kGold, kBronze);
}

// The panel: the wooden band with brass trim, the fouls' window recess, the tasks plate of
// parchment and the clock plate. Fully transparent below its shapes, so clicks there reach the level.
inline void Panel(cairo_t* cr)
{
    SoftShadow(cr, kPanelW, kPanelH, 0, 3, 3, 0.6, [](cairo_t* s) {
        BandPath(s);
        cairo_fill(s);
        TasksPlatePath(s, 4);
        cairo_fill(s);
    });
    BandPath(cr);
    FillVertical(cr, 0, 70, {{0, Hex(0x4a3120)}, {0.55, Hex(0x2e1e13)}, {1, Hex(0x1c120b)}});
    // Wood grain.
    Random rnd(91);
    for (int i = 0; i < 26; ++i) {
        const double y = rnd.Range(6, 58);
        cairo_move_to(cr, rnd.Range(-40, 760), y);
        cairo_rel_curve_to(cr, 60, rnd.Range(-3, 3), 120, rnd.Range(-3, 3), 180, rnd.Range(-2, 2));
        SetColor(cr, Hex(0x6a4a30), rnd.Range(0.12, 0.3));
        cairo_set_line_width(cr, rnd.Range(0.6, 1.6));
        cairo_stroke(cr);
    }
    BandPath(cr);
    SetColor(cr, kBronzeLight, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Line(cr, 0, 2, kPanelW, 2, kGold, 1, 0.45);
    // The fouls' window: a night sky the small ghosts drift in.
    RoundedRect(cr, kFoulsX, kFoulsY, kFoulsW, kFoulsH, 14);
    FillVertical(cr, kFoulsY, kFoulsY + kFoulsH, {{0, kNightTop}, {1, kNightMid}});
    cairo_new_path(cr);
    Random stars(17);
    for (int i = 0; i < 26; ++i) {
        cairo_arc(cr, stars.Range(kFoulsX + 8, kFoulsX + kFoulsW - 8), stars.Range(kFoulsY + 6, kFoulsY + kFoulsH - 6),
                  stars.Range(0.4, 1.1), 0, 2 * kPi);
        SetColor(cr, kMoon, stars.Range(0.3, 0.8));
        cairo_fill(cr);
    }
    // The tasks plate.
    TasksPlatePath(cr, 4);
    FillVertical(cr, 0, kTasksH + 4, {{0, kBronzeLight}, {0.6, kBronze}, {1, Hex(0x5e3e1f)}});
    cairo_new_path(cr);
    TasksPlatePath(cr);
    Parchment(cr, 400, 40, 190, Hex(0x5e3e1f), 1.2);
    for (double x : {kTasksX + 8, kTasksX + kTasksW - 8})
        Rivet(cr, x, 8);
    // The clock plate.
    RoundedRect(cr, kClockX, kClockY, kClockW, kClockH, 10);
    FillVertical(cr, kClockY, kClockY + kClockH, {{0, Hex(0x1c1410)}, {1, Hex(0x3a2a1c)}});
    SetColor(cr, kBronzeLight);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (double x : {kClockX + 9, kClockX + kClockW - 9})
        Rivet(cr, x, kClockY + kClockH / 2);
    // The socket of the tip medallion.
    cairo_arc(cr, 744, 34, 34, 0, 2 * kPi);
    FillRadial(cr, 744, 34, 10, 744, 34, 34, Hex(0x1a120c), Hex(0x3a2818));
    SetColor(cr, kBronze);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Drawn over the ghosts: the window's brass frame with a glint of glass, open in the middle.
inline void PanelOverlay(cairo_t* cr)
{
    RoundedRect(cr, kFoulsX - 4, kFoulsY - 3, kFoulsW + 8, kFoulsH + 6, 16);
    RoundedRect(cr, kFoulsX + 2, kFoulsY + 2, kFoulsW - 4, kFoulsH - 4, 12);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    FillVertical(cr, kFoulsY - 3, kFoulsY + kFoulsH + 3, {{0, kGold}, {0.5, kBronzeLight}, {1, kBronze}});
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    RoundedRect(cr, kFoulsX - 4, kFoulsY - 3, kFoulsW + 8, kFoulsH + 6, 16);
    SetColor(cr, kOutline, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The glint: a pale diagonal streak across the glass.
    cairo_save(cr);
    RoundedRect(cr, kFoulsX + 2, kFoulsY + 2, kFoulsW - 4, kFoulsH - 4, 12);
    cairo_clip(cr);
    Polygon(cr, {{kFoulsX + 18, kFoulsY},
                 {kFoulsX + 40, kFoulsY},
                 {kFoulsX + 10, kFoulsY + kFoulsH},
                 {kFoulsX - 12, kFoulsY + kFoulsH}});
    SetColor(cr, Hex(0xffffff), 0.1);
    cairo_fill(cr);
    cairo_restore(cr);
    // Mullions at the window's ends.
    for (double x : {kFoulsX + 2.0, kFoulsX + kFoulsW - 2})
        Rivet(cr, x, kFoulsY + kFoulsH / 2);
}

// The differences mode's frame: a bronze rim round the screen and a divider between the halves.
inline void DifferencesFrame(cairo_t* cr)
{
    RoundedRect(cr, 0, 0, 800, 600, 10);
    RoundedRect(cr, 6, 6, 387, 588, 6);
    RoundedRect(cr, 407, 6, 387, 588, 6);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    FillVertical(cr, 0, 600, {{0, kBronzeLight}, {0.5, kBronze}, {1, Hex(0x5e3e1f)}});
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    for (double x : {6.0, 407.0}) {
        RoundedRect(cr, x, 6, 387, 588, 6);
        SetColor(cr, kOutline, 0.9);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    for (double y = 110; y < 600; y += 120)
        Rivet(cr, 400, y);
}

// A small bronze plaque button of the panel; the caption is the button's own text.
inline void PanelButton(cairo_t* cr, int w, int h, int look)
{
    const double down = look == 2 ? 1 : 0;
    RoundedRect(cr, 1, 1 + down, w - 2, h - 3, 7);
    Rgb top = kBronzeLight, bottom = Hex(0x6a4424);
    if (look == 1) {
        top = kGold;
        bottom = kBronze;
    } else if (look == 2) {
        top = kBronze;
        bottom = kBronzeLight;
    } else if (look == 3) {
        top = Hex(0x8a847a);
        bottom = Hex(0x5a554c);
    }
    FillVertical(cr, 1, h - 2, {{0, top}, {1, bottom}});
    RoundedRect(cr, 1, 1 + down, w - 2, h - 3, 7);
    SetColor(cr, kOutline);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    RoundedRect(cr, 4, 4 + down, w - 8, h - 9, 4);
    SetColor(cr, kGold, look == 3 ? 0.2 : 0.45);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// The tip medallion: a lantern whose glass glows by `fill` (0 dark .. 1 full); the button looks
// are full, the filling strip shows the meter's share as a rising light.
inline void TipMedallion(cairo_t* cr, double fill, int look)
{
    constexpr double c = 32, r = 30;
    const double down = look == 2 ? 1 : 0;
    cairo_save(cr);
    cairo_translate(cr, 0, down);
    if (look == 1)
        Glow(cr, c, c, r + 2, kAmber, 0.5);
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    FillRadial(cr, c - 8, c - 10, 4, c, c, r, look == 3 ? Hex(0x8a847a) : kGold, look == 3 ? Hex(0x4a453c) : kBronze);
    cairo_arc(cr, c, c, r - 6, 0, 2 * kPi);
    FillVertical(cr, c - r, c + r, {{0, Hex(0x231a2a)}, {1, Hex(0x120c10)}});
    cairo_new_path(cr);
    // The light rising in the glass.
    if (fill > 0) {
        cairo_save(cr);
        cairo_arc(cr, c, c, r - 6, 0, 2 * kPi);
        cairo_clip(cr);
        const double top = c + (r - 6) - fill * 2 * (r - 6);
        cairo_rectangle(cr, 0, top, 64, 64);
        FillVertical(cr, top, c + r, {{0, Mix(kAmber, Hex(0xffffff), 0.3)}, {1, kAmberDeep}}, 0.25 + 0.75 * fill);
        cairo_new_path(cr);
        cairo_restore(cr);
    }
    // The lantern's outline and its flame.
    Polygon(cr, {{c - 9, c - 12}, {c + 9, c - 12}, {c + 12, c + 12}, {c - 12, c + 12}});
    SetColor(cr, kOutline, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Line(cr, c - 14, c + 14, c + 14, c + 14, kOutline, 3, 0.9);
    Line(cr, c - 7, c - 15, c + 7, c - 15, kOutline, 3, 0.9);
    cairo_arc(cr, c, c - 20, 4, kPi, 2 * kPi);
    cairo_stroke(cr);
    if (fill >= 1 && look != 3) {
        Glow(cr, c, c + 1, 12, kAmber, 0.9);
        cairo_move_to(cr, c, c - 8);
        cairo_curve_to(cr, c + 6, c - 1, c + 5, c + 8, c, c + 8);
        cairo_curve_to(cr, c - 5, c + 8, c - 6, c - 1, c, c - 8);
        SetColor(cr, Hex(0xfff4c8));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The close button of the separate window: a round bronze button with a cross.
inline void CloseButton(cairo_t* cr, int look)
{
    constexpr double c = 16;
    const double down = look == 2 ? 1 : 0;
    if (look == 1)
        Glow(cr, c, c, 16, kAmber, 0.5);
    cairo_arc(cr, c, c + down, 13, 0, 2 * kPi);
    FillRadial(cr, c - 4, c - 4 + down, 2, c, c + down, 13, look == 3 ? Hex(0x9a968e) : kGold,
               look == 3 ? Hex(0x5a554c) : kBronze);
    cairo_arc(cr, c, c + down, 13, 0, 2 * kPi);
    SetColor(cr, kOutline);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (double s : {-1.0, 1.0})
        Line(cr, c - 5, c - 5 * s + down, c + 5, c + 5 * s + down, look == 1 ? Hex(0x6a1a10) : kOutline, 3);
}

// The shape of a region the lesson screen leaves undimmed: an opaque soft-edged area.
inline void Region(cairo_t* cr, const std::function<void(cairo_t*)>& shape)
{
    shape(cr);
    SetColor(cr, Hex(0xffffff));
    cairo_fill(cr);
}

// ---- The tutor's bubbles --------------------------------------------------------------------

// A speech bubble of parchment. With a pointer, a long tail leaves the bottom edge near the right
// edge and points down to the bottom row, 20 pixels left of the right edge (the tooltip's bottom
// edge lies at the target's height and its right edge 20 pixels right of it). The target is the
// middle of what the bubble explains, so the tail is as long as the bubble's bottom padding less a
// few pixels: the body then stays clear of the interface's displays and of most objects it
// points at, in every flipped form (the padding and the tail flip together).
constexpr int kBubbleTail = 48;

inline void Bubble(cairo_t* cr, int w, int h, bool pointer)
{
    const double m = 3, body = pointer ? h - kBubbleTail : h - m;
    auto path = [&](cairo_t* c) {
        RoundedRect(c, m, m, w - 2 * m, body - m, 14);
        if (pointer) {
            cairo_move_to(c, w - 40, body - 2);
            cairo_curve_to(c, w - 34, body + kBubbleTail * 0.4, w - 24, body + kBubbleTail * 0.7, w - 20, h - 1);
            cairo_curve_to(c, w - 22, body + kBubbleTail * 0.6, w - 26, body + kBubbleTail * 0.3, w - 26, body - 2);
            cairo_close_path(c);
        }
    };
    SoftShadow(cr, w, h, 0, 2, 2, 0.45, path);
    path(cr);
    FillVertical(cr, m, h, {{0, Hex(0xfbf2dc)}, {1, kParchment}});
    path(cr);
    SetColor(cr, kBronze);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (pointer) { // the rim runs round the tail, not across its root
        cairo_rectangle(cr, w - 38.5, body - 4, 11, 4);
        SetColor(cr, kParchment);
        cairo_fill(cr);
    }
    RoundedRect(cr, m + 5, m + 5, w - 2 * m - 10, body - m - 10, 10);
    SetColor(cr, kBronzeLight, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// ---- The campaign map and the story screens --------------------------------------------------

// The map's first plane, at the bottom of the screen: a writing desk's edge with an inkwell and
// a quill at the left, a candle in its holder and a rolled letter at the right; the middle stays
// open for the back button and the level buttons.
inline void FirstPlane(cairo_t* cr)
{
    constexpr double w = 800, h = 170;
    SoftShadow(cr, 800, 170, 0, -2, 4, 0.5, [](cairo_t* s) {
        cairo_rectangle(s, 0, 150, 800, 20);
        cairo_fill(s);
    });
    // The desk's edge.
    cairo_rectangle(cr, 0, 150, w, 20);
    FillVertical(cr, 150, h, {{0, Hex(0x6a4424)}, {0.3, Hex(0x4a2e18)}, {1, Hex(0x24160c)}});
    cairo_new_path(cr);
    Line(cr, 0, 150.5, w, 150.5, kBronzeLight, 1, 0.8);
    // The rolled letter at the right.
    cairo_save(cr);
    cairo_translate(cr, 690, 140);
    cairo_rotate(cr, -0.08);
    RoundedRect(cr, -60, -9, 120, 18, 9);
    Shade(cr, -60, -9, 60, 9, kParchment, kParchmentDark, 1.5);
    Ellipse(cr, 60, 0, 5, 9);
    Shade(cr, 55, -9, 65, 9, kParchmentDark, Hex(0xa88a5a), 1);
    RoundedRect(cr, -6, -10, 12, 20, 2);
    SetColor(cr, Hex(0xa8232a));
    cairo_fill(cr);
    cairo_restore(cr);
    // The candle at the right edge.
    cairo_save(cr);
    cairo_translate(cr, 760, 150);
    Ellipse(cr, 0, -4, 26, 7);
    Shade(cr, -26, -11, 26, 3, kGold, kBronze, 1.5);
    RoundedRect(cr, -9, -78, 18, 74, 3);
    Shade(cr, -9, -78, 9, -4, Hex(0xfff6e0), Hex(0xd8c8a8), 1);
    Glow(cr, 0, -92, 46, kAmber, 0.55);
    cairo_move_to(cr, 0, -104);
    cairo_curve_to(cr, 8, -92, 6, -80, 0, -80);
    cairo_curve_to(cr, -6, -80, -8, -92, 0, -104);
    FillVertical(cr, -104, -80, {{0, Hex(0xfff8d0)}, {1, kAmberDeep}});
    cairo_new_path(cr);
    cairo_restore(cr);
    // The inkwell and the quill at the left.
    cairo_save(cr);
    cairo_translate(cr, 210, 150);
    Ellipse(cr, 0, -2, 24, 6);
    SetColor(cr, Hex(0x000000), 0.4);
    cairo_fill(cr);
    RoundedRect(cr, -20, -34, 40, 32, 8);
    Shade(cr, -20, -34, 20, -2, Hex(0x4a5a7a), Hex(0x1a2030), 1.5);
    RoundedRect(cr, -9, -42, 18, 10, 3);
    Shade(cr, -9, -42, 9, -32, kGold, kBronze, 1);
    Highlight(cr, -8, -22, 4, 8, 0.4);
    cairo_move_to(cr, 2, -40);
    cairo_curve_to(cr, 20, -80, 40, -110, 70, -140);
    cairo_curve_to(cr, 50, -100, 34, -76, 6, -38);
    cairo_close_path(cr);
    Shade(cr, 0, -140, 70, -38, Hex(0xf6f2ea), Hex(0xbab2a2), 1);
    Line(cr, 4, -40, 66, -136, Hex(0x8a8272), 1, 0.8);
    cairo_restore(cr);
}

// A scroll bracket beside the map's back button, with a glowing bead at its point.
inline void CampaignBracket(cairo_t* cr, int w, int h, bool right)
{
    cairo_save(cr);
    ScrollBracket(cr, w, h, right);
    cairo_restore(cr);
    const double x = right ? w - 9 : 9;
    Glow(cr, x, h / 2.0, 9, kAmber, 0.6);
    cairo_arc(cr, x, h / 2.0, 3.5, 0, 2 * kPi);
    SetColor(cr, Hex(0xfff0c0));
    cairo_fill(cr);
}

// A right-pointing block arrow of half-length a centred on (cx, cy), as a path.
inline void ArrowPath(cairo_t* cr, double cx, double cy, double a)
{
    Polygon(cr, {{cx - a * 0.9, cy - a * 0.35},
                 {cx + a * 0.1, cy - a * 0.35},
                 {cx + a * 0.1, cy - a * 0.8},
                 {cx + a, cy},
                 {cx + a * 0.1, cy + a * 0.8},
                 {cx + a * 0.1, cy + a * 0.35},
                 {cx - a * 0.9, cy + a * 0.35}});
}

// A "next" arrow button on a round bronze plate.
inline void NextButton(cairo_t* cr, int w, int h, int look)
{
    const double cx = w / 2.0, cy = h / 2.0 + (look == 2 ? 1 : 0), r = std::min(w, h) / 2.0 - 3;
    if (look == 1)
        Glow(cr, cx, cy, r + 3, kAmber, 0.5);
    Ellipse(cr, cx, cy, w / 2.0 - 3, r);
    FillRadial(cr, cx - 8, cy - 8, 3, cx, cy, w / 2.0, look == 3 ? Hex(0x9a968e) : kGold,
               look == 3 ? Hex(0x5a554c) : kBronze);
    Ellipse(cr, cx, cy, w / 2.0 - 3, r);
    SetColor(cr, kOutline);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    ArrowPath(cr, cx, cy, r * 0.55);
    SetColor(cr, look == 1 ? Hex(0x5a1a10) : kOutline);
    cairo_fill(cr);
}

// The comics' "next" arrow: the only way on through the pages, so it is large and stands out from
// any picture behind it: a dark plate in a light halo and a bright arrow outlined in dark, that
// glows when the cursor is over it.
inline void ComicsNextButton(cairo_t* cr, int w, int h, int look)
{
    const double cx = w / 2.0, cy = h / 2.0 + (look == 2 ? 1 : 0), r = std::min(w, h) / 2.0 - 6;
    Glow(cr, cx, cy, r + 6, look == 3 ? Hex(0x808080) : kAmber, look == 1 ? 0.95 : 0.6);
    Ellipse(cr, cx, cy, r, r);
    FillRadial(cr, cx - r / 3, cy - r / 3, 2, cx, cy, r, look == 3 ? Hex(0x55524c) : Hex(0x5a3a1c),
               look == 3 ? Hex(0x2e2c28) : Hex(0x24150a));
    Ellipse(cr, cx, cy, r - 1.5, r - 1.5);
    SetColor(cr, look == 3 ? Hex(0x9a968e) : kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    ArrowPath(cr, cx + r * 0.05, cy, r * 0.62);
    SetColor(cr, look == 3 ? Hex(0xb0aca4) : look == 1 ? Hex(0xffffff) : Hex(0xfff0c0));
    cairo_fill_preserve(cr);
    SetColor(cr, kOutline);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

inline void DrawInterface()
{
    const std::string gui = "Data/Gui/";
    Picture(gui + "Backgrounds/interface.png", kPanelW, kPanelH, Panel);
    Picture(gui + "Backgrounds/interface1.png", kPanelW, kPanelH, PanelOverlay);
    Picture(gui + "Backgrounds/frame.png", 800, 600, DifferencesFrame);
    for (int l = 0; l < 4; ++l) {
        Picture(gui + "Buttons/interface_plaque_" + kLooks[l] + ".png", 88, 26,
                [l](cairo_t* cr) { PanelButton(cr, 88, 26, l); });
        Picture(gui + "Buttons/interface_tip_" + kLooks[l] + ".png", 64, 64,
                [l](cairo_t* cr) { TipMedallion(cr, 1, l); });
        Picture(gui + "Buttons/interface_close_" + kLooks[l] + ".png", 32, 32,
                [l](cairo_t* cr) { CloseButton(cr, l); });
        Picture(gui + "Buttons/next_" + kLooks[l] + ".png", 64, 48, [l](cairo_t* cr) { NextButton(cr, 64, 48, l); });
        Picture(gui + "Buttons/comics_next_" + kLooks[l] + ".png", 80, 80,
                [l](cairo_t* cr) { ComicsNextButton(cr, 80, 80, l); });
        Picture(gui + "Buttons/prev_" + kLooks[l] + ".png", 64, 48, [l](cairo_t* cr) {
            cairo_translate(cr, 64, 0);
            cairo_scale(cr, -1, 1);
            NextButton(cr, 64, 48, l);
        });
        Picture(gui + "Tutor/ok_" + std::string(kLooks[l]) + ".png", 88, 26,
                [l](cairo_t* cr) { PanelButton(cr, 88, 26, l); });
    }
    // The tip meter's strip: frame k of 16 shows the share k / 16.
    Strip(gui + "Buttons/tip-progress.png", 64, 64, 16,
          [](cairo_t* cr, int, double share) { TipMedallion(cr, share, 0); });
    // The regions a lesson leaves undimmed, each the shape of the part it points at.
    const std::string images = gui + "Images/";
    Picture(images + "tasks_list_region_without_dark.png", static_cast<int>(kTasksW) + 12,
            static_cast<int>(kTasksH) + 8, [](cairo_t* cr) {
                cairo_translate(cr, -kTasksX + 6, 0);
                Region(cr, [](cairo_t* c) { TasksPlatePath(c, 4); });
            });
    Picture(images + "ghosts_region_without_dark.png", static_cast<int>(kFoulsW) + 12, static_cast<int>(kFoulsH) + 10,
            [](cairo_t* cr) { Region(cr, [](cairo_t* c) { RoundedRect(c, 2, 1, kFoulsW + 8, kFoulsH + 6, 16); }); });
    Picture(images + "game_time_region_without_dark.png", static_cast<int>(kClockW) + 8, static_cast<int>(kClockH) + 8,
            [](cairo_t* cr) { Region(cr, [](cairo_t* c) { RoundedRect(c, 1, 1, kClockW + 6, kClockH + 6, 12); }); });
    // The tutor's bubbles.
    Picture(gui + "Tutor/tooltip.png", 120, 90, [](cairo_t* cr) { Bubble(cr, 120, 90, false); });
    Picture(gui + "Tutor/tooltip_with_pointer.png", 120, 120, [](cairo_t* cr) { Bubble(cr, 120, 120, true); });
    // The campaign map's first plane and the back button's brackets.
    Picture(gui + "Backgrounds/campaign-first-plane.png", 800, 170, FirstPlane);
    Picture(gui + "Buttons/campaign-bracket-left.png", 34, 48, [](cairo_t* cr) { CampaignBracket(cr, 34, 48, false); });
    Picture(gui + "Buttons/campaign-bracket-right.png", 34, 48, [](cairo_t* cr) { CampaignBracket(cr, 34, 48, true); });
}

} // namespace interfaceart
