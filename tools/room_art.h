/*
 * Draws a level's scene picture with Cairo in one call, DrawRoom. It picks a Look from the level
 * name, seeds a single Random from that name and paints the wall and floor. It then draws the
 * furniture in two passes, so that beams, rugs and flowerbeds lie beneath the rest, and adds the
 * pegs, the foreground pieces, a glow and a vignette. Furniture dispatches on each piece's kind to
 * its own drawing function. Bookcase, cupboard and shelf ask the level's spots, through SpotRows
 * and NearSpot, where to put boards and where to leave gaps in the clutter. The shared Random is
 * drawn from in call order, so adding, removing or reordering a draw changes every later random
 * choice in the room.
 */
#pragma once
// The rooms of the levels drawn with Cairo: the wall and floor (or the sky and ground), the
// furniture of game_layout.h behind the places (cupboards, shelves, a desk with drawers, a
// fireplace, rugs, paintings, hanging things, piles), the scenery in front of the places, a lamp's
// light and a darkening towards the edges. DrawRoom draws a level's whole scene into the context
// as it stands; scaled down beforehand, it gives a thumbnail of the same room. Shelves, sills and
// tables are drawn where the level's places stand, so that every object stands on something.
#include "art_kit.h"
#include "game_layout.h"

#include <algorithm>
#include <functional>
#include <set>

