#pragma once
// What the game data tools share about the catalogue and the scenes: every catalogue object with
// its picture size (from the size table, object_sizes.h), the point it stands on (its junction
// point, bottom centre) and its keys; and
// every level's surfaces, the shelves, tables and floors the scene pictures draw and on which the
// marking tool lays the places. gamegen draws from this table and writes the catalogue; levelmark
// writes the markings from it, so that the places stand where the pictures show a surface.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "object_sizes.h"

namespace gamelayout {

struct Object {
    const char* name;  // catalogue name; the picture is "<name>.png"
    int w, h;          // picture size
    std::string keys;  // presentation keys, separated by blanks
    bool item = false; // carried by the player, never chosen at random
};

// The objects a level may show at random (all randomable), then the items: the size table's,
// with their pictures' sizes and keys.
inline const std::vector<Object>& objects()
{
    static const std::vector<Object> list = [] {
        std::vector<Object> out;
        for (const objectsizes::Entry& e : objectsizes::table()) {
            const objectsizes::SizePx size = objectsizes::picture_size(e);
            out.push_back({e.name, size.w, size.h, objectsizes::all_keys(e), e.item});
        }
        return out;
    }();
    return list;
}

inline const Object* find_object(const std::string& name)
{
    for (const Object& o : objects())
        if (name == o.name)
            return &o;
    return nullptr;
}

// ---- Sizes ---------------------------------------------------------------------------------
// A place can only show an object at the size of its picture quad: the view maps whatever it holds
// onto that quad. So every object a level may choose is drawn on a square canvas of its size class
// (its picture, sized by its real size, centred at the canvas's bottom), and a free place holds one
// class only, through the class's presentation key: whatever comes to it stands at its own size,
// never stretched, and a pear stays smaller than a pot plant.
struct SizeClass {
    char id;           // 's', 'm', 'l'
    const char* key;   // the presentation key of the class's objects, which its places ask for
    const char* sizes; // the catalogue's size keys of the class's objects, between blanks
    int limit;         // the longest picture side of the class when the keys name no size
};

// Three classes of places: small things (the catalogue's very small and small ones together, so
// that a level needs fewer places of each), middling and large ones.
inline const std::vector<SizeClass>& size_classes()
{
    static const std::vector<SizeClass> list = {{'s', "fits_small", " size_xs size_s ", 48},
                                                {'m', "fits_middling", " size_m ", 72},
                                                {'l', "fits_large", " size_l ", 1 << 20}};
    return list;
}

// The size class of an object: the one of the size its keys name, else the one of its picture's
// longest side.
inline const SizeClass& size_class_of(const Object& o)
{
    std::istringstream words{std::string(o.keys)};
    for (std::string k; words >> k;)
        for (const SizeClass& c : size_classes())
            if (std::string(c.sizes).find(" " + k + " ") != std::string::npos)
                return c;
    for (const SizeClass& c : size_classes())
        if (std::max(o.w, o.h) <= c.limit)
            return c;
    return size_classes().back();
}

inline const SizeClass& size_class(char id)
{
    for (const SizeClass& c : size_classes())
        if (c.id == id)
            return c;
    return size_classes().back();
}

// The side of a class's canvas: the longest picture side among its objects (even).
inline int canvas_side(char id)
{
    int side = 8;
    for (const Object& o : objects())
        if (!o.item && size_class_of(o).id == id)
            side = std::max(side, std::max(o.w, o.h));
    return (side + 1) / 2 * 2;
}

// The picture of an object: an object a level may choose stands on its class's square canvas,
// drawn `dx`, `dy` in from the canvas's top-left corner; a carried item keeps its own size.
struct Canvas {
    int w, h, dx, dy;
    std::string key; // the class key to add to the object's keys (empty for an item)
};

inline Canvas canvas_of(const Object& o)
{
    if (o.item)
        return {o.w, o.h, 0, 0, ""};
    const SizeClass& c = size_class_of(o);
    const int side = canvas_side(c.id);
    return {side, side, (side - o.w) / 2, side - o.h, c.key};
}

// ---- Places ----------------------------------------------------------------------------------
// A place of a scene: an object's bottom centre stands at (x, y). A free place holds objects of one
// size class; a place the designer filled holds that object. Further back, things are smaller
// (`scale`); a few are turned (`angle`, radians). Places lower on the screen are nearer and are
// drawn over the ones behind them.
struct Spot {
    int x, y;
    char size = 'm';
    double scale = 1.0;
    double angle = 0.0;
    const char* fixed = nullptr; // the object the designer put there
    int plane = 0;
    int peg_y = -1; // a designer's thing hung from a peg at (x, peg_y); -1 when it stands
};

// A row of free places from x0 every `step` pixels while x <= x1, their classes taken in turn from
// `classes`.
// The places in drawing order: from the back of the room (higher up the picture) to the front,
// and left to right along a row; each is drawn over the ones before it.
inline std::vector<std::size_t> drawing_order(const std::vector<Spot>& spots)
{
    std::vector<std::size_t> order(spots.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&spots](std::size_t a, std::size_t b) {
        return spots[a].y != spots[b].y ? spots[a].y < spots[b].y : spots[a].x < spots[b].x;
    });
    return order;
}

