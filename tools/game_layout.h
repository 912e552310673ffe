#pragma once
// What the game data tools share about the catalogue and the scenes: every catalogue object with
// its picture size, the point it stands on (its junction point, bottom centre) and its keys; and
// every level's surfaces, the shelves, tables and floors the scene pictures draw and on which the
// marking tool lays the places. gamegen draws from this table and writes the catalogue; levelmark
// writes the markings from it, so that the places stand where the pictures show a surface.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace gamelayout {

struct Object {
    const char* name;  // catalogue name; the picture is "<name>.png"
    int w, h;          // picture size
    const char* keys;  // presentation keys, separated by blanks
    bool item = false; // carried by the player, never chosen at random
};

// The objects a level may show at random (all randomable), then the items.
inline const std::vector<Object>& objects()
{
    static const std::vector<Object> list = {
        {"key", 72, 34, "metal small"},     {"cup", 64, 50, "kitchen"},
        {"candle", 36, 84, "light"},        {"feather", 44, 80, "nature small"},
        {"clock", 62, 72, "metal"},         {"shell", 64, 54, "nature sea"},
        {"apple", 52, 56, "nature fruit"},  {"pear", 48, 64, "nature fruit"},
        {"book", 72, 44, "paper"},          {"bottle", 32, 82, "kitchen glass"},
        {"ring", 42, 38, "metal small"},    {"coin", 42, 42, "metal small"},
        {"spoon", 74, 26, "kitchen metal"}, {"bell", 54, 66, "metal"},
        {"umbrella", 70, 74, "cloth"},      {"hat", 70, 58, "cloth"},
        {"teapot", 76, 62, "kitchen"},      {"glasses", 72, 30, "metal small"},
        {"horseshoe", 56, 58, "metal"},     {"anchor", 58, 70, "metal sea"},
        {"mushroom", 54, 58, "nature"},     {"leaf", 58, 58, "nature"},
        {"starfish", 62, 60, "nature sea"}, {"scroll", 74, 40, "paper"},
        {"match", 60, 22, "fire", true},    {"brass_key", 72, 34, "", true},
        {"wax_candle", 24, 64, "", true},   {"rose", 72, 26, "", true},
        {"tulip", 72, 26, "", true},        {"daisy", 72, 26, "", true},
    };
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
    char id;         // 'x', 's', 'm', 'l'
    const char* key; // the presentation key of the class's objects
    int limit;       // the longest picture side of the class when the keys do not name it
};

inline const std::vector<SizeClass>& size_classes()
{
    static const std::vector<SizeClass> list = {
        {'x', "size_xs", 32}, {'s', "size_s", 48}, {'m', "size_m", 72}, {'l', "size_l", 1 << 20}};
    return list;
}

// The size class of an object: the one its keys name, else the one of its picture's longest side.
inline const SizeClass& size_class_of(const Object& o)
{
    const std::string keys = " " + std::string(o.keys) + " ";
    for (const SizeClass& c : size_classes())
        if (keys.find(" " + std::string(c.key) + " ") != std::string::npos)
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
    std::string key; // the class key to add to the object's keys, empty when they hold it already
};