namespace roomart {

using namespace artkit;
namespace gl = gamelayout;

// The colour scheme of a level.
struct Look {
    // wallTop and wallBottom are the ends of the indoor wall gradient, wood tints all the
    // furniture, and floor is the base of the floor gradient.
    Rgb wallTop, wallBottom, wood, floor;
    // Switches Wall to sky, hills, a stone garden wall and grass instead of an indoor wall and
    // floorboards.
    bool outdoors = false;
    // Switches the indoor wall from wallpaper and wainscot to blocks of stone, and makes
    // DrawRoom's vignette stronger (0.7 against 0.5).
    bool stone = false;
};

// Brace initialisation fills wallTop, wallBottom, wood and floor in that order, then outdoors and
// stone, which default to false when left out. Any name not matched below gets the study's
// colours, so a misspelt level name draws silently with the wrong look.
inline Look LookOf(const std::string& level)
{
    if (level == "kitchen")
        return {Hex(0xa08a62), Hex(0x5f4c34), Hex(0x9c6b3c), Hex(0x6b4a2e)};
    if (level == "garden")
        return {Hex(0x6d7f9c), Hex(0x3a4a66), Hex(0x8a6a44), Hex(0x2f4a2a), true};
    if (level == "attic")
        return {Hex(0x7a6450), Hex(0x3b2e24), Hex(0x8a6a48), Hex(0x5a4430)};
    if (level == "twins")
        return {Hex(0x5e7a6c), Hex(0x2f4238), Hex(0x8f6a44), Hex(0x5a4030)};
    if (level == "cellar")
        return {Hex(0x6a665e), Hex(0x34302a), Hex(0x6e5238), Hex(0x3a342e), false, true};
    if (level == "hall")
        return {Hex(0x8a4e4a), Hex(0x44262a), Hex(0x7a4a2a), Hex(0x4a3020)};
    if (level == "chapel")
        return {Hex(0x7a7a8e), Hex(0x3a3a50), Hex(0x6a4a32), Hex(0x3e3a44), false, true};
    return {Hex(0x5e6a8a), Hex(0x2e3550), Hex(0x7a4a2a), Hex(0x5a3a22)}; // the study
}

// t is the share passed to Mix towards white or black.
inline Rgb Lighter(const Rgb& c, double t) { return Mix(c, Hex(0xffffff), t); }
inline Rgb Darker(const Rgb& c, double t) { return Mix(c, Hex(0x000000), t); }

// A wooden box: a vertical gradient from a lit top to a darker foot, outlined, with faint grain.
inline void Plank(cairo_t* cr, double x, double y, double w, double h, const Rgb& wood, double grain = 0.12)
{
    // The gradient runs from the top-left corner to a point 0.3 of the width across the foot, so
    // it is mostly vertical with a slight slant.
    cairo_rectangle(cr, x, y, w, h);
    Shade(cr, x, y, x + w * 0.3, y + h, Lighter(wood, 0.18), Darker(wood, 0.3), 1.2);
    // Grain lines start 4 px below the top, repeat every 5 px and stop 2 px above the foot. For h
    // = 20 they fall at y+4, y+9 and y+14, each sloping down 1.5 px across the board.
    for (double gy = y + 4; gy < y + h - 2; gy += 5)
        Line(cr, x + 2, gy, x + w - 2, gy + 1.5, Darker(wood, 0.5), 0.6, grain);
}

// A soft shadow band under a board onto the wall behind it.
inline void CastShadow(cairo_t* cr, double x0, double x1, double y, double depth, double alpha = 0.45)
{
    // Black at alpha on the line y fades to transparent at y + depth, over the band from x0 to x1.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + depth);
    AddStop(p, 0, Hex(0x000000), alpha);
    AddStop(p, 1, Hex(0x000000), 0);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x0, y, x1 - x0, depth);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A board on brackets: the top edge at y from x0 to x1, with its shadow on the wall.
inline void Shelf(cairo_t* cr, double x0, double x1, double y, const Rgb& wood, bool brackets = true)
{
    // The board fills y-2 to y+10, so its shadow starts at the board's underside and the places
    // stand on its top face at y.
    CastShadow(cr, x0, x1, y + 10, 20);
    // The two brackets sit 18 px in from the left end and 26 px in from the right end. Each is a
    // right triangle 8 px wide reaching 24 px below the board.
    if (brackets)
        for (double bx : {x0 + 18, x1 - 26}) {
            Polygon(cr, {{bx, y + 10}, {bx + 8, y + 10}, {bx + 8, y + 34}});
            Shade(cr, bx, y + 10, bx + 8, y + 34, Lighter(wood, 0.1), Darker(wood, 0.5), 1);
        }
    RoundedRect(cr, x0, y - 2, x1 - x0, 12, 2);
    Shade(cr, x0, y - 2, x0, y + 10, Lighter(wood, 0.3), Darker(wood, 0.35), 1.2);
    // A bright line along the standing edge at y.
    Line(cr, x0 + 3, y, x1 - 3, y, Lighter(wood, 0.5), 1, 0.5);
}

// The distinct heights of the places standing inside the box (x0..x1, y0..y1], top first.
inline std::vector<int> SpotRows(const gl::Level& level, double x0, double x1, double y0, double y1)
{
    // A std::set removes duplicate heights and sorts them ascending, which is top first because y
    // grows downward. Bookcase relies on this order when it treats rows.back() as the lowest
    // board.
    std::set<int> rows;
    // The box is open at the top and closed at the bottom. A spot exactly at y0, such as one
    // standing on a bookcase's top edge, is left out, while one at y1 is kept.
    for (const gl::Spot& s : level.spots)
        if (s.x >= x0 && s.x <= x1 && s.y > y0 && s.y <= y1)
            rows.insert(s.y);
    return {rows.begin(), rows.end()};
}

// Whether a place stands near x on the row y (the small things drawn there leave it room).
inline bool NearSpot(const gl::Level& level, double x, int y, double room)
{
    // The row must match exactly and the horizontal distance must be strictly less than room. A
    // level without spots never reports a nearby place.
    for (const gl::Spot& s : level.spots)
        if (s.y == y && std::abs(s.x - x) < room)
            return true;
    return false;
}

// A row of book spines standing from x0 to x1 on y, leaning now and then.
inline void BookRow(cairo_t* cr, double x0, double x1, double y, double tall, Random& rnd)
{
    // Spine colours, chosen at random for each book.
    static const std::uint32_t colours[] = {0x7a2a2a, 0x2a4a7a, 0x3a6a3a, 0x6a4a2a, 0x4a2a5a, 0x8a6a2a, 0x2a5a5a};
    double bx = x0;
    // Books stop once less than 5 px of the row remain. Each book is 5 to 10 px wide, clamped to
    // the space left so that none crosses x1, and books are 0.6 px apart.
    while (bx < x1 - 5) {
        // Heights vary between 65 % and 100 % of tall, so the tops of the spines stay ragged.
        const double w = std::min(rnd.Range(5, 10), x1 - bx), h = tall * rnd.Range(0.65, 1.0);
        // The % 7 keeps the index inside the table even if the product reaches 7.
        const Rgb c = Hex(colours[static_cast<int>(rnd.Next() * 7) % 7]);
        cairo_rectangle(cr, bx, y - h, w, h);
        Shade(cr, bx, y - h, bx + w, y - h, Lighter(c, 0.25), Darker(c, 0.45), 0.8);
        Line(cr, bx + 1, y - h + 5, bx + w - 1, y - h + 5, kGold, 0.8, 0.7);
        Line(cr, bx + 1, y - 6, bx + w - 1, y - 6, kGold, 0.8, 0.5);
        bx += w + 0.6;
    }
}

// Small things between the places of a row: book spines, a jar, a pot with a sprig, a candle.
inline void Clutter(cairo_t* cr, double x, double y, Random& rnd, const Rgb& wood, int kinds = 4)
{
    // Kinds 0 to 3 are books, a jar, a pot with a sprig and a candle. Passing kinds = 3 leaves out
    // the candle, which is the else branch.
    const int kind = static_cast<int>(rnd.Range(0, kinds)) % kinds;
    if (kind == 0) {
        BookRow(cr, x - 10, x + 10, y, 32, rnd);
    } else if (kind == 1) {
        RoundedRect(cr, x - 8, y - 24, 16, 24, 4);
        Shade(cr, x - 8, y - 24, x + 8, y, Hex(0xc9d8d0), Hex(0x5a7068), 1);
        cairo_rectangle(cr, x - 9, y - 27, 18, 5);
        Shade(cr, x - 9, y - 27, x + 9, y - 22, wood, Darker(wood, 0.4), 1);
    } else if (kind == 2) {
        Line(cr, x, y - 14, x - 5, y - 30, Hex(0x3f6a2a), 1.5);
        Line(cr, x, y - 14, x + 6, y - 28, Hex(0x3f6a2a), 1.5);
        Ellipse(cr, x - 5, y - 30, 3, 2);
        Ellipse(cr, x + 6, y - 28, 3, 2);
        SetColor(cr, Hex(0x6a9a3a));
        cairo_fill(cr);
        Polygon(cr, {{x - 8, y - 14}, {x + 8, y - 14}, {x + 6, y}, {x - 6, y}});
        Shade(cr, x - 8, y - 14, x + 8, y, Hex(0xc9774a), Hex(0x6a3218), 1);
    } else {
        RoundedRect(cr, x - 4, y - 26, 8, 22, 2);
        Shade(cr, x - 4, y - 26, x + 4, y, Hex(0xfff6e0), Hex(0xc8b890), 0.8);
        Ellipse(cr, x, y - 3, 9, 3);
        Shade(cr, x - 9, y - 6, x + 9, y, kBronzeLight, kBronze, 0.8);
    }
}

// Clutter between the places of each row of the box.
inline void RowClutter(cairo_t* cr, const gl::Level& level, double x0, double x1, const std::vector<int>& rows,
                       const Rgb& wood, Random& rnd, int kinds = 4)
{
    // Candidates lie every 26 px from x0+14 to x1-10. Any within 26 px of a place on the same row
    // is skipped, and the rest appear with a chance of 0.8. The random draw only happens after the
    // NearSpot test passes, so moving a spot also shifts the random sequence for everything drawn
    // later.
    for (int y : rows)
        for (double x = x0 + 14; x < x1 - 10; x += 26)
            if (!NearSpot(level, x, y, 26) && rnd.Next() < 0.8)
                Clutter(cr, x, y, rnd, wood, kinds);
}

// ---- The wall, the floor and the sky -----------------------------------------------------------

inline void Wall(cairo_t* cr, const gl::Level& level, const Look& look, Random& rnd)
{
    // Both branches draw only the area above floorY. The floor below it is shared and drawn at the
    // end, as boards or as grass.
    const int w = level.width, h = level.height;
    const double floorY = level.floor_y;
    // The outdoor layout uses fixed heights: the coping at 326 to 342 and the stone wall from 340
    // down to floorY. floor_y must therefore lie below 340 for the wall to show.
    if (look.outdoors) {
        Sky(cr, w, h, 21, w * 0.8, 90);
        Hill(cr, w, h, {300, 270, 290, 260, 280, 250, 270, 290, 270}, kHill1, kHill2, 250);
        // A few trees on the hill, then the garden wall with its coping.
        for (int i = 0; i < 7; ++i) {
            // Seven trees are spaced 230 px apart from x = 90 and jittered by ±30 px, reaching to
            // about x = 1470.
            const double tx = 90 + i * 230 + rnd.Range(-30, 30), ty = 290 + rnd.Range(-20, 10);
            Ellipse(cr, tx, ty - 40, 40, 50);
            SetColor(cr, Hex(0x1c2a2a), 0.9);
            cairo_fill(cr);
        }
        // The garden wall's base gradient, over which the stone courses are laid.
        cairo_rectangle(cr, 0, 340, w, floorY - 340);
        Shade(cr, 0, 340, 0, floorY, Hex(0x9a938a), Hex(0x4a463f), 0);
        // Long, quiet courses of dressed stone: little change of tone from stone to stone and soft
        // joints, so that the wall stays a calm ground for the things in front of it.
        for (int row = 0; row * 32 < floorY - 340; ++row)
            for (int col = -1; col * 84 < w; ++col) {
                // The stones are 84 by 32 px, and odd courses are shifted by half a stone (42 px).
                // Columns start at -1 so that the shifted courses still cover the left edge. Each
                // stone is inset 1.5 px, which leaves joints of about 3 px.
                const double bx = col * 84 + (row % 2) * 42, by = 342 + row * 32;
                RoundedRect(cr, bx + 1.5, by + 1.5, 81, 29, 5);
                // Each stone takes a random tone between two close greys, so that the wall changes
                // little from stone to stone.
                const Rgb stone = Mix(Hex(0x9d968b), Hex(0x918a7f), rnd.Next());
                cairo_pattern_t* p = cairo_pattern_create_linear(0, by, 0, by + 30);
                AddStop(p, 0, Lighter(stone, 0.06));
                AddStop(p, 1, Darker(stone, 0.18));
                cairo_set_source(cr, p);
                cairo_fill_preserve(cr);
                cairo_pattern_destroy(p);
                SetColor(cr, Darker(stone, 0.45), 0.45);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            }
        // The coping sits above the stone wall and casts a 12 px shadow down onto it.
        cairo_rectangle(cr, 0, 326, w, 16);
        Shade(cr, 0, 326, 0, 342, Hex(0xc8c0b0), Hex(0x6a6458), 1.2);
        CastShadow(cr, 0, w, 342, 12, 0.4);
    } else {
        cairo_rectangle(cr, 0, 0, w, floorY);
        FillVertical(cr, 0, floorY, {{0, look.wallTop}, {1, look.wallBottom}});
        cairo_new_path(cr);
        // Stone blocks are 64 by 34 px, with odd rows shifted by 32 px and each block jittered by
        // ±3 px. Each block gets a random white or black film of 5 to 12 % opacity, so
        // neighbouring blocks differ.
        if (look.stone) {
            for (int row = 0; row * 34 < floorY; ++row)
                for (int col = -1; col * 64 < w; ++col) {
                    const double bx = col * 64 + (row % 2) * 32 + rnd.Range(-3, 3), by = row * 34;
                    RoundedRect(cr, bx + 2, by + 2, 60, 30, 6);
                    SetColor(cr, rnd.Next() < 0.5 ? Hex(0xffffff) : Hex(0x000000), 0.05 + rnd.Next() * 0.07);
                    cairo_fill_preserve(cr);
                    SetColor(cr, Hex(0x000000), 0.3);
                    cairo_set_line_width(cr, 1.5);
                    cairo_stroke(cr);
                    Line(cr, bx + 6, by + 4, bx + 56, by + 4, Hex(0xffffff), 1, 0.08);
                }
        } else {
            // Striped wallpaper with small flowers, and a wainscot of panels.
            for (int x = 0; x < w; x += 40) {
                // The stripes are 20 px wide every 40 px, a faint white over the wall gradient.
                cairo_rectangle(cr, x, 0, 20, floorY);
                SetColor(cr, Hex(0xffffff), 0.035);
                cairo_fill(cr);
            }
            // Flowers are set every 40 px and stop 90 px above the floor, clear of the 80 px
            // wainscot and its rail. Alternate rows shift by 20 px, and each flower is four dots
            // placed 3 px from its centre at quarter turns.
            for (int y = 20; y < floorY - 90; y += 40)
                for (int x = (y / 40 % 2) * 20 + 10; x < w; x += 40) {
                    for (int p = 0; p < 4; ++p) {
                        Ellipse(cr, x + std::cos(p * kPi / 2) * 3, y + std::sin(p * kPi / 2) * 3, 2.2, 2.2);
                        SetColor(cr, kGold, 0.16);
                        cairo_fill(cr);
                    }
                }
            // The wainscot is 80 px high and ends at the floor. Its panels are 76 by 52 px every
            // 90 px, and its rail is 8 px high starting 6 px above the wainscot top.
            const double top = floorY - 80;
            cairo_rectangle(cr, 0, top, w, 80);
            FillVertical(cr, top, floorY, {{0, Darker(look.wood, 0.15)}, {1, Darker(look.wood, 0.45)}});
            cairo_new_path(cr);
            for (double px = 10; px < w; px += 90) {
                RoundedRect(cr, px, top + 14, 76, 52, 3);
                SetColor(cr, Hex(0x000000), 0.18);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
                Line(cr, px + 2, top + 66, px + 76, top + 66, Hex(0xffffff), 1, 0.12);
            }
            cairo_rectangle(cr, 0, top - 6, w, 8);
            Shade(cr, 0, top - 6, 0, top + 2, Lighter(look.wood, 0.3), Darker(look.wood, 0.2), 1);
        }
    }
    // The floor: boards running towards the viewer, or grass.
    cairo_rectangle(cr, 0, floorY, w, h - floorY);
    // The floor is darker at the wall and lighter towards the viewer, at the bottom of the
    // picture.
    FillVertical(cr, floorY, h, {{0, Darker(look.floor, 0.1)}, {1, Lighter(look.floor, 0.1)}});
    cairo_new_path(cr);
    if (!look.outdoors) {
        // Each board line runs from w/2 + (x - w/2) * 0.7 on the wall line to x at the bottom, so
        // the boards fan out from the centre. The loop runs 400 px past both edges so that slanted
        // boards still reach the corners. With w = 1600, x = -400 starts at -40 on the wall line.
        for (int x = -400; x < w + 400; x += 54)
            Line(cr, w / 2.0 + (x - w / 2.0) * 0.7, floorY, x, h, Darker(look.floor, 0.45), 1.4, 0.8);
        // The gaps between cross joints widen with distance from the wall: 18 + 0.25 * (y -
        // floorY). The first joint is at floorY+18 and the second at floorY+40.5.
        for (double y = floorY + 18; y < h; y += 18 + (y - floorY) * 0.25)
            Line(cr, 0, y, w, y, Darker(look.floor, 0.3), 0.8, 0.35);
        CastShadow(cr, 0, w, floorY, 18, 0.35);
    } else {
        // The number of blades grows with width: w / 3, which is 533 for a width of 1600.
        for (int i = 0; i < w / 3; ++i) {
            const double gx = rnd.Range(0, w), gy = rnd.Range(floorY + 4, h);
            Line(cr, gx, gy, gx + rnd.Range(-3, 3), gy - rnd.Range(5, 12),
                 Mix(Hex(0x4f7a2a), Hex(0x8aaa4a), rnd.Next()), 1.2, 0.7);
        }
    }
}

// ---- The furniture -------------------------------------------------------------------------------

inline void Window(cairo_t* cr, const gl::Furniture& f, const Look& look)
{
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    // Variant 2 is the arched stained-glass window, variant 1 the round attic window, and any
    // other value the square window with a sill.
    if (f.variant == 2) { // an arched window of coloured panes, the chapel's
        // Builds the arch outline, enlarged outward by grow on every side for the frame. The
        // semicircle runs from pi to 2*pi, which is its upper half because y grows downward. The
        // path closes along the bottom at y + h + grow.
        auto arch = [&](double grow) {
            const double r = w / 2 + grow;
            cairo_new_path(cr);
            cairo_move_to(cr, x - grow, y + h + grow);
            cairo_line_to(cr, x - grow, y + r - grow);
            cairo_arc(cr, x + w / 2, y + r - grow, r, kPi, 2 * kPi);
            cairo_line_to(cr, x + w + grow, y + h + grow);
            cairo_close_path(cr);
        };
        // First the frame, 12 px larger than the opening. The outline is then rebuilt at its true
        // size for the clip, because cairo_clip clears the current path. It is rebuilt a third
        // time after the restore so it can be stroked.
        arch(12);
        Shade(cr, x - 12, y - 12, x + w + 12, y + h + 12, Hex(0xaaa8b8), Hex(0x4a4858));
        arch(0);
        cairo_save(cr);
        cairo_clip(cr);
        const Rgb panes[] = {Hex(0x2f4f9a), Hex(0x9a2a3a), Hex(0xd8a838), Hex(0x2f7a4a), Hex(0x5a3a8a)};
        // A fixed local seed gives every arched window the same pane colours and leaves the room's
        // shared Random untouched.
        Random rnd(57);
        for (double py = y; py < y + h; py += 22)
            for (double px = x; px < x + w; px += 22) {
                cairo_rectangle(cr, px, py, 22, 22);
                SetColor(cr, panes[static_cast<int>(rnd.Next() * 5) % 5], 0.92);
                cairo_fill(cr);
            }
        // The rose sits at y + w/2, the centre of the arch's semicircle, with radius 0.28 w.
        cairo_arc(cr, x + w / 2, y + w / 2, w * 0.28, 0, 2 * kPi);
        SetColor(cr, Hex(0xe8e4c8), 0.85);
        cairo_fill(cr);
        Glow(cr, x + w / 2, y + w / 2, w * 0.8, kMoon, 0.3);
        // The lead lines repeat every 22 px to match the grid of panes.
        for (double px = x + 22; px < x + w; px += 22)
            Line(cr, px, y, px, y + h, Hex(0x1a1a22), 2.2);
        for (double py = y + 22; py < y + h; py += 22)
            Line(cr, x, py, x + w, py, Hex(0x1a1a22), 2.2);
        cairo_restore(cr);
        arch(0);
        SetColor(cr, Hex(0x1a1a22));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    } else if (f.variant == 1) { // a round window under the roof
        // The frame ring is 10 px wider in radius than the glass. The glass circle then becomes
        // the clip, so that the sky drawn below stays round.
        cairo_arc(cr, x + w / 2, y + h / 2, w / 2 + 10, 0, 2 * kPi);
        Shade(cr, x - 10, y - 10, x + w + 10, y + h + 10, Lighter(look.wood, 0.2), Darker(look.wood, 0.4));
        cairo_save(cr);
        cairo_arc(cr, x + w / 2, y + h / 2, w / 2, 0, 2 * kPi);
        cairo_clip(cr);
        // The translate happens inside save and restore, so Sky can draw in window-local
        // coordinates without moving anything drawn afterwards.
        cairo_translate(cr, x, y);
        // Sky is drawn 1.6 times the window's height but is cut off by the clip.
        Sky(cr, static_cast<int>(w), static_cast<int>(h * 1.6), 33, w * 0.6, h * 0.35);
        cairo_restore(cr);
        Line(cr, x + w / 2, y, x + w / 2, y + h, look.wood, 5);
        Line(cr, x, y + h / 2, x + w, y + h / 2, look.wood, 5);
    } else {
        RoundedRect(cr, x - 10, y - 10, w + 20, h + 20, 4);
        Shade(cr, x - 10, y - 10, x + w + 10, y + h + 10, Lighter(look.wood, 0.25), Darker(look.wood, 0.4));
        cairo_save(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
        cairo_translate(cr, x, y);
        Sky(cr, static_cast<int>(w), static_cast<int>(h * 1.6), 31, w * 0.65, h * 0.3);
        Hill(cr, static_cast<int>(w), static_cast<int>(h), {h * 0.8, h * 0.7, h * 0.76, h * 0.66, h * 0.74}, kHill1,
             kHill3, h * 0.6);
        cairo_restore(cr);
        Line(cr, x + w / 2, y, x + w / 2, y + h, look.wood, 6);
        Line(cr, x, y + h / 2, x + w, y + h / 2, look.wood, 6);
        // Moonlight on the glass and the sill below.
        Polygon(cr, {{x + 10, y}, {x + 40, y}, {x + 10, y + 40}});
        SetColor(cr, Hex(0xffffff), 0.08);
        cairo_fill(cr);
        CastShadow(cr, x - 24, x + w + 24, y + h + 16, 16);
        // The sill is 12 px deep and reaches 24 px past the frame opening on each side, with its
        // shadow just below it.
        cairo_rectangle(cr, x - 24, y + h + 4, w + 48, 12);
        Shade(cr, x - 24, y + h + 4, x - 24, y + h + 16, Lighter(look.wood, 0.35), Darker(look.wood, 0.3), 1.2);
        Glow(cr, x + w / 2, y + h / 2, w, kMoon, 0.08);
    }
}

inline void Painting(cairo_t* cr, const gl::Furniture& f)
{
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    // Two cords run from a nail 30 px above the centre down to the top of the frame.
    Line(cr, x + w / 2, y - 30, x + 12, y + 2, kOutline, 1.2, 0.7);
    Line(cr, x + w / 2, y - 30, x + w - 12, y + 2, kOutline, 1.2, 0.7);
    CastShadow(cr, x + 4, x + w + 4, y + h, 10, 0.35);
    // The gilt frame stands 8 px outside the canvas on every side.
    RoundedRect(cr, x - 8, y - 8, w + 16, h + 16, 3);
    Shade(cr, x - 8, y - 8, x + w + 8, y + h + 8, kGold, kBronze, 1.6);
    cairo_save(cr);
    // Everything up to the restore is clipped to the canvas, so the scene's shapes and the
    // translate in the landscape branch stay inside it.
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    if (f.variant == 1) { // a lady in a dark dress
        cairo_rectangle(cr, x, y, w, h);
        FillVertical(cr, y, y + h, {{0, Hex(0x3a3a2a)}, {1, Hex(0x1a1a12)}});
        cairo_new_path(cr);
        // The dress is an ellipse centred on the canvas's bottom edge, so the clip cuts it to
        // shoulders.
        Ellipse(cr, x + w / 2, y + h, w * 0.42, h * 0.42);
        Shade(cr, x, y + h * 0.55, x + w, y + h, Hex(0x4a2a3a), Hex(0x1a0a14));
        Ellipse(cr, x + w / 2, y + h * 0.38, w * 0.17, h * 0.15);
        Shade(cr, x + w * 0.33, y + h * 0.23, x + w * 0.67, y + h * 0.53, Hex(0xf0d0b0), Hex(0xb08060), 1);
        Ellipse(cr, x + w / 2, y + h * 0.28, w * 0.2, h * 0.09);
        Shade(cr, x + w * 0.3, y + h * 0.19, x + w * 0.7, y + h * 0.37, Hex(0x6a3a1a), Hex(0x2a1a0a), 1);
    } else if (f.variant == 2) { // a ship on a grey sea
        cairo_rectangle(cr, x, y, w, h);
        // The stops at 0.6 and 0.62 make an almost hard horizon between a pale sky and a dark sea.
        FillVertical(cr, y, y + h, {{0, Hex(0x8a9aa8)}, {0.6, Hex(0xc8c0a8)}, {0.62, Hex(0x3a5a6a)}, {1, Hex(0x1a3040)}});
        cairo_new_path(cr);
        Polygon(cr, {{x + w * 0.3, y + h * 0.62}, {x + w * 0.7, y + h * 0.62}, {x + w * 0.64, y + h * 0.72}, {x + w * 0.36, y + h * 0.72}});
        Shade(cr, x, y, x + w, y + h, Hex(0x6a4a2a), Hex(0x2a1a0a), 1);
        Polygon(cr, {{x + w * 0.5, y + h * 0.15}, {x + w * 0.5, y + h * 0.58}, {x + w * 0.72, y + h * 0.58}});
        Shade(cr, x, y, x + w, y + h, Hex(0xf8f0e0), Hex(0xb8a888), 1);
    } else { // a moonlit landscape
        cairo_translate(cr, x, y);
        Sky(cr, static_cast<int>(w), static_cast<int>(h * 1.4), 77, w * 0.7, h * 0.3);
        Hill(cr, static_cast<int>(w), static_cast<int>(h), {h * 0.7, h * 0.6, h * 0.72, h * 0.55, h * 0.66}, kHill1,
             kHill3, h * 0.5);
    }
    cairo_restore(cr);
    // The sheen is drawn after the restore, on top of whichever scene was painted.
    Highlight(cr, x + w * 0.25, y + h * 0.2, w * 0.18, h * 0.06, 0.08);
}

inline void Rug(cairo_t* cr, const gl::Furniture& f)
{
    static const std::uint32_t palettes[][3] = {
        {0x7a2a2a, 0xd8b060, 0x2a3a5a}, {0x4a6a4a, 0xe0c890, 0x7a3a2a}, {0x5a4a6a, 0xc8a870, 0x3a2a2a}, {0x8a3020, 0xe8c070, 0x1a2a4a}};
    // variant % 4 picks the palette: a ground colour, a border colour and a colour for the inner
    // line and centre.
    const auto& pal = palettes[f.variant % 4];
    const double cx = f.x, cy = f.y, w = f.w, h = f.h;
    // The top edge is pulled in by 0.3 of a quarter width on each side, which gives perspective.
    // inset shrinks the shape by inset horizontally and by half of it vertically, and a negative
    // inset grows it. With w = 200 and inset 0, the top runs from cx-85 to cx+85 and the bottom
    // from cx-100 to cx+100.
    auto trapezoid = [&](double inset) {
        const double top = cy - h / 2 + inset * 0.5, bottom = cy + h / 2 - inset * 0.5;
        const double slope = 0.25 * w;
        Polygon(cr, {{cx - w / 2 + slope * 0.3 + inset, top},
                     {cx + w / 2 - slope * 0.3 - inset, top},
                     {cx + w / 2 - inset, bottom},
                     {cx - w / 2 + inset, bottom}});
    };
    // The call with inset -4 draws the rug's shadow just outside its edge, then the ground, a
    // border at inset 12 and an inner line at inset 20.
    trapezoid(-4);
    SetColor(cr, Hex(0x000000), 0.3);
    cairo_fill(cr);
    trapezoid(0);
    Shade(cr, cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, Lighter(Hex(pal[0]), 0.1), Darker(Hex(pal[0]), 0.35), 1);
    trapezoid(12);
    SetColor(cr, Hex(pal[1]), 0.75);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    trapezoid(20);
    SetColor(cr, Hex(pal[2]), 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Polygon(cr, {{cx - w * 0.12, cy}, {cx, cy - h * 0.22}, {cx + w * 0.12, cy}, {cx, cy + h * 0.22}});
    Shade(cr, cx - w * 0.12, cy - h * 0.22, cx + w * 0.12, cy + h * 0.22, Hex(pal[1]), Darker(Hex(pal[1]), 0.4), 1);
    Ellipse(cr, cx, cy, w * 0.04, h * 0.08);
    SetColor(cr, Hex(pal[2]), 0.8);
    cairo_fill(cr);
    // The fringe is a line every 6 px along the bottom edge, each 6 px long.
    for (double fx = cx - w / 2 + 4; fx < cx + w / 2 - 4; fx += 6)
        Line(cr, fx, cy + h / 2, fx - 1, cy + h / 2 + 6, Hex(0xe8dcc0), 1.2, 0.7);
}

// A tall case of shelves: its boards stand where the places are.
inline void Bookcase(cairo_t* cr, const gl::Level& level, const gl::Furniture& f, const Look& look, Random& rnd,
                     bool cupboard)
{
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    const Rgb wood = look.wood;
    // Serves both bookcase and cupboard. Its order is the side shadow, the case, the dark
    // interior, one board for each row of places, the cupboard doors, the cornice and the clutter.
    CastShadow(cr, x + w, x + w + 14, y + 10, h - 10, 0.0);
    cairo_rectangle(cr, x + w, y + 14, 12, h - 14);
    SetColor(cr, Hex(0x000000), 0.25);
    cairo_fill(cr);
    Plank(cr, x, y, w, h, Darker(wood, 0.1));
    // The interior is inset 14 px at the sides and 22 px at the top, and ends 8 px above the foot.
    cairo_rectangle(cr, x + 14, y + 22, w - 28, h - 30);
    FillVertical(cr, y + 22, y + h, {{0, Darker(wood, 0.65)}, {1, Darker(wood, 0.45)}});
    cairo_new_path(cr);
    // The boards go where the places inside the case stand, so every object on the case rests on a
    // board.
    const std::vector<int> rows = SpotRows(level, x, x + w, y, y + h);
    // last is the underside of the board above, or the interior top for the first row. Each
    // shelf's back therefore spans last to row.
    double last = y + 22;
    for (int row : rows) {
        CastShadow(cr, x + 14, x + w - 14, last, 14, 0.5);
        // Plates are skipped on the lowest row, which is the counter above the doors, and within
        // 24 px of any place on the row.
        if (cupboard && row < rows.back()) // plates leaning against the back
            for (double px = x + 30; px < x + w - 20; px += 36)
                if (!NearSpot(level, px, row, 24)) {
                    Ellipse(cr, px, row - 26, 17, 19);
                    Shade(cr, px - 17, row - 45, px + 17, row - 7, Hex(0xf0f0ea), Hex(0x9aa8b8), 1);
                    Ellipse(cr, px, row - 26, 10, 11);
                    SetColor(cr, Hex(0x3a5a9a), 0.5);
                    cairo_set_line_width(cr, 1.5);
                    cairo_stroke(cr);
                }
        if (!cupboard) { // books along the back, the things of the shelf standing in front of them
            // Book height is 0.75 of the gap above the board, capped at 70. A gap of 80 px gives
            // 60 px books.
            BookRow(cr, x + 16, x + w - 16, row, std::min(70.0, (row - last) * 0.75), rnd);
            // A 25 % black veil over the books and the back of the shelf darkens them so that the
            // objects on the shelf stand out.
            cairo_rectangle(cr, x + 14, last, w - 28, row - last);
            SetColor(cr, Hex(0x000000), 0.25);
            cairo_fill(cr);
        }
        // The board's top face is at the spot's y, and it is 12 px thick. last then moves to its
        // underside.
        cairo_rectangle(cr, x + 10, row, w - 20, 12);
        Shade(cr, x + 10, row, x + 10, row + 12, Lighter(wood, 0.25), Darker(wood, 0.3), 1.2);
        last = row + 12;
    }
    if (cupboard) { // doors below the counter
        // The doors start below the lowest board. With no places in the case they start at 60 % of
        // the height.
        const double top = rows.empty() ? y + h * 0.6 : rows.back() + 12;
        for (int d = 0; d < 2; ++d) {
            // There are two doors, each half the inner width. The knob is at the inner edge: the
            // right side of the left door and the left side of the right door.
            const double dx = x + 14 + d * (w - 28) / 2;
            Plank(cr, dx + 2, top + 4, (w - 28) / 2 - 4, y + h - top - 8, wood, 0.08);
            RoundedRect(cr, dx + 12, top + 14, (w - 28) / 2 - 24, y + h - top - 28, 3);
            SetColor(cr, Hex(0x000000), 0.2);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            cairo_arc(cr, d == 0 ? dx + (w - 28) / 2 - 12 : dx + 10, top + (y + h - top) / 2, 4, 0, 2 * kPi);
            Shade(cr, dx, top, dx + 10, top + 60, kGold, kBronze, 1);
        }
    }
    // The cornice.
    cairo_rectangle(cr, x - 8, y - 6, w + 16, 20);
    Shade(cr, x - 8, y - 6, x - 8, y + 14, Lighter(wood, 0.3), Darker(wood, 0.3), 1.4);
    // Clutter comes after the cornice and boards, so it stands in front of them. Cupboards use
    // kinds = 3, which has no candle.
    RowClutter(cr, level, x + 14, x + w - 14, rows, wood, rnd, cupboard ? 3 : 4);
}

inline void Desk(cairo_t* cr, const gl::Level& level, const gl::Furniture& f, const Look& look, Random& rnd)
{
    // The desktop's top face is at y, where the places on the desk stand.
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    const Rgb wood = Darker(look.wood, 0.05);
    // Legs on the left, a pedestal of drawers on the right.
    for (double lx : {x + 10, x + 110})
        Plank(cr, lx, y + 10, 12, h - 10, Darker(wood, 0.2));
    // The legs sit at x+10 and x+110 whatever the width. The drawer pedestal starts at 46 % of the
    // width and stops 10 px short of the right edge.
    const double px = x + w * 0.46, pw = w * 0.54 - 10;
    Plank(cr, px, y + 10, pw, h - 10, wood);
    // Only d = 1 and 2 are drawn, which leaves the top third for the pulled-out drawer. With h =
    // 130 each third is 38 px, and the drawers start at y+54 and y+92.
    for (int d = 1; d < 3; ++d) {
        const double dy = y + 16 + d * (h - 16) / 3;
        RoundedRect(cr, px + 6, dy, pw - 12, (h - 16) / 3 - 6, 2);
        Shade(cr, px, dy, px, dy + 30, Lighter(wood, 0.15), Darker(wood, 0.3), 1);
        Ellipse(cr, px + pw / 2, dy + (h - 16) / 6 - 3, 7, 3);
        Shade(cr, px, dy, px + pw, dy + 30, kGold, kBronze, 0.8);
    }
    // The top drawer pulled out: its dark inside, its sides; its front stands in front of the
    // places (a foreground piece of the level).
    Polygon(cr, {{px - 8, y + 20}, {px + pw + 8, y + 20}, {px + pw + 14, y + 46}, {px - 14, y + 46}});
    // The drawer's dark inside, between y+20 and y+46, widens downward towards the viewer.
    FillVertical(cr, y + 20, y + 46, {{0, Hex(0x140a04)}, {1, Darker(wood, 0.55)}});
    cairo_new_path(cr);
    cairo_rectangle(cr, x - 6, y - 2, w + 12, 14);
    Shade(cr, x - 6, y - 2, x - 6, y + 12, Lighter(wood, 0.35), Darker(wood, 0.3), 1.4);
    CastShadow(cr, x, x + w, y + 12, 12, 0.5);
    // Papers and a lamp.
    for (int i = 0; i < 3; ++i) {
        // Three sheets are stepped 14 px to the right and 1.5 px higher each, so they fan across
        // the desktop.
        const double sx = x + 30 + i * 14, sy = y - 3 - i * 1.5;
        Polygon(cr, {{sx, sy}, {sx + 46, sy - 2}, {sx + 52, sy + 2}, {sx + 4, sy + 3}});
        Shade(cr, sx, sy - 2, sx + 52, sy + 3, kParchment, kParchmentDark, 0.6);
    }
    (void)level;
    (void)rnd;
}

inline void Lamp(cairo_t* cr, double x, double y)
{
    // The glow is centred 70 px above the base, near the shade. Furniture places the base at the
    // desk's left end.
    Glow(cr, x, y - 70, 120, kAmber, 0.35);
    Ellipse(cr, x, y - 3, 16, 5);
    Shade(cr, x - 16, y - 8, x + 16, y + 2, kGold, kBronze, 1);
    Line(cr, x, y - 6, x, y - 56, kBronze, 4);
    // The shade is a trapezoid from y-84 to y-52, wider at the bottom.
    Polygon(cr, {{x - 12, y - 84}, {x + 12, y - 84}, {x + 26, y - 52}, {x - 26, y - 52}});
    Shade(cr, x - 26, y - 84, x + 26, y - 52, Hex(0xfff0c0), Hex(0xd89a40), 1.2);
}

inline void Table(cairo_t* cr, const gl::Furniture& f, const Look& look)
{
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    const Rgb wood = look.wood;
    CastShadow(cr, x, x + w, y + h - 4, 10, 0.4);
    // The legs stand 12 px in from the left and 26 px in from the right edge.
    for (double lx : {x + 12, x + w - 26}) {
        Plank(cr, lx, y + 8, 14, h - 8, Darker(wood, 0.25));
    }
    // Variant 0 is a checked cloth. Any other variant is a bare wooden top, and variant 1 adds a
    // low board 24 px above the foot.
    if (f.variant == 0) { // a cloth of red checks hanging over the edge
        Polygon(cr, {{x - 8, y}, {x + w + 8, y}, {x + w + 12, y + 34}, {x - 12, y + 34}});
        Shade(cr, x, y, x, y + 34, Hex(0xf0e8e0), Hex(0xb8a8a0), 1.2);
        for (double cx = x - 6; cx < x + w + 6; cx += 16)
            Line(cr, cx, y + 2, cx - 2, y + 33, Hex(0xb83a3a), 5, 0.45);
        for (double cy = y + 8; cy < y + 34; cy += 12)
            Line(cr, x - 10, cy, x + w + 10, cy, Hex(0xb83a3a), 4, 0.35);
        cairo_rectangle(cr, x - 8, y - 4, w + 16, 6);
        Shade(cr, x, y - 4, x, y + 2, Hex(0xffffff), Hex(0xc8b8b0), 0.8);
    } else {
        cairo_rectangle(cr, x - 6, y - 2, w + 12, 14);
        Shade(cr, x - 6, y - 2, x - 6, y + 12, Lighter(wood, 0.3), Darker(wood, 0.3), 1.4);
        CastShadow(cr, x, x + w, y + 12, 14, 0.5);
        if (f.variant == 1) // a low board below
            Plank(cr, x + 10, y + h - 24, w - 20, 8, Darker(wood, 0.2));
    }
}

inline void Fireplace(cairo_t* cr, const gl::Furniture& f, const Look& look, Random& rnd)
{
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    (void)look;
    // The chimney breast and the stone surround.
    cairo_rectangle(cr, x + 20, 0, w - 40, y);
    // The chimney breast rises from the top of the picture down to the mantel, 20 px narrower on
    // each side than the surround.
    FillVertical(cr, 0, y, {{0, Hex(0x6a5a50)}, {1, Hex(0x4a3e36)}});
    cairo_new_path(cr);
    // Stone courses every 26 px alternate a 24 px offset by the parity of by / 26. The last block
    // in each course is shortened to end 4 px before the right edge.
    for (double by = y + 16; by < y + h; by += 26)
        for (double bx = x + ((static_cast<int>(by) / 26) % 2) * 24; bx < x + w - 10; bx += 48) {
            RoundedRect(cr, bx + 2, by, std::min(44.0, x + w - bx - 4), 22, 4);
            const Rgb stone = Mix(Hex(0xb8aa98), Hex(0x8a7a6a), rnd.Next());
            Shade(cr, bx, by, bx + 44, by + 22, stone, Darker(stone, 0.35), 0.8);
        }
    // The opening, its fire and the logs.
    const double ox = x + 50, ow = w - 100, oy = y + 60;
    // The opening is inset 50 px on each side and starts 60 px below the mantel. It is drawn as
    // straight sides under a curved top 30 px tall.
    cairo_move_to(cr, ox, y + h);
    cairo_line_to(cr, ox, oy + 30);
    cairo_curve_to(cr, ox, oy, ox + ow, oy, ox + ow, oy + 30);
    cairo_line_to(cr, ox + ow, y + h);
    cairo_close_path(cr);
    FillVertical(cr, oy, y + h, {{0, Hex(0x0a0604)}, {1, Hex(0x2a140a)}});
    cairo_new_path(cr);
    // The glow sits low in the opening, 30 px above the foot, with a radius of 0.7 of the
    // opening's width.
    Glow(cr, x + w / 2, y + h - 30, ow * 0.7, kAmberDeep, 0.7);
    for (int i = 0; i < 3; ++i) {
        // The three logs share the width of the opening less 60 px. Odd logs sit 6 px lower.
        const double lx = ox + 30 + i * (ow - 60) / 3;
        RoundedRect(cr, lx, y + h - 26 + (i % 2) * 6, (ow - 60) / 3 + 20, 14, 6);
        Shade(cr, lx, y + h - 26, lx, y + h - 10, Hex(0x7a4a2a), Hex(0x2a140a), 1);
    }
    for (int i = 0; i < 5; ++i) {
        // The five flames sit at 25 %, 37 %, 49 %, 61 % and 73 % of the opening's width. Their
        // heights cycle 40, 56, 72, 40, 56.
        const double fx = ox + ow * (0.25 + i * 0.12), fh = 40 + (i % 3) * 16;
        cairo_move_to(cr, fx - 12, y + h - 18);
        cairo_curve_to(cr, fx - 14, y + h - 18 - fh * 0.5, fx, y + h - 18 - fh * 0.7, fx + 2, y + h - 18 - fh);
        cairo_curve_to(cr, fx + 6, y + h - 18 - fh * 0.6, fx + 14, y + h - 30, fx + 12, y + h - 18);
        cairo_close_path(cr);
        FillVertical(cr, y + h - 18 - fh, y + h - 18, {{0, Hex(0xfff2b0)}, {0.5, kAmber}, {1, kAmberDeep}});
        cairo_new_path(cr);
    }
    // The mantel shelf.
    cairo_rectangle(cr, x - 14, y - 2, w + 28, 18);
    // The mantel shelf is 18 px deep and reaches 14 px past each side. The places on the mantel
    // stand at y.
    Shade(cr, x - 14, y - 2, x - 14, y + 16, Hex(0xd8ccbc), Hex(0x7a6a5a), 1.4);
    CastShadow(cr, x - 10, x + w + 10, y + 16, 14, 0.5);
    // The hearth stone.
    cairo_rectangle(cr, x - 20, y + h - 4, w + 40, 10);
    Shade(cr, x - 20, y + h - 4, x - 20, y + h + 6, Hex(0xc8b8a8), Hex(0x6a5a4a), 1);
}

// A rail of hooks with things hanging between the places that hang from it.
inline void Hooks(cairo_t* cr, const gl::Furniture& f, const Look& look)
{
    const double x = f.x, y = f.y, w = f.w;
    // Variant 2 is a sagging line. With both control points 14 px down, its midpoint hangs 10.5 px
    // below the ends.
    if (f.variant == 2) { // a clothes line
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + w * 0.3, y + 14, x + w * 0.7, y + 14, x + w, y);
        SetColor(cr, Hex(0xd8d0c0), 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    } else {
        CastShadow(cr, x, x + w, y + 10, 8, 0.4);
        Plank(cr, x, y, w, 10, look.wood);
    }
    // Each item hangs at the centre of one of n equal slots. With n = 0 only the rail or the line
    // is drawn.
    for (int i = 0; i < f.n; ++i) {
        const double hx = x + (i + 0.5) * w / f.n;
        if (f.variant != 2) {
            // A hook is the lower half-circle below the rail, as the arc from 0 to pi curves
            // downward.
            cairo_arc(cr, hx, y + 14, 4, 0, kPi);
            SetColor(cr, kOutline);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        // Things start 10 px below the line on a clothes line, or 16 px below the rail, level with
        // the hooks.
        const double ty = y + (f.variant == 2 ? 10 : 16);
        if (f.variant == 1) { // a copper pan, a ladle
            // Variant 1 alternates a pan on even slots with a ladle on odd ones.
            if (i % 2 == 0) {
                Line(cr, hx, ty, hx, ty + 30, Hex(0x6a4a2a), 3);
                Ellipse(cr, hx, ty + 52, 22, 22);
                Shade(cr, hx - 22, ty + 30, hx + 22, ty + 74, Hex(0xf0a070), Hex(0x8a4020), 1.4);
                Ellipse(cr, hx, ty + 52, 15, 15);
                SetColor(cr, Hex(0x000000), 0.18);
                cairo_fill(cr);
            } else {
                Line(cr, hx, ty, hx, ty + 50, Hex(0x7d8691), 3);
                Ellipse(cr, hx, ty + 58, 9, 8);
                Shade(cr, hx - 9, ty + 50, hx + 9, ty + 66, Hex(0xd8dde3), Hex(0x7d8691), 1);
            }
        } else if (f.variant == 2) { // a shirt pegged on the line
            const double sw = 34;
            Polygon(cr, {{hx - sw / 2, ty}, {hx + sw / 2, ty}, {hx + sw / 2 + 10, ty + 14}, {hx + sw / 2 - 2, ty + 18},
                         {hx + sw / 2 - 4, ty + 60}, {hx - sw / 2 + 4, ty + 60}, {hx - sw / 2 + 2, ty + 18},
                         {hx - sw / 2 - 10, ty + 14}});
            const Rgb c = i % 2 ? Hex(0xe8e0d0) : Hex(0x8aa0c0);
            Shade(cr, hx - sw, ty, hx + sw, ty + 60, c, Darker(c, 0.35), 1.1);
        } else if (f.variant == 3) { // a long coat
            // A coat hangs 150 px, much longer than a shirt or a scarf.
            Polygon(cr, {{hx - 8, ty}, {hx + 8, ty}, {hx + 24, ty + 24}, {hx + 28, ty + 150}, {hx - 28, ty + 150},
                         {hx - 24, ty + 24}});
            const Rgb c = i % 2 ? Hex(0x3a4a3a) : Hex(0x4a3a2a);
            Shade(cr, hx - 28, ty, hx + 28, ty + 150, Lighter(c, 0.1), Darker(c, 0.4), 1.2);
            Line(cr, hx, ty + 10, hx, ty + 148, Darker(c, 0.6), 1.2, 0.8);
        } else { // a scarf
            Polygon(cr, {{hx - 6, ty}, {hx + 6, ty}, {hx + 9, ty + 40}, {hx - 1, ty + 42}});
            Shade(cr, hx - 6, ty, hx + 9, ty + 42, Hex(0xc84a3a), Hex(0x6a1a10), 1);
            for (double fx = hx - 1; fx < hx + 9; fx += 2.5)
                Line(cr, fx, ty + 41, fx, ty + 46, Hex(0xc84a3a), 1);
        }
    }
}

inline void Herbs(cairo_t* cr, const gl::Furniture& f, const Look& look)
{
    const double x = f.x, y = f.y, w = f.w;
    // The board reaches 30 px past the bundles on each side.
    Plank(cr, x - 30, y, w + 60, 16, Darker(look.wood, 0.2));
    for (int i = 0; i < f.n; ++i) {
        // String lengths cycle 24, 34 and 44 px, so the bundles hang at staggered heights.
        const double hx = x + (i + 0.5) * w / f.n, len = 24 + (i % 3) * 10;
        Line(cr, hx, y + 14, hx, y + 14 + len, Hex(0xc8b890), 1);
        // Every third bundle (i % 3 == 2) is garlic. The rest are seven leaves each, set out along
        // a sine.
        if (i % 3 == 2) { // garlic
            for (int k = 0; k < 3; ++k) {
                Ellipse(cr, hx + (k - 1) * 8, y + 24 + len + k * 5, 7, 8);
                Shade(cr, hx - 10, y + len, hx + 10, y + 40 + len, Hex(0xfaf4e8), Hex(0xc8b8a0), 0.9);
            }
        } else {
            for (int k = 0; k < 7; ++k) {
                Ellipse(cr, hx + std::sin(k * 1.7) * 8, y + 18 + len + k * 4, 5, 9);
                const Rgb c = Mix(Hex(0x5a8a3a), Hex(0x8aa050), (k % 3) / 2.0);
                Shade(cr, hx - 10, y + len, hx + 10, y + 50 + len, Lighter(c, 0.1), Darker(c, 0.4), 0.6);
            }
        }
    }
}

inline void Beams(cairo_t* cr, const gl::Level& level, const Look& look)
{
    // Beams uses only the level's size and ignores the piece's own box.
    const double w = level.width, floorY = level.floor_y;
    for (int side : {0, 1}) {
        // Each roof slope runs from a top corner 36 % of the way across the width and down to half
        // the floor height on the wall at that side.
        const double x0 = side == 0 ? 0 : w, x1 = side == 0 ? w * 0.36 : w * 0.64;
        Polygon(cr, {{x0, 0}, {x1, 0}, {x0, floorY * 0.5}});
        Shade(cr, x0, 0, x1, floorY * 0.5, Darker(look.wood, 0.35), Darker(look.wood, 0.7), 1.2);
        // Four rafters split each slope into fifths.
        for (int k = 1; k < 5; ++k)
            Line(cr, x0 + (x1 - x0) * k / 5.0, 0, x0, floorY * 0.5 * k / 5.0, Darker(look.wood, 0.8), 2, 0.6);
        Line(cr, x1, 0, x0, floorY * 0.5, Lighter(look.wood, 0.1), 12);
        Line(cr, x1, 0, x0, floorY * 0.5, Darker(look.wood, 0.4), 2);
    }
    // The two posts at 42 % and 58 % run the full wall height.
    for (double px : {w * 0.42, w * 0.58}) {
        cairo_rectangle(cr, px - 8, 0, 16, floorY);
        Shade(cr, px - 8, 0, px + 8, 0, Lighter(look.wood, 0.1), Darker(look.wood, 0.4), 1.2);
    }
    // Cobwebs in the corners.
    for (double cx : {0.0, w}) {
        for (int k = 1; k < 4; ++k) {
            // The cobwebs are three lower half-circles with radii 18, 36 and 54 centred on each
            // top corner.
            cairo_arc(cr, cx, 0, k * 18, 0, kPi);
            SetColor(cr, Hex(0xffffff), 0.15);
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
        }
    }
}

// A pile of old boxes and trunks (variant 1) or of sacks, `n` high, its top at y.
inline void Pile(cairo_t* cr, const gl::Furniture& f, Random& rnd)
{
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    // The pile is split into n equal layers.
    const double layer = h / f.n;
    for (int i = 0; i < f.n; ++i) {
        // Layer 0 is at the bottom. Each higher layer is 10 px narrower on both sides, jittered by
        // ±4 px, so the pile tapers upward.
        const double ly = y + h - (i + 1) * layer, inset = i * 10 + rnd.Range(-4, 4);
        // Colours vary between brown and a share of at most 0.6 towards blue-grey.
        const Rgb c = Mix(Hex(0x6a4a30), Hex(0x4a5a6a), rnd.Next() * 0.6);
        RoundedRect(cr, x + inset, ly, w - 2 * inset, layer - 2, 5);
        Shade(cr, x, ly, x, ly + layer, Lighter(c, 0.2), Darker(c, 0.4), 1.4);
        for (double sx : {x + inset + 16, x + w - inset - 22})
            Line(cr, sx, ly + 2, sx, ly + layer - 4, kBronze, 4, 0.9);
        // A faint highlight along the top of each layer.
        Line(cr, x + inset + 2, ly + 4, x + w - inset - 2, ly + 4, Hex(0xffffff), 1, 0.15);
    }
}

inline void Crates(cairo_t* cr, const gl::Furniture& f, const Look& look)
{
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    // Unlike Pile, layer 0 here is at the top.
    const double layer = h / f.n;
    for (int i = 0; i < f.n; ++i) {
        // The inset (n-1-i) * 6 makes the top crate narrowest: with n = 3 the insets are 12, 6 and
        // 0 from top to bottom.
        const double ly = y + i * layer, inset = (f.n - 1 - i) * 6.0;
        const Rgb wood = Lighter(look.wood, 0.1);
        cairo_rectangle(cr, x + inset, ly, w - 2 * inset, layer - 2);
        Shade(cr, x, ly, x, ly + layer, Lighter(wood, 0.15), Darker(wood, 0.35), 1.4);
        for (double sy = ly + layer / 3; sy < ly + layer - 4; sy += layer / 3)
            Line(cr, x + inset + 2, sy, x + w - inset - 2, sy, Darker(wood, 0.5), 1.2, 0.7);
        // A diagonal brace across each crate from its top-left to its bottom-right.
        Line(cr, x + inset + 4, ly + 4, x + w - inset - 4, ly + layer - 6, Darker(wood, 0.3), 5, 0.7);
    }
}

inline void Barrel(cairo_t* cr, const gl::Furniture& f)
{
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    // The sides bow 6 px past the box at mid-height while the ends sit 6 px inside it.
    cairo_move_to(cr, x + 6, y);
    cairo_curve_to(cr, x - 6, y + h * 0.35, x - 6, y + h * 0.65, x + 6, y + h);
    cairo_line_to(cr, x + w - 6, y + h);
    cairo_curve_to(cr, x + w + 6, y + h * 0.65, x + w + 6, y + h * 0.35, x + w - 6, y);
    cairo_close_path(cr);
    Shade(cr, x, y, x + w, y, Hex(0xa87a48), Hex(0x4a2a14), 1.4);
    for (double sx = x + w / 6; sx < x + w; sx += w / 6)
        Line(cr, sx, y + 2, sx, y + h - 2, Hex(0x3a2010), 0.8, 0.6);
    for (double by : {y + 12, y + h - 14, y + h / 2})
        Line(cr, x + 1, by, x + w - 1, by, Hex(0x3a3a40), 5);
    // The lid is an ellipse 12 px tall centred on the top edge.
    Ellipse(cr, x + w / 2, y, w / 2 - 6, 6);
    Shade(cr, x, y - 6, x + w, y + 6, Hex(0xb88a58), Hex(0x6a4a24), 1);
}

inline void Rack(cairo_t* cr, const gl::Furniture& f, const Look& look)
{
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    Plank(cr, x, y, w, h, Darker(look.wood, 0.2));
    // A fixed grid of 4 by 5 holes fills the rack.
    const int cols = 4, rows = 5;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double cx = x + (c + 0.5) * w / cols, cy = y + (r + 0.5) * h / rows;
            cairo_arc(cr, cx, cy, 11, 0, 2 * kPi);
            SetColor(cr, Hex(0x0a0604));
            cairo_fill(cr);
            // A hole stays empty when (3r + c) % 5 == 1, which happens at (0,1), (1,3), (2,0) and
            // (3,2): four empty holes out of 20.
            if ((r * 3 + c) % 5 != 1) {
                cairo_arc(cr, cx, cy, 8, 0, 2 * kPi);
                Shade(cr, cx - 8, cy - 8, cx + 8, cy + 8, Hex(0x4a8a5a), Hex(0x0a2a14), 1);
                cairo_arc(cr, cx, cy, 3, 0, 2 * kPi);
                SetColor(cr, Hex(0xc8a060));
                cairo_fill(cr);
            }
        }
}

inline void Bench(cairo_t* cr, const gl::Furniture& f, const Look& look)
{
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    for (double lx : {x + 10, x + w - 24})
        Plank(cr, lx, y + 6, 14, h - 6, Darker(look.wood, 0.2));
    // The low board sits at 65 % of the height, and the pots stand on it.
    Plank(cr, x + 10, y + h * 0.65, w - 20, 8, Darker(look.wood, 0.1));
    for (int i = 0; i < 4; ++i) { // pots on the low board
        // Four pots are spaced (w - 80) / 3 apart, starting 40 px in from the left.
        const double px = x + 40 + i * (w - 80) / 3;
        Polygon(cr, {{px - 14, y + h * 0.65 - 24}, {px + 14, y + h * 0.65 - 24}, {px + 10, y + h * 0.65}, {px - 10, y + h * 0.65}});
        Shade(cr, px - 14, y, px + 14, y + h, Hex(0xd0804a), Hex(0x7a3a1a), 1);
    }
    cairo_rectangle(cr, x - 4, y - 2, w + 8, 12);
    Shade(cr, x, y - 2, x, y + 10, Lighter(look.wood, 0.3), Darker(look.wood, 0.3), 1.2);
}

inline void Flowerbed(cairo_t* cr, const gl::Furniture& f, Random& rnd)
{
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    // The soil fills the lower 60 % of the box.
    cairo_rectangle(cr, x, y + h * 0.4, w, h * 0.6);
    FillVertical(cr, y + h * 0.4, y + h, {{0, Hex(0x3a2a1a)}, {1, Hex(0x2a1e12)}});
    cairo_new_path(cr);
    // A low border of leaves along the whole bed, then the flowers in a few clumps of one colour
    // each, with leaves between them, so that the bed reads as a calm band and not as a scatter.
    const double leaves = y + h * 0.42;
    // The leaf border runs from 6 px before the bed to 12 px past it, one leaf every 13 px.
    for (double lx = x - 6; lx < x + w + 12; lx += 13) {
        Ellipse(cr, lx, leaves + rnd.Range(-2, 2), 11, 8);
        SetColor(cr, Mix(Hex(0x2f5226), Hex(0x3a6430), rnd.Next()));
        cairo_fill(cr);
    }
    static const std::uint32_t heads[] = {0xd86a7a, 0xe8c060, 0xe8e4ea, 0x9a72c8};
    int clump = 0;
    // The first clump is 60 to 140 px in, each next one 240 to 340 px further on, and none starts
    // within 40 px of the right edge. Colours cycle through the four heads.
    for (double cx = x + rnd.Range(60, 140); cx < x + w - 40; cx += rnd.Range(240, 340), ++clump) {
        const Rgb c = Hex(heads[clump % 4]);
        for (int k = 0; k < 7; ++k) {
            // Each clump has seven flowers within ±30 px of its centre, their heads 8 to 26 px
            // above the leaves.
            const double fx = cx + rnd.Range(-30, 30), top = leaves - rnd.Range(8, 26);
            Line(cr, fx, leaves, fx + rnd.Range(-3, 3), top, Hex(0x3f6a2a), 1.4);
            Ellipse(cr, fx, top, 4.5, 3.5);
            Shade(cr, fx - 5, top - 4, fx + 5, top + 4, Lighter(c, 0.15), Darker(c, 0.25), 0.6);
        }
    }
}

inline void Lantern(cairo_t* cr, const gl::Furniture& f)
{
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    // A post with a bracket, and the lantern hanging from it.
    Line(cr, x + w + 30, y - 30, x + w + 30, 480, Hex(0x2a2a30), 8);
    // The post stands 30 px right of the lantern and always reaches y = 480. The bracket runs over
    // to the lantern's centre 26 px above its top.
    Line(cr, x + w + 30, y - 26, x + w / 2, y - 26, Hex(0x2a2a30), 5);
    Line(cr, x + w / 2, y - 26, x + w / 2, y - 4, Hex(0x2a2a30), 2);
    // The glow is drawn before the body so that the body stays crisp on top of it.
    Glow(cr, x + w / 2, y + h / 2, 120, kAmber, 0.5);
    Polygon(cr, {{x + 6, y + 10}, {x + w - 6, y + 10}, {x + w, y + h}, {x, y + h}});
    Shade(cr, x, y, x + w, y + h, Hex(0xfff0b0), Hex(0xd89040), 1.6);
    Polygon(cr, {{x + w / 2, y - 6}, {x + w + 4, y + 12}, {x - 4, y + 12}});
    Shade(cr, x, y - 6, x + w, y + 12, Hex(0x4a4a52), Hex(0x1a1a20), 1.2);
}

inline void Pew(cairo_t* cr, const gl::Furniture& f, const Look& look)
{
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    // The back board spans y-70 to y-16, under a cap from y-76 to y-68. The seat's top face is at
    // y.
    Plank(cr, x, y - 70, w, 54, Darker(look.wood, 0.1));
    Plank(cr, x - 6, y - 76, w + 12, 8, look.wood);
    cairo_rectangle(cr, x - 4, y - 2, w + 8, 12);
    Shade(cr, x, y - 2, x, y + 10, Lighter(look.wood, 0.3), Darker(look.wood, 0.3), 1.2);
    Plank(cr, x, y + 10, w, h - 10, Darker(look.wood, 0.3));
    // The end panels rise 80 px above the seat and reach the foot.
    for (double ex : {x - 10, x + w - 6})
        Plank(cr, ex, y - 80, 16, h + 80, look.wood);
}

inline void Altar(cairo_t* cr, const gl::Furniture& f)
{
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    // A cross on the wall above, then the table in a white cloth with gold trim.
    cairo_rectangle(cr, x + w / 2 - 5, y - 150, 10, 110);
    // The cross (upright and bar) spans y-150 to y-40, above the table.
    cairo_rectangle(cr, x + w / 2 - 32, y - 124, 64, 10);
    Shade(cr, x + w / 2 - 32, y - 150, x + w / 2 + 32, y - 40, kGold, kBronze, 1.2);
    Plank(cr, x + 10, y + 10, w - 20, h - 10, Hex(0x5a3a24));
    // The cloth narrows as it hangs, to 75 % of the height, over the table's wood.
    Polygon(cr, {{x - 6, y}, {x + w + 6, y}, {x + w - 20, y + h * 0.75}, {x + 20, y + h * 0.75}});
    Shade(cr, x, y, x, y + h, Hex(0xf8f4ec), Hex(0xb8b0a0), 1.2);
    Line(cr, x + 4, y + 14, x + w - 4, y + 14, kGold, 4, 0.9);
    cairo_rectangle(cr, x - 6, y - 3, w + 12, 6);
    Shade(cr, x, y - 3, x, y + 3, Hex(0xffffff), Hex(0xc8c0b0), 0.8);
}

inline void TallClock(cairo_t* cr, const gl::Furniture& f, const Look& look)
{
    const double x = f.x, y = f.y, w = f.w, h = f.h;
    // The trunk starts 70 px down, under the 80 px hood that overlaps it.
    Plank(cr, x, y + 70, w, h - 70, Darker(look.wood, 0.1));
    RoundedRect(cr, x - 6, y, w + 12, 80, 10);
    Shade(cr, x - 6, y, x + w + 6, y + 80, Lighter(look.wood, 0.2), Darker(look.wood, 0.4), 1.4);
    // The dial has radius 28 and sits at y+40, centred in the hood.
    cairo_arc(cr, x + w / 2, y + 40, 28, 0, 2 * kPi);
    Shade(cr, x, y + 12, x + w, y + 68, Hex(0xfffaf0), Hex(0xd8ccb0), 1.2);
    // The twelve hour ticks run from radius 22 to 25.
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        Line(cr, x + w / 2 + std::cos(a) * 22, y + 40 + std::sin(a) * 22, x + w / 2 + std::cos(a) * 25,
             y + 40 + std::sin(a) * 25, kOutline, 1.4);
    }
    Line(cr, x + w / 2, y + 40, x + w / 2 + 8, y + 24, kOutline, 2);
    Line(cr, x + w / 2, y + 40, x + w / 2 + 14, y + 44, kOutline, 2);
    // The case window spans y+110 to y+270, with the pendulum rod and bob inside it.
    RoundedRect(cr, x + 14, y + 110, w - 28, 160, 6);
    FillVertical(cr, y + 110, y + 270, {{0, Hex(0x1a100a)}, {1, Hex(0x2a1a10)}});
    cairo_new_path(cr);
    Line(cr, x + w / 2, y + 112, x + w / 2 + 10, y + 230, kBronze, 2);
    cairo_arc(cr, x + w / 2 + 10, y + 236, 12, 0, 2 * kPi);
    Shade(cr, x + w / 2 - 2, y + 224, x + w / 2 + 22, y + 248, kGold, kBronze, 1);
}

inline void Furniture(cairo_t* cr, const gl::Level& level, const gl::Furniture& f, const Look& look, Random& rnd)
{
    // Each kind goes to one drawing function. drawers and plate_rack draw nothing here.
    switch (f.kind) {
    case gl::Kind::bookcase: Bookcase(cr, level, f, look, rnd, false); break;
    case gl::Kind::cupboard: Bookcase(cr, level, f, look, rnd, true); break;
    case gl::Kind::desk:
        Desk(cr, level, f, look, rnd);
        // The desk also gets a lamp standing 20 px in from its left edge on the desktop.
        Lamp(cr, f.x + 20, f.y);
        break;
    case gl::Kind::table: Table(cr, f, look); break;
    case gl::Kind::fireplace: Fireplace(cr, f, look, rnd); break;
    case gl::Kind::window: Window(cr, f, look); break;
    case gl::Kind::rug: Rug(cr, f); break;
    case gl::Kind::painting: Painting(cr, f); break;
    case gl::Kind::hooks: Hooks(cr, f, look); break;
    case gl::Kind::shelf: {
        Shelf(cr, f.x, f.x + f.w, f.y, look.wood);
        // The clutter stands on the board's own row, f.y. Only variant 2 uses kinds = 4, which
        // includes candles.
        RowClutter(cr, level, f.x + 4, f.x + f.w - 4, {f.y}, look.wood, rnd, f.variant == 2 ? 4 : 3);
        break;
    }
    case gl::Kind::pile: Pile(cr, f, rnd); break;
    case gl::Kind::barrel: Barrel(cr, f); break;
    case gl::Kind::crates: Crates(cr, f, look); break;
    case gl::Kind::beams: Beams(cr, level, look); break;
    case gl::Kind::rack: Rack(cr, f, look); break;
    case gl::Kind::bench: Bench(cr, f, look); break;
    case gl::Kind::flowerbed: Flowerbed(cr, f, rnd); break;
    case gl::Kind::pew: Pew(cr, f, look); break;
    case gl::Kind::altar: Altar(cr, f); break;
    case gl::Kind::clock: TallClock(cr, f, look); break;
    case gl::Kind::herbs: Herbs(cr, f, look); break;
    case gl::Kind::lantern: Lantern(cr, f); break;
    case gl::Kind::drawers:
    case gl::Kind::plate_rack: break;
    }
}

// ---- The scenery in front of the places --------------------------------------------------------

// The union of the piece's shapes as the current path.
inline void PiecePath(cairo_t* cr, const gl::Foreground& piece)
{
    // Clears any path left over, so that only the piece's shapes are in it.
    cairo_new_path(cr);
    for (const gl::Shape& s : piece.shapes) {
        // An ellipse shape fills the shape's bounding box. Any other shape is its rectangle.
        if (s.ellipse)
            Ellipse(cr, (s.x0 + s.x1) / 2, (s.y0 + s.y1) / 2, (s.x1 - s.x0) / 2, (s.y1 - s.y0) / 2);
        else
            cairo_rectangle(cr, s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
    }
}

// A piece of scenery in front of the places: its shapes, shaded from a lit top to a dark foot and
// outlined, with the texture of its style drawn inside them (the mask levelmark cuts covers the
// shapes and their outline, so nothing is drawn outside them).
inline void ForegroundPiece(cairo_t* cr, const gl::Foreground& piece)
{
    // Its shadow on what stands behind it.
    for (const gl::Shape& s : piece.shapes) {
        // Each shape is first filled in its own colour. The gradient runs from the top-left corner
        // to 40 % of the width at the foot.
        const Rgb c = Hex(s.colour);
        if (s.ellipse)
            Ellipse(cr, (s.x0 + s.x1) / 2, (s.y0 + s.y1) / 2, (s.x1 - s.x0) / 2, (s.y1 - s.y0) / 2);
        else
            cairo_rectangle(cr, s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
        Shade(cr, s.x0, s.y0, s.x0 + (s.x1 - s.x0) * 0.4, s.y1, Lighter(c, 0.25), Darker(c, 0.45), 1.2);
    }
    // The texture and the final light are clipped to the union of the shapes.
    cairo_save(cr);
    PiecePath(cr, piece);
    cairo_clip(cr);
    // Bounding box of all shapes, used as the extent for every texture below.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const gl::Shape& s : piece.shapes) {
        x0 = std::min(x0, s.x0);
        y0 = std::min(y0, s.y0);
        x1 = std::max(x1, s.x1);
        y1 = std::max(y1, s.y1);
    }
    // Seeded from the piece's position, so its texture never depends on, or uses up, the room's
    // shared Random.
    Random rnd(static_cast<std::uint32_t>(piece.x * 31 + piece.y));
    switch (piece.style) {
    case gl::Style::wood:
        for (double y = y0 + 3; y < y1; y += 4)
            Line(cr, x0, y, x1, y + rnd.Range(-1, 1), Hex(0x000000), 0.7, 0.15);
        Line(cr, x0 + 2, y0 + 2, x1 - 2, y0 + 2, Hex(0xffffff), 1.2, 0.25);
        // The wood style gets a gilt handle only when the piece is wider than 80 px.
        if (x1 - x0 > 80) { // a drawer's handle
            Ellipse(cr, (x0 + x1) / 2, (y0 + y1) / 2, 10, 3.5);
            Shade(cr, x0, y0, x1, y1, kGold, kBronze, 0.8);
        }
        break;
    case gl::Style::leaves:
        for (int i = 0; i < 40; ++i) {
            // Leaves are kept out of the lowest 30 % of the box.
            const double lx = rnd.Range(x0, x1), ly = rnd.Range(y0, y1 - (y1 - y0) * 0.3);
            cairo_save(cr);
            cairo_translate(cr, lx, ly);
            cairo_rotate(cr, rnd.Range(-1.2, 1.2));
            Ellipse(cr, 0, 0, 7, 2.6);
            cairo_restore(cr);
            SetColor(cr, rnd.Next() < 0.5 ? Hex(0x8ac05a) : Hex(0x1f4a1a), 0.45);
            cairo_fill(cr);
        }
        break;
    case gl::Style::cloth:
        for (double x = x0 + 6; x < x1; x += 9) {
            Line(cr, x, y0, x + rnd.Range(-2, 2), y1, Hex(0x000000), 3, 0.18);
            Line(cr, x + 3, y0, x + 3, y1, Hex(0xffffff), 1.2, 0.12);
        }
        break;
    // Short slanted strokes every 5 px of height. Alternate rows shift 4 px so that the weave
    // interlocks.
    case gl::Style::wicker:
        for (double y = y0 + 2; y < y1; y += 5)
            for (double x = x0 + ((static_cast<int>(y) / 5) % 2) * 4; x < x1; x += 8)
                Line(cr, x, y, x + 5, y + 3, Hex(0x5a3a14), 1.2, 0.5);
        break;
    case gl::Style::books:
        for (const gl::Shape& s : piece.shapes) {
            Line(cr, s.x0 + 2, s.y0 + 4, s.x1 - 2, s.y0 + 4, kGold, 1.2, 0.8);
            Line(cr, s.x0 + 2, s.y1 - 4, s.x1 - 2, s.y1 - 4, kGold, 1.2, 0.6);
        }
        break;
    // Slats at thirds of the height, a diagonal brace from the bottom-left to the top-right, and a
    // nail near each corner.
    case gl::Style::crate: // slats with dark gaps, a diagonal brace and nails
        for (double y = y0 + (y1 - y0) / 3; y < y1 - 2; y += (y1 - y0) / 3)
            Line(cr, x0, y, x1, y, Hex(0x3a2410), 1.6, 0.8);
        Line(cr, x0 + 3, y1 - 3, x1 - 3, y0 + 3, Hex(0x6a4a24), 4, 0.8);
        for (double x : {x0 + 4, x1 - 4})
            for (double y : {y0 + 4, y1 - 4}) {
                cairo_arc(cr, x, y, 1.2, 0, 2 * kPi);
                SetColor(cr, Hex(0x2a2a2a));
                cairo_fill(cr);
            }
        Line(cr, x0 + 2, y0 + 2, x1 - 2, y0 + 2, Hex(0xffffff), 1.2, 0.35);
        break;
    case gl::Style::cushion: // a soft sheen, a seam and tassels at the corners
        Highlight(cr, x0 + (x1 - x0) * 0.4, y0 + (y1 - y0) * 0.35, (x1 - x0) * 0.25, (y1 - y0) * 0.18, 0.35);
        cairo_move_to(cr, x0 + 4, (y0 + y1) / 2);
        cairo_curve_to(cr, x0 + 20, y0 + 4, x1 - 20, y0 + 4, x1 - 4, (y0 + y1) / 2);
        SetColor(cr, Hex(0xffffff), 0.3);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        break;
    case gl::Style::glass:
        Highlight(cr, x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.55, (x1 - x0) * 0.08, (y1 - y0) * 0.15, 0.45);
        break;
    case gl::Style::stone:
    case gl::Style::plain: Line(cr, x0 + 2, y0 + 3, x1 - 2, y0 + 3, Hex(0xffffff), 1, 0.2); break;
    }
    // Lit from the upper left: a darker right side and foot.
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    // The light goes from faint white at the top-left corner to faint black at the bottom-right,
    // painted only inside the clip.
    AddStop(p, 0, Hex(0xffffff), 0.1);
    AddStop(p, 1, Hex(0x000000), 0.15);
    cairo_set_source(cr, p);
    // cairo_paint covers the whole clip, which here is exactly the piece's shapes.
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// The pegs the designer's hanging things hang from: a turned wooden peg with its shadow on the
// wall, its knob showing above the thing.
inline void Pegs(cairo_t* cr, const gl::Level& level, const Look& look)
{
    for (const gl::Spot& spot : level.spots) {
        // A negative peg_y marks a place that hangs from nothing.
        if (spot.peg_y < 0)
            continue;
        const double x = spot.x, y = spot.peg_y;
        // The shadow is offset 2 px right and 3 px down on the wall.
        Ellipse(cr, x + 2, y + 3, 6, 4);
        SetColor(cr, Hex(0x000000), 0.35);
        cairo_fill(cr);
        RoundedRect(cr, x - 2.5, y - 2, 5, 10, 2);
        Shade(cr, x - 2.5, y - 2, x + 2.5, y + 8, Lighter(look.wood, 0.3), Darker(look.wood, 0.4), 1);
        // The knob is drawn last, above the stem.
        Ellipse(cr, x, y - 3, 5, 4);
        Shade(cr, x - 5, y - 7, x + 5, y + 1, Lighter(look.wood, 0.45), Darker(look.wood, 0.3), 1.2);
    }
}

// The level's whole scene picture: the room, its furniture, the scenery in front of the places, a
// warm light and a darkening towards the edges.
inline void DrawRoom(cairo_t* cr, const gl::Level& level)
{
    const Look look = LookOf(level.name);
    // The name's hash is masked to 16 bits and used as the seed for everything that draws from the
    // shared Random.
    Random rnd(static_cast<std::uint32_t>(std::hash<std::string>()(level.name) & 0xffff));
    Wall(cr, level, look, rnd);
    // First pass: beams, rugs and flowerbeds, which lie behind or beneath the other furniture.
    for (const gl::Furniture& f : level.furniture)
        if (f.kind == gl::Kind::beams || f.kind == gl::Kind::rug || f.kind == gl::Kind::flowerbed)
            Furniture(cr, level, f, look, rnd);
    // Second pass: every other kind, so that it overlaps the first pass.
    for (const gl::Furniture& f : level.furniture)
        if (!(f.kind == gl::Kind::beams || f.kind == gl::Kind::rug || f.kind == gl::Kind::flowerbed))
            Furniture(cr, level, f, look, rnd);
    // Pegs come after all the furniture, so no piece hides them.
    Pegs(cr, level, look);
    // Foreground pieces come after the furniture and pegs, so they cover them.
    for (const gl::Foreground& piece : level.foreground)
        ForegroundPiece(cr, piece);
    // A fixed warm glow 120 px from the top at 30 % of the width.
    Glow(cr, level.width * 0.3, 120, 300, kAmber, 0.12);
    // The vignette is stronger in stone rooms (0.7) than elsewhere (0.5).
    Vignette(cr, level.width, level.height, look.stone ? 0.7 : 0.5);
}

} // namespace roomart