inline void Row(std::vector<Spot>& spots, int x0, int x1, int y, int step, const char* classes, double scale = 1.0)
{
    int i = 0;
    for (int x = x0; x <= x1; x += step, ++i) {
        const std::string c(classes);
        spots.push_back({x, y, c[static_cast<std::size_t>(i) % c.size()], scale});
    }
}

// ---- Scenery drawn into the scene picture ------------------------------------------------------
// The furniture and the small things of a room, drawn behind the places (room_art.h). `things` is
// how many separate small things the piece shows (books, jars, bunches, logs...), for the count of
// what a level shows.
enum class Kind {
    bookcase,   // a tall case with `n` shelves (books between the places)
    cupboard,   // a cupboard, its left door open on `n` shelves
    drawers,    // a chest of `n` drawers, the top one pulled open
    desk,       // a writing desk with a lamp and papers
    table,      // a table with a cloth
    fireplace,  // a stone fireplace with a mantel and a fire
    window,     // a window with a sill and curtains
    rug,        // a patterned rug on the floor, (x, y) its centre
    painting,   // a framed painting on the wall
    hooks,      // a rail of hooks with `n` hanging things
    shelf,      // a wall shelf with brackets, its top at y
    pile,       // a pile of books, boxes or sacks (variant), `n` high
    barrel,     // a barrel on its end
    crates,     // stacked crates
    beams,      // the sloping roof beams of an attic
    rack,       // a wine rack with bottles
    bench,      // a garden bench / potting table
    flowerbed,  // a bed of flowers along the ground
    pew,        // a chapel bench
    altar,      // an altar table with candles
    clock,      // a tall clock
    plate_rack, // a rack of plates on the wall
    lantern,    // a hanging lantern
    herbs,      // bunches of herbs hanging from a beam
};

struct Furniture {
    Kind kind;
    int x, y, w, h; // the box it stands in (its bottom at y + h)
    int n = 3;
    int variant = 0;
    int things = 0; // separate small things drawn with it
};

// A piece of scenery that stands in front of the places (a plant, books, a jar, a vase): gamegen
// draws it into the scene picture, and levelmark cuts it out of that picture as a mask
// ("mask_<level>_<n>"), which the level shows as an object above the places, so that the
// objects next to it are partly hidden behind it. It is the union of its shapes, each a box or
// the ellipse inside the box, in scene pixels; levelmark checks that it leaves at least a third
// of every object behind it in view.
struct Shape {
    bool ellipse;
    double x0, y0, x1, y1;
    std::uint32_t colour; // 0xRRGGBB
};
enum class Style { plain, wood, leaves, cloth, wicker, books, stone, glass, crate, cushion };
struct Foreground {
    int x, y; // the bottom centre
    std::vector<Shape> shapes;
    Style style = Style::plain;
};

// The piece of the given shapes (relative to its bottom centre) standing at (x, y).
inline Foreground Piece(int x, int y, std::initializer_list<Shape> shapes, Style style = Style::plain)
{
    Foreground piece{x, y, {}, style};
    for (Shape s : shapes) {
        s.x0 += x;
        s.x1 += x;
        s.y0 += y;
        s.y1 += y;
        piece.shapes.push_back(s);
    }
    return piece;
}

inline Foreground Plant(int x, int y)
{
    return Piece(x, y,
                 {{true, -21, -62, 1, -28, 0x3f7a34},
                  {true, -1, -66, 21, -30, 0x4d8a3c},
                  {true, -10, -82, 10, -36, 0x5a9a46},
                  {false, -15, -30, 15, 0, 0xb5643a},
                  {false, -18, -34, 18, -27, 0xc8784a}},
                 Style::leaves);
}

