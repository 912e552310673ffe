#pragma once
// What the game data tools share about the catalogue and the scenes: every catalogue object with
// its picture size (from the size table, object_sizes.h), the point it stands on (its junction
// point, bottom centre) and its keys; and
// every level's surfaces, the shelves, tables and floors the scene pictures draw and on which the
// marking tool lays the places. gamegen draws from this table and writes the catalogue; levelmark
// writes the markings from it, so that the places stand where the pictures show a surface.
#include <cstdint>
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

// A horizontal surface of a scene: places stand on it every `step` pixels from x0 to x1 (the
// object's bottom centre at y), on the given plane.
struct Surface {
    int x0, x1, y;
    int plane = 0;
    int step = 96;
};

// A place (numbered in surface order) that holds a given object, as the designer put it there.
struct Fixed {
    int place;
    const char* name;
};

// A piece of scenery that stands in front of the places (a plant, books, a jar, a vase): gamegen
// draws it into the scene picture, and levelmark cuts it out of that picture as a mask
// ("mask_<level>_<n>"), which the level shows as an object above the places, so that the
// objects next to it are partly hidden behind it. It is the union of its shapes, each a box or
// the ellipse inside the box, in scene pixels; it stands between two places, narrow enough to
// leave the middle of the objects beside it in view.
struct Shape {
    bool ellipse;
    double x0, y0, x1, y1;
    std::uint32_t colour; // 0xRRGGBB
};
struct Foreground {
    int x, y; // the bottom centre, on a surface
    std::vector<Shape> shapes;
};

// The piece of the given shapes (relative to its bottom centre) standing at (x, y).
inline Foreground Piece(int x, int y, std::initializer_list<Shape> shapes)
{
    Foreground piece{x, y, {}};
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
                  {false, -18, -34, 18, -27, 0xc8784a}});
}

inline Foreground Books(int x, int y)
{
    return Piece(
        x, y, {{false, -21, -50, -8, 0, 0x8a2a2a}, {false, -8, -44, 6, 0, 0x2a4a7a}, {false, 6, -56, 21, 0, 0x3a6a3a}});
}

inline Foreground Jar(int x, int y)
{
    return Piece(
        x, y,
        {{true, -19, -42, 19, 0, 0x6a7a8a}, {false, -10, -50, 10, -36, 0x5a6a7a}, {true, -13, -56, 13, -46, 0x8a6a4a}});
}

inline Foreground Vase(int x, int y)
{
    return Piece(
        x, y,
        {{true, -20, -46, 20, 0, 0xd8dce8}, {false, -8, -64, 8, -38, 0xc8ccd8}, {true, -13, -70, 13, -60, 0xe0e4f0}});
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

struct Level {
    const char* name;  // file name under the levels folder, without extension
    int width, height; // size of the scene picture (plane 0)
    std::vector<Surface> surfaces;
    int copies = 1; // 2 for the differences level: the places are in both pictures
    std::vector<Fixed> fixed = {};
    std::vector<Foreground> foreground = {};
};

inline const std::vector<Level>& levels()
{
    static const std::vector<Level> list = {
        {"study",
         800,
         600,
         {{90, 330, 200}, {90, 330, 318}, {90, 330, 436}, {470, 740, 420}, {80, 740, 560, 0, 110}},
         1,
         {},
         {Books(138, 318), Plant(465, 560)}},
        {"kitchen",
         800,
         600,
         {{70, 330, 178}, {70, 330, 300}, {450, 760, 392}, {460, 740, 560, 0, 140}},
         1,
         {},
         {Jar(118, 178), Vase(594, 392)}},
        {"garden",
         1600,
         600,
         {{90, 700, 548, 0, 100}, {820, 1180, 430}, {1280, 1540, 548, 0, 90}, {300, 540, 360}},
         1,
         {},
         {Plant(340, 548), Plant(1325, 548)}},
        {"attic",
         800,
         600,
         {{80, 360, 250}, {80, 360, 392}, {470, 740, 330}, {60, 760, 560, 0, 100}},
         1,
         {},
         {Books(224, 250), Jar(518, 330)}},
        {"twins", 400, 600, {{60, 340, 220, 0, 140}, {60, 340, 380, 0, 140}, {60, 340, 540, 0, 140}}, 2},
        {"cellar",
         1600,
         600,
         {{90, 330, 250},
          {90, 330, 400},
          {480, 740, 380},
          {80, 520, 560, 0, 110},
          {880, 1120, 380},
          {1240, 1500, 250},
          {1240, 1500, 400},
          {900, 1500, 560, 0, 110}},
         1,
         {{2, "wax_candle"}, {7, "match"}, {12, "candlestick"}, {15, "brass_key"}},
         {Jar(138, 250), Jar(528, 380)}},
        {"hall",
         800,
         600,
         {{80, 330, 240}, {80, 330, 380}, {460, 700, 300}, {80, 420, 565, 0, 110}},
         1,
         {{4, "jewel_box"}},
         {Vase(508, 300), Plant(245, 565)}},
        {"chapel",
         800,
         600,
         {{100, 340, 330}, {470, 720, 330}, {80, 740, 555, 0, 100}},
         1,
         {{1, "rose"}, {4, "flower_vase"}, {8, "tulip"}, {11, "daisy"}},
         {Vase(148, 330), Plant(430, 555)}},
    };
    return list;
}

} // namespace gamelayout