inline Canvas canvas_of(const Object& o)
{
    if (o.item)
        return {o.w, o.h, 0, 0, ""};
    const SizeClass& c = size_class_of(o);
    const int side = canvas_side(c.id);
    const bool named = (" " + std::string(o.keys) + " ").find(" " + std::string(c.key) + " ") != std::string::npos;
    return {side, side, (side - o.w) / 2, side - o.h, named ? "" : c.key};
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
enum class Style { plain, wood, leaves, cloth, wicker, books, stone, glass };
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

// Books lying flat in a pile, each a little askew.
inline Foreground BookPile(int x, int y, int n)
{
    static const std::uint32_t colours[] = {0x7a2a2a, 0x2a4a6a, 0x5a6a2a, 0x6a4a2a, 0x3a2a5a};
    Foreground pile{x, y, {}, Style::books};
    for (int i = 0; i < n; ++i) {
        const double w = 30 + (i * 7) % 13, off = ((i * 5) % 9) - 4;
        pile.shapes.push_back({false, x - w + off, y - (i + 1) * 11.0, x + w + off, y - i * 11.0, colours[i % 5]});
    }
    return pile;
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

// The front rail of a shelf or a dresser, in front of the foot of what stands on it.
inline Foreground Rail(int x0, int x1, int y, std::uint32_t colour)
{
    Foreground rail = Board(x0, x1, y - 9, y + 3, colour);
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
    return Piece(x, y, {{false, -w / 2.0, static_cast<double>(-h), w / 2.0, 0, 0x8a6a40}}, Style::wood);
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

inline Level Study()
{
    Level l{"study", 800, 600};
    l.furniture = {{Kind::window, 330, 70, 170, 166},
                   {Kind::painting, 580, 70, 160, 116},
                   {Kind::rug, 420, 545, 600, 84},
                   {Kind::bookcase, 20, 40, 270, 432, 3, 0, 9},
                   {Kind::hooks, 330, 296, 180, 10, 4, 0, 2},
                   {Kind::desk, 530, 360, 250, 110, 3, 0, 4}};
    auto& s = l.spots;
    for (int y : {172, 272, 372})
        Row(s, 48 + (y % 3) * 6, 262, y, 46, y == 272 ? "mxsls" : "sxlms", 0.85);
    Row(s, 352, 478, 240, 42, "sms", 0.8);
    Row(s, 350, 500, 366, 50, "mlm", 0.85);
    Row(s, 556, 636, 360, 40, "msm", 0.92);
    Row(s, 686, 766, 360, 40, "lsm", 0.92);
    Row(s, 664, 750, 420, 43, "s", 0.9);
    Row(s, 70, 760, 505, 72, "mlsm", 1.0);
    Row(s, 110, 730, 548, 88, "lmsm", 1.05);
    Row(s, 60, 760, 592, 140, "ml", 1.1);
    s.push_back({206, 172, 'm', 0.85, 0, "book"});
    s.push_back({400, 505, 'l', 1.0, 0.35, "umbrella"});
    s.push_back({590, 360, 'm', 0.92, 0, "candle"});
    s.push_back({250, 592, 'm', 1.1, -0.25, "hat"});
    s[3].angle = 0.4;
    s[20].angle = -0.5;
    s[40].angle = 0.6;
    l.foreground = {Books(128, 272),
                    Jar(232, 372),
                    Vase(76, 172),
                    Curtain(306, 56, 252, 36, 0x7a2a34),
                    Curtain(488, 56, 252, 36, 0x7a2a34),
                    Board(636, 786, 402, 428, 0x6a3a1e),
                    Jar(612, 360),
                    Fern(40, 560),
                    BookPile(330, 596, 4),
                    Basket(690, 598, 74, 56)};
    return l;
}

inline Level Kitchen()
{
    Level l{"kitchen", 800, 600};
    l.furniture = {{Kind::window, 300, 76, 180, 150},
                   {Kind::herbs, 300, 0, 200, 40, 5, 0, 5},
                   {Kind::cupboard, 20, 40, 250, 430, 3, 0, 8},
                   {Kind::hooks, 520, 70, 260, 10, 5, 1, 5},
                   {Kind::table, 500, 384, 280, 86},
                   {Kind::rug, 400, 548, 520, 70, 0, 1}};
    auto& s = l.spots;
    Row(s, 44, 246, 170, 44, "smxl", 0.85);
    Row(s, 52, 246, 258, 44, "mxsl", 0.88);
    Row(s, 46, 246, 344, 40, "ssm", 0.92);
    Row(s, 318, 462, 240, 48, "ms", 0.8);
    Row(s, 548, 748, 196, 50, "m", 0.85);
    Row(s, 520, 760, 384, 40, "smsml", 0.95);
    Row(s, 60, 760, 510, 70, "lmsm", 1.0);
    Row(s, 100, 740, 552, 80, "mlsm", 1.05);
    Row(s, 50, 750, 594, 140, "lm", 1.1);
    s.push_back({146, 344, 'm', 0.92, 0, "bottle"});
    s.push_back({640, 384, 'm', 0.95, 0, "spoon"});
    s.push_back({380, 510, 'l', 1.0, 0.3, "umbrella"});
    s[7].angle = -0.4;
    s[24].angle = 0.5;
    s[33].angle = -0.6;
    l.foreground = {Jar(96, 170),
                    Vase(170, 258),
                    Board(30, 262, 334, 352, 0x7a5030),
                    Curtain(282, 64, 242, 32, 0x5a7a4a),
                    Curtain(466, 64, 242, 32, 0x5a7a4a),
                    Vase(700, 384),
                    Jar(560, 384),
                    Sack(240, 560),
                    Basket(520, 598, 80, 60),
                    Sack(760, 600),
                    Pots(60, 598)};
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
    Row(s, 60, 820, 330, 95, "sm", 0.78);
    Row(s, 1230, 1560, 330, 95, "ms", 0.78);
    Row(s, 900, 1180, 380, 40, "smsml", 0.9);
    Row(s, 1320, 1460, 360, 46, "ms", 0.86);
    Row(s, 60, 1560, 505, 100, "mlsm", 1.0);
    Row(s, 110, 1510, 552, 120, "lmsm", 1.05);
    Row(s, 40, 1560, 594, 190, "ml", 1.1);
    s.push_back({400, 552, 'm', 1.05, 0, "mushroom"});
    s.push_back({1000, 505, 'm', 1.0, 0, "leaf"});
    s[5].angle = 0.4;
    s[30].angle = -0.5;
    l.foreground = {Plant(340, 548), Plant(1325, 548), Pots(870, 600),   Flowers(200, 520, 160),
                    Flowers(700, 520, 140), Flowers(1150, 522, 180), Fern(1540, 600), Basket(560, 600, 80, 58),
                    Jar(1040, 380),  Plant(150, 330)};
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
    Row(s, 50, 300, 230, 50, "smls", 0.85);
    Row(s, 56, 300, 370, 48, "mslm", 0.88);
    Row(s, 490, 610, 340, 40, "sm", 0.9);
    Row(s, 650, 770, 300, 40, "ms", 0.88);
    Row(s, 500, 740, 226, 60, "m", 0.85);
    Row(s, 60, 760, 510, 70, "mlsm", 1.0);
    Row(s, 100, 740, 552, 80, "lmsm", 1.05);
    Row(s, 50, 750, 594, 140, "lm", 1.1);
    s.push_back({200, 552, 'm', 1.05, 0, "hat"});
    s.push_back({560, 510, 'm', 1.0, 0.2, "book"});
    s[4].angle = 0.5;
    s[27].angle = -0.4;
    l.foreground = {Books(224, 230),
                    Jar(80, 370),
                    Crate(540, 470, 120, 60),
                    BookPile(700, 470, 3),
                    Sack(40, 600),
                    ChairBack(330, 560),
                    Basket(620, 598, 76, 56),
                    Vase(270, 370)};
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
    Row(s, 60, 340, 220, 56, "msl", 0.88);
    Row(s, 60, 340, 380, 56, "slm", 0.9);
    Row(s, 60, 340, 520, 70, "ml", 1.0);
    Row(s, 90, 310, 580, 110, "sm", 1.05);
    l.foreground = {Vase(200, 220), Books(145, 380), Plant(370, 600), BookPile(40, 600, 3)};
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
                   {Kind::table, 860, 380, 280, 100, 0, 1},
                   {Kind::herbs, 880, 0, 240, 40, 4, 0, 4},
                   {Kind::shelf, 1220, 250, 300, 0, 0, 1, 2},
                   {Kind::shelf, 1220, 400, 300, 0, 0, 1, 2},
                   {Kind::crates, 1530, 340, 70, 140, 2, 0, 2}};
    auto& s = l.spots;
    Row(s, 92, 330, 250, 48, "msl", 0.85);
    s.push_back({138, 400, 's', 0.88, 0, "wax_candle"});
    Row(s, 186, 330, 400, 48, "lms", 0.88);
    Row(s, 490, 730, 380, 48, "smls", 0.92);
    Row(s, 890, 1110, 380, 44, "mslms", 0.92);
    s.push_back({1000, 380, 'm', 0.92, 0, "candlestick"});
    Row(s, 1240, 1500, 250, 52, "smlm", 0.85);
    s.push_back({1290, 400, 'm', 0.88, 0, "brass_key"});
    Row(s, 1340, 1500, 400, 54, "msl", 0.88);
    Row(s, 80, 560, 520, 80, "mlsm", 1.0);
    Row(s, 120, 520, 562, 100, "lmsm", 1.05);
    s.push_back({440, 590, 's', 1.1, 0, "match"});
    Row(s, 880, 1520, 520, 80, "mlsm", 1.0);
    Row(s, 920, 1480, 562, 100, "lmsm", 1.05);
    s[2].angle = 0.4;
    s[40].angle = -0.5;
    l.foreground = {Jar(116, 250), Jar(530, 380), Sack(40, 600), Crate(820, 600, 90, 60), Jar(1160, 380),
                    Sack(1560, 600), Board(1216, 1524, 392, 408, 0x5a4028)};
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
    Row(s, 224, 506, 200, 47, "smlsm", 0.85);
    Row(s, 40, 170, 380, 44, "msl", 0.92);
    Row(s, 680, 760, 236, 80, "l", 0.85);
    Row(s, 60, 480, 520, 70, "mlsm", 1.0);
    Row(s, 90, 450, 562, 90, "lmsm", 1.05);
    s.push_back({130, 380, 'm', 0.92, 0, "jewel_box"});
    Row(s, 680, 760, 520, 80, "ms", 1.0);
    Row(s, 40, 760, 596, 240, "m", 1.1);
    s[1].angle = 0.4;
    s[16].angle = -0.5;
    l.foreground = {Vase(294, 200), Jar(460, 200), Plant(245, 565), Fern(770, 600), BookPile(520, 598, 3),
                    ChairBack(120, 560), Board(240, 490, 420, 470, 0x2a1a10)};
    return l;
}

inline Level Chapel()
{
    Level l{"chapel", 800, 600};
    l.furniture = {{Kind::window, 330, 40, 140, 220, 0, 2},
                   {Kind::shelf, 80, 330, 280, 0, 0, 2, 2},
                   {Kind::altar, 400, 350, 340, 120, 0, 0, 4},
                   {Kind::pew, 40, 470, 330, 80},
                   {Kind::pew, 430, 470, 330, 80}};
    auto& s = l.spots;
    s.push_back({112, 330, 's', 0.85, 0, "rose"});
    Row(s, 160, 340, 330, 45, "msl", 0.85);
    Row(s, 430, 520, 350, 45, "ms", 0.9);
    s.push_back({570, 350, 'm', 0.9, 0, "flower_vase"});
    Row(s, 630, 720, 350, 45, "sm", 0.9);
    Row(s, 60, 360, 470, 60, "mlsm", 0.95);
    s.push_back({460, 470, 'm', 0.95, 0, "tulip"});
    Row(s, 500, 740, 470, 60, "slm", 0.95);
    Row(s, 80, 740, 560, 66, "mlsm", 1.05);
    s.push_back({400, 596, 'm', 1.1, 0, "daisy"});
    s[3].angle = 0.4;
    s[20].angle = -0.5;
    l.foreground = {Vase(148, 330), Plant(430, 555), Board(40, 370, 480, 540, 0x4a3020),
                    Board(430, 760, 480, 540, 0x4a3020), Jar(680, 350), Fern(770, 600)};
    return l;
}

inline const std::vector<Level>& levels()
{
    static const std::vector<Level> list = {Study(), Kitchen(), Garden(), Attic(), Twins(), Cellar(), Hall(), Chapel()};
    return list;
}

} // namespace gamelayout