// A tall fern in a pot, its fronds spreading wide.
inline Foreground Fern(int x, int y)
{
    return Piece(x, y,
                 {{true, -44, -78, -6, -46, 0x3a7030},
                  {true, 6, -82, 44, -48, 0x447a36},
                  {true, -16, -112, 14, -52, 0x4f8a3e},
                  {true, -30, -60, 30, -34, 0x3f7a34},
                  {false, -17, -36, 17, 0, 0xa85a34},
                  {false, -20, -40, 20, -32, 0xbf7046}},
                 Style::leaves);
}

inline Foreground Books(int x, int y)
{
    return Piece(x, y,
                 {{false, -21, -50, -8, 0, 0x8a2a2a}, {false, -8, -44, 6, 0, 0x2a4a7a}, {false, 6, -56, 21, 0, 0x3a6a3a}},
                 Style::books);
}

// Books lying flat in a pile, each a little askew, about `half` pixels either side of x.
inline Foreground BookPile(int x, int y, int n, int half = 30)
{
    static const std::uint32_t colours[] = {0x7a2a2a, 0x2a4a6a, 0x5a6a2a, 0x6a4a2a, 0x3a2a5a};
    Foreground pile{x, y, {}, Style::books};
    for (int i = 0; i < n; ++i) {
        const double w = half + (i * 7) % 11 - 5, off = ((i * 5) % 9) - 4;
        pile.shapes.push_back({false, x - w + off, y - (i + 1) * 11.0, x + w + off, y - i * 11.0, colours[i % 5]});
    }
    return pile;
}

// A cushion dropped on the floor.
inline Foreground Cushion(int x, int y, std::uint32_t colour)
{
    return Piece(x, y, {{true, -28, -24, 28, 0, colour}, {true, -6, -16, 6, -8, 0xe8c070}}, Style::cushion);
}

inline Foreground Jar(int x, int y)
{
    return Piece(
        x, y,
        {{true, -19, -42, 19, 0, 0x6a7a8a}, {false, -10, -50, 10, -36, 0x5a6a7a}, {true, -13, -56, 13, -46, 0x8a6a4a}},
        Style::glass);
}

inline Foreground Vase(int x, int y)
{
    return Piece(
        x, y,
        {{true, -20, -46, 20, 0, 0xd8dce8}, {false, -8, -64, 8, -38, 0xc8ccd8}, {true, -13, -70, 13, -60, 0xe0e4f0}},
        Style::glass);
}

// A curtain hanging in folds from y0 to y1, w wide, its left edge at x.
inline Foreground Curtain(int x, int y0, int y1, int w, std::uint32_t colour)
{
    return Foreground{x + w / 2,
                      y1,
                      {{false, static_cast<double>(x), static_cast<double>(y0), static_cast<double>(x + w),
                        static_cast<double>(y1 - 10), colour},
                       {true, static_cast<double>(x - 2), static_cast<double>(y1 - 24), static_cast<double>(x + w + 4),
                        static_cast<double>(y1), colour}},
                      Style::cloth};
}

// The front of a pulled-out drawer (or any board in front of things): a box from x0 to x1, y0 to y1.
inline Foreground Board(int x0, int x1, int y0, int y1, std::uint32_t colour)
{
    return Foreground{(x0 + x1) / 2,
                      y1,
                      {{false, static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
                        static_cast<double>(y1), colour}},
                      Style::wood};
}

// Ivy along the top of a wall, in front of the foot of what stands on it.
inline Foreground Ivy(int x0, int x1, int y)
{
    Foreground ivy = Board(x0, x1, y - 3, y + 5, 0x3f6a2a);
    ivy.style = Style::leaves;
    for (int x = x0 + 14; x < x1; x += 37)
        ivy.shapes.push_back({true, x - 9.0, y - 1.0, x + 9.0, y + 14.0, 0x4a7a34});
    return ivy;
}

// A fringe of long grass along a row of places on a lawn, in front of the feet of what stands
// there: one calm band instead of things strewn on the grass.
inline Foreground Tufts(int x0, int x1, int y)
{
    Foreground tufts = Board(x0, x1, y - 1, y + 6, 0x3a6a2a);
    tufts.style = Style::leaves;
    for (int x = x0 + 10; x < x1; x += 22)
        tufts.shapes.push_back({true, x - 11.0, y - 5.0 + (x / 22 % 2), x + 11.0, y + 8.0, 0x44722f});
    return tufts;
}

// The front rail of a shelf or a dresser, in front of the foot of what stands on it.
inline Foreground Rail(int x0, int x1, int y, std::uint32_t colour)
{
    Foreground rail = Board(x0, x1, y - 3, y + 5, colour);
    rail.style = Style::plain;
    return rail;
}

inline Foreground Basket(int x, int y, int w, int h)
{
    return Piece(x, y,
                 {{false, -w / 2.0, -h * 0.8, w / 2.0, -h * 0.15, 0xb08a4a},
                  {true, -w / 2.0, -h * 0.3, w / 2.0, 0, 0x9a7436},
                  {true, -w / 2.0 - 2, -h * 0.9, w / 2.0 + 2, -h * 0.7, 0xc8a060}},
                 Style::wicker);
}

inline Foreground Sack(int x, int y)
{
    return Piece(x, y,
                 {{true, -30, -52, 30, 0, 0xa89068}, {true, -16, -66, 16, -44, 0x988058}, {false, -8, -70, 8, -62, 0x7a6440}},
                 Style::cloth);
}

inline Foreground Crate(int x, int y, int w, int h)
{
    return Piece(x, y, {{false, -w / 2.0, static_cast<double>(-h), w / 2.0, 0, 0xb08a58}}, Style::crate);
}

// Low things on the floor between the places of a row, in front of their feet: piles of books,
// baskets, crates, cushions, one every `step` pixels from x0 to x1.
inline void FloorClutter(std::vector<Foreground>& pieces, int x0, int x1, int y, int step, int kind = 0)
{
    for (int x = x0; x <= x1; x += step, ++kind) {
        switch (kind % 4) {
        case 0: pieces.push_back(BookPile(x, y, 2, 20)); break;
        case 1: pieces.push_back(Basket(x, y, 44, 32)); break;
        case 2: pieces.push_back(Crate(x, y, 40, 24)); break;
        default: pieces.push_back(Cushion(x, y, kind % 8 == 3 ? 0xb84a5a : 0x4a7ab0)); break;
        }
    }
}

// Flower pots stacked leaning, the garden's.
inline Foreground Pots(int x, int y)
{
    return Piece(x, y,
                 {{false, -26, -30, 4, 0, 0xb5643a},
                  {false, -2, -26, 26, 0, 0xa85a34},
                  {false, -16, -52, 12, -28, 0xc0704a},
                  {false, -29, -34, 7, -27, 0xc8784a}},
                 Style::plain);
}

// Tall flowers along the front of a bed: stems and heads.
inline Foreground Flowers(int x, int y, int w)
{
    Foreground f{x, y, {{false, x - w / 2.0, y - 26.0, x + w / 2.0, static_cast<double>(y), 0x3f7a34}}, Style::leaves};
    static const std::uint32_t heads[] = {0xd84a6a, 0xf0c040, 0xe8e8f0, 0x8a5ad0};
    int i = 0;
    for (double fx = x - w / 2.0 + 10; fx < x + w / 2.0 - 8; fx += 22, ++i)
        f.shapes.push_back({true, fx - 9, y - 44.0 - (i % 3) * 6, fx + 9, y - 27.0 - (i % 3) * 6, heads[i % 4]});
    return f;
}

// The back of a chair: two posts and a rail.
inline Foreground ChairBack(int x, int y)
{
    return Piece(x, y,
                 {{false, -30, -110, -20, 0, 0x6a3a1e},
                  {false, 20, -110, 30, 0, 0x6a3a1e},
                  {false, -30, -108, 30, -92, 0x7a4a26},
                  {false, -30, -62, 30, -52, 0x7a4a26}},
                 Style::wood);
}

// How much of the scene pixel (x, y) the piece covers, 0..255: 4 x 4 samples, each shape grown by
// a pixel for the outline the picture draws around it.
inline int Coverage(const Foreground& piece, int x, int y)
{
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
            for (const Shape& s : piece.shapes) {
                const double grow = 1.0;
                if (s.ellipse) {
                    const double cx = (s.x0 + s.x1) / 2, cy = (s.y0 + s.y1) / 2;
                    const double rx = (s.x1 - s.x0) / 2 + grow, ry = (s.y1 - s.y0) / 2 + grow;
                    if ((px - cx) * (px - cx) / (rx * rx) + (py - cy) * (py - cy) / (ry * ry) <= 1) {
                        ++inside;
                        break;
                    }
                } else if (px >= s.x0 - grow && px <= s.x1 + grow && py >= s.y0 - grow && py <= s.y1 + grow) {
                    ++inside;
                    break;
                }
            }
        }
    return inside * 255 / 16;
}

// A level's scene: the room drawn behind everything (its wall meets the floor at `floor_y`), the
// places, and the scenery in front of them.
struct Level {
    const char* name;  // file name under the levels folder, without extension
    int width, height; // size of the scene picture (plane 0)
    int floor_y = 470;
    std::vector<Furniture> furniture = {};
    std::vector<Spot> spots = {};
    std::vector<Foreground> foreground = {};
    int copies = 1; // 2 for the differences level: the places are in both pictures
};

// Two rows of free places on the floor: the back one further away (smaller), the front one nearer
// and between the back one's places, so that the things in front hide the feet of those behind.
inline void Floor(std::vector<Spot>& spots, int x0, int x1, int back, int front, int step, const char* classes)
{
    Row(spots, x0, x1, back, step, classes, 0.92);
    Row(spots, x0 + step / 2, x1, front, step, classes + 1, 1.0);
}

// The designer's object at the place nearest (x, y), turned by `angle`.
inline void Put(std::vector<Spot>& spots, int x, int y, const char* name, double angle = 0)
{
    Spot* best = nullptr;
    for (Spot& s : spots)
        if (best == nullptr || std::abs(s.x - x) + std::abs(s.y - y) < std::abs(best->x - x) + std::abs(best->y - y))
            best = &s;
    if (best != nullptr) {
        best->fixed = name;
        best->angle = angle;
    }
}

// A designer's thing hung from a peg on the wall at (x, peg_y), at the depth `scale`: its place
// stands where the thing's foot comes when its top hangs from the peg (its picture's top is its
// height less the two pixels its foot stands above the canvas's bottom). Only a thing the size
// table says hangs may be hung; levelmark refuses any other.
inline void Hang(std::vector<Spot>& spots, int x, int peg_y, const char* name, double scale)
{
    const Object* o = find_object(name);
    const int top = o != nullptr ? o->h - 2 : 0;
    Spot spot{x, peg_y + static_cast<int>(std::lround(top * scale)), 'm', scale};
    spot.fixed = name;
    spot.peg_y = peg_y;
    spots.push_back(spot);
}

// Whether the catalogue object hangs (on a hook or a nail), by its presentation keys.
inline bool hangs(const Object& o) { return (" " + o.keys + " ").find(" hangs ") != std::string::npos; }

// A free place nearest (x, y) turned by `angle`.
inline void Turn(std::vector<Spot>& spots, int x, int y, double angle) { Put(spots, x, y, nullptr, angle); }

inline Level Study()
{
    Level l{"study", 800, 600};
    l.furniture = {{Kind::window, 330, 70, 170, 166},
                   {Kind::painting, 580, 70, 160, 116},
                   {Kind::rug, 420, 548, 620, 84},
                   {Kind::bookcase, 20, 40, 270, 432, 3, 0, 9},
                   {Kind::hooks, 330, 286, 180, 10, 4, 0, 2},
                   {Kind::shelf, 322, 366, 196, 0, 0, 0, 1},
                   {Kind::desk, 530, 360, 250, 110, 3, 0, 4}};
    auto& s = l.spots;
    Row(s, 56, 240, 172, 46, "s", 0.85);
    Row(s, 56, 240, 272, 46, "mssls", 0.85);
    Row(s, 56, 240, 372, 46, "lsmss", 0.85);
    Row(s, 352, 478, 240, 42, "msss", 0.8);
    Row(s, 350, 500, 366, 50, "mlm", 0.85);
    Row(s, 556, 766, 360, 42, "msmlss", 0.9);
    Row(s, 664, 750, 404, 43, "s", 0.9);
    Floor(s, 60, 760, 508, 566, 80, "mlsmslsm");
    Put(s, 148, 172, "book");
    Put(s, 240, 372, "clock");
    Put(s, 598, 360, "candle");
    Put(s, 740, 560, "umbrella", 0.35);
    Put(s, 660, 560, "scroll", 0.3);
    Turn(s, 102, 272, 0.4);
    Turn(s, 400, 366, -0.3);
    Turn(s, 500, 510, 0.6);
    Hang(s, 548, 194, "hat", 0.85);
    l.foreground = {                    Curtain(306, 56, 252, 36, 0x7a2a34),
                    Curtain(488, 56, 252, 36, 0x7a2a34),
                    Board(636, 786, 401, 428, 0x6a3a1e),
                    Jar(661, 360),
                    Fern(18, 600),
                    BookPile(300, 600, 3),
                    Basket(700, 600, 60, 44)};
    FloorClutter(l.foreground, 100, 700, 521, 160);
    FloorClutter(l.foreground, 220, 620, 600, 160, 2);
    for (int y : {172, 272, 372})
        l.foreground.push_back(Rail(30, 280, y, 0x6a3a1e));
    l.foreground.push_back(BookPile(79, 172, 2, 13));
    l.foreground.push_back(BookPile(171, 272, 2, 13));
    return l;
}

inline Level Kitchen()
{
    Level l{"kitchen", 800, 600};
    l.furniture = {{Kind::window, 300, 76, 180, 150},
                   {Kind::herbs, 300, 0, 200, 40, 5, 0, 5},
                   {Kind::cupboard, 20, 40, 250, 430, 3, 0, 8},
                   {Kind::hooks, 520, 70, 260, 10, 5, 1, 5},
                   {Kind::shelf, 520, 196, 260, 0, 0, 0, 2},
                   {Kind::table, 500, 384, 280, 86},
                   {Kind::rug, 400, 548, 520, 70, 0, 1}};
    auto& s = l.spots;
    Row(s, 50, 240, 170, 46, "s", 0.85);
    Row(s, 50, 240, 258, 38, "mslms", 0.85);
    Row(s, 50, 240, 344, 44, "lsmsm", 0.9);
    Row(s, 334, 462, 240, 42, "mssm", 0.8);
    Row(s, 548, 748, 196, 50, "m", 0.85);
    Row(s, 520, 760, 384, 40, "smsmls", 0.9);
    Floor(s, 60, 760, 508, 566, 80, "lmsmslsm");
    Put(s, 126, 344, "jug");
    Put(s, 640, 384, "cheese");
    Put(s, 380, 568, "rolling_pin", 0.3);
    Put(s, 140, 568, "bottle");
    Turn(s, 560, 384, 0.5);
    Turn(s, 460, 510, -0.6);
    l.foreground = {Rail(28, 262, 170, 0x7a5030),
                    Rail(28, 262, 258, 0x7a5030),
                    Rail(28, 262, 344, 0x7a5030),
                    Curtain(282, 64, 242, 32, 0x5a7a4a),
                    Curtain(466, 64, 242, 32, 0x5a7a4a),
                    Vase(700, 384),
                    Sack(20, 600),
                    Basket(540, 600, 60, 44),
                    Pots(780, 600)};
    FloorClutter(l.foreground, 100, 700, 521, 160, 1);
    FloorClutter(l.foreground, 180, 700, 600, 160, 3);
    return l;
}

inline Level Garden()
{
    Level l{"garden", 1600, 600, 470};
    l.furniture = {{Kind::flowerbed, 0, 440, 1600, 60},
                   {Kind::bench, 880, 380, 320, 90, 3, 0, 4},
                   {Kind::lantern, 620, 120, 40, 60},
                   {Kind::crates, 1300, 360, 180, 110, 3, 0, 3},
                   {Kind::barrel, 1500, 360, 80, 110}};
    auto& s = l.spots;
    Row(s, 60, 820, 330, 76, "smsl", 0.75);
    Row(s, 1230, 1290, 330, 60, "ms", 0.75);
    Row(s, 900, 1180, 380, 46, "smsmlss", 0.85);
    Row(s, 1320, 1460, 360, 46, "ms", 0.85);
    Floor(s, 60, 1560, 508, 566, 100, "mlsmslsm");
    Put(s, 400, 568, "mushroom");
    Put(s, 1000, 510, "leaf");
    Put(s, 760, 568, "horseshoe");
    Turn(s, 440, 330, 0.4);
    Turn(s, 1210, 568, -0.5);
    l.foreground = {Ivy(40, 830, 330), Ivy(1220, 1300, 330), Rail(876, 1204, 380, 0x8a6a44),
                    Plant(98, 330),     Pots(870, 600),     Flowers(200, 612, 120), Flowers(700, 612, 100),
                    Flowers(1150, 612, 120), Fern(1590, 600), Basket(560, 600, 60, 44), 
                    Plant(1335, 600)};
    l.foreground.push_back(Tufts(20, 1590, 508));
    return l;
}

inline Level Attic()
{
    Level l{"attic", 800, 600};
    l.furniture = {{Kind::beams, 0, 0, 800, 470},
                   {Kind::window, 340, 70, 120, 120, 0, 1},
                   {Kind::shelf, 30, 230, 290, 0, 0, 0, 3},
                   {Kind::shelf, 30, 370, 290, 0, 0, 0, 3},
                   {Kind::hooks, 470, 90, 300, 10, 4, 2, 4},
                   {Kind::crates, 470, 340, 150, 130, 2, 0, 2},
                   {Kind::pile, 630, 300, 150, 170, 3, 1, 3},
                   {Kind::rug, 380, 548, 520, 70, 0, 2}};
    auto& s = l.spots;
    Row(s, 50, 300, 230, 42, "smlssm", 0.8);
    Row(s, 56, 300, 370, 42, "mslmss", 0.85);
    Row(s, 490, 610, 340, 40, "smsm", 0.85);
    Row(s, 650, 770, 300, 44, "msml", 0.85);
    Row(s, 500, 740, 226, 60, "m", 0.8);
    Floor(s, 60, 760, 508, 566, 80, "mlsmslsm");
    Put(s, 140, 568, "hat");
    Put(s, 540, 510, "book", 0.2);
    Turn(s, 176, 230, 0.5);
    Turn(s, 660, 568, -0.4);
    Hang(s, 704, 204, "bell", 0.85);
    l.foreground = {Rail(30, 320, 230, 0x6a5038), Rail(30, 320, 370, 0x6a5038), BookPile(700, 470, 2),
                    Sack(20, 600), Basket(620, 600, 60, 44), Vase(400, 600)};
    FloorClutter(l.foreground, 100, 700, 521, 160, 2);
    FloorClutter(l.foreground, 180, 540, 600, 180);
    l.foreground.push_back(Rail(486, 614, 340, 0x7a5a3a));
    l.foreground.push_back(Rail(646, 774, 300, 0x5a4a3a));
    return l;
}

inline Level Twins()
{
    Level l{"twins", 400, 600};
    l.copies = 2;
    l.furniture = {{Kind::painting, 140, 40, 120, 90},
                   {Kind::shelf, 30, 220, 340, 0},
                   {Kind::shelf, 30, 380, 340, 0},
                   {Kind::rug, 200, 548, 340, 60, 0, 1}};
    auto& s = l.spots;
    Row(s, 50, 350, 220, 42, "mslsm", 0.85);
    Row(s, 50, 350, 380, 42, "slmsl", 0.85);
    Floor(s, 50, 360, 508, 566, 75, "mlsm");
    l.foreground = {Rail(30, 370, 220, 0x6a4a30), Rail(30, 370, 380, 0x6a4a30), BookPile(20, 600, 3),
                    Plant(390, 600)};
    FloorClutter(l.foreground, 88, 320, 521, 75, 1);
    return l;
}

inline Level Cellar()
{
    Level l{"cellar", 1600, 600, 480};
    l.furniture = {{Kind::shelf, 70, 250, 280, 0, 0, 1, 2},
                   {Kind::shelf, 70, 400, 280, 0, 0, 1, 2},
                   {Kind::table, 460, 380, 300, 100, 0, 1},
                   {Kind::rack, 380, 80, 120, 180, 0, 0, 12},
                   {Kind::barrel, 780, 370, 90, 110},
                   {Kind::table, 900, 380, 260, 100, 0, 1},
                   {Kind::herbs, 880, 0, 240, 40, 4, 0, 4},
                   {Kind::shelf, 1220, 250, 300, 0, 0, 1, 2},
                   {Kind::shelf, 1220, 400, 300, 0, 0, 1, 2},
                   {Kind::crates, 1530, 340, 70, 140, 2, 0, 2}};
    auto& s = l.spots;
    Row(s, 92, 330, 250, 40, "msslsm", 0.8);
    Row(s, 92, 330, 400, 40, "lmssms", 0.85);
    Row(s, 490, 730, 380, 40, "smlssms", 0.9);
    Row(s, 930, 1130, 380, 40, "mslmss", 0.9);
    Row(s, 1240, 1500, 250, 44, "smlmss", 0.8);
    Row(s, 1240, 1500, 400, 44, "msslms", 0.85);
    Floor(s, 80, 560, 516, 574, 80, "mlsmsl");
    Floor(s, 880, 1520, 516, 574, 80, "mlsmslsm");
    Put(s, 132, 400, "wax_candle");
    Put(s, 1010, 380, "candlestick");
    Put(s, 1284, 400, "brass_key");
    Put(s, 440, 575, "match");
    Put(s, 1040, 575, "bottle");
    Turn(s, 172, 250, 0.4);
    Turn(s, 1120, 520, -0.5);
    l.foreground = {Rail(66, 354, 250, 0x5a4028), Rail(66, 354, 400, 0x5a4028), Jar(472, 380),
                    Sack(20, 600),   Crate(840, 600, 70, 44),   Rail(1216, 1524, 250, 0x5a4028),
                    Rail(1216, 1524, 400, 0x5a4028), Sack(1580, 600)};
    FloorClutter(l.foreground, 120, 520, 529, 160, 2);
    FloorClutter(l.foreground, 920, 1480, 529, 160, 1);
    FloorClutter(l.foreground, 200, 500, 600, 150, 3);
    FloorClutter(l.foreground, 1000, 1480, 600, 160);
    return l;
}

inline Level Hall()
{
    Level l{"hall", 800, 600};
    l.furniture = {{Kind::painting, 40, 60, 130, 170, 0, 1},
                   {Kind::fireplace, 200, 200, 330, 270, 0, 0, 4},
                   {Kind::painting, 300, 40, 130, 100, 0, 2},
                   {Kind::clock, 560, 120, 80, 350},
                   {Kind::hooks, 660, 110, 120, 10, 2, 3, 2},
                   {Kind::rug, 380, 548, 620, 80, 0, 3},
                   {Kind::table, 30, 380, 150, 90, 0, 2}};
    auto& s = l.spots;
    Row(s, 224, 506, 200, 40, "smlsmssm", 0.8);
    // The jewel box of the necessary action stands at the table's left end, and the brass key it
    // lets out lies beside it: the one free place left on the table is clear of both, and the
    // places by the wall stay clear of the chest, so that random filling never hides them.
    Row(s, 62, 62, 380, 32, "s", 0.9);
    Row(s, 172, 172, 380, 32, "s", 0.9);
    Row(s, 680, 760, 236, 80, "l", 0.8);
    Floor(s, 50, 500, 512, 572, 75, "mlsmsl");
    Row(s, 712, 760, 515, 48, "ms", 0.9);
    Put(s, 62, 380, "jewel_box");
    Put(s, 384, 200, "clock");
    Turn(s, 162, 515, -0.5);
    l.foreground = {Vase(324, 200), Jar(444, 200), Fern(785, 600), BookPile(20, 600, 3)};
    FloorClutter(l.foreground, 88, 460, 525, 150, 3);
    FloorClutter(l.foreground, 125, 425, 600, 150, 1);
    l.foreground.push_back(Rail(30, 180, 380, 0x5a3a20));
    return l;
}

inline Level Chapel()
{
    Level l{"chapel", 800, 600};
    l.furniture = {{Kind::window, 330, 40, 140, 220, 0, 2},
                   {Kind::shelf, 60, 330, 250, 0, 0, 2, 2},
                   {Kind::altar, 400, 350, 340, 120, 0, 0, 4},
                   {Kind::pew, 40, 470, 330, 80},
                   {Kind::pew, 430, 470, 330, 80}};
    auto& s = l.spots;
    Row(s, 80, 290, 330, 42, "smlssm", 0.8);
    Row(s, 424, 716, 350, 42, "msmlsssm", 0.85);
    Row(s, 60, 360, 470, 50, "mlsmsls", 0.9);
    Row(s, 450, 750, 470, 50, "slmssml", 0.9);
    Row(s, 100, 700, 570, 75, "mlsmslsm", 1.0);
    Put(s, 80, 330, "rose");
    Put(s, 570, 350, "flower_vase");
    Put(s, 450, 470, "tulip");
    Put(s, 400, 570, "daisy");
    Turn(s, 164, 330, 0.4);
    Turn(s, 250, 570, -0.5);
    l.foreground = {Rail(56, 314, 330, 0x4a3020), Jar(740, 350), Fern(790, 600), Plant(18, 600)};
    FloorClutter(l.foreground, 138, 660, 600, 150, 2);
    l.foreground.push_back(Rail(396, 744, 350, 0xe8e0d0));
    l.foreground.push_back(Rail(36, 374, 470, 0x5a3a22));
    l.foreground.push_back(Rail(426, 764, 470, 0x5a3a22));
    return l;
}

inline const std::vector<Level>& levels()
{
    static const std::vector<Level> list = {Study(), Kitchen(), Garden(), Attic(), Twins(), Cellar(), Hall(), Chapel()};
    return list;
}

} // namespace gamelayout
