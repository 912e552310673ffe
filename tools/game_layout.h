#pragma once
// What the game data tools share about the catalogue and the scenes: every catalogue object with
// its picture size, the point it stands on (its junction point, bottom centre) and its keys; and
// every level's surfaces, the shelves, tables and floors the scene pictures draw and on which the
// marking tool lays the places. gamegen draws from this table and writes the catalogue; levelmark
// writes the markings from it, so that the places stand where the pictures show a surface.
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

struct Level {
    const char* name;  // file name under the levels folder, without extension
    int width, height; // size of the scene picture (plane 0)
    std::vector<Surface> surfaces;
    int copies = 1; // 2 for the differences level: the places are in both pictures
    std::vector<Fixed> fixed = {};
};

inline const std::vector<Level>& levels()
{
    static const std::vector<Level> list = {
        {"study", 800, 600, {{90, 330, 200}, {90, 330, 318}, {90, 330, 436}, {470, 740, 420}, {80, 740, 560, 0, 110}}},
        {"kitchen", 800, 600, {{70, 330, 178}, {70, 330, 300}, {450, 760, 392}, {460, 740, 560, 0, 140}}},
        {"garden", 1600, 600, {{90, 700, 548, 0, 100}, {820, 1180, 430}, {1280, 1540, 548, 0, 90}, {300, 540, 360}}},
        {"attic", 800, 600, {{80, 360, 250}, {80, 360, 392}, {470, 740, 330}, {60, 760, 560, 0, 100}}},
        {"twins", 400, 600, {{60, 340, 220, 0, 140}, {60, 340, 380, 0, 140}, {60, 340, 540, 0, 140}}, 2},
        {"cellar",
         800,
         600,
         {{90, 330, 250}, {90, 330, 400}, {480, 740, 380}, {80, 520, 560, 0, 110}},
         1,
         {{7, "match"}}},
        {"hall",
         800,
         600,
         {{80, 330, 240}, {80, 330, 380}, {460, 700, 300}, {80, 420, 565, 0, 110}},
         1,
         {{4, "brass_key"}}},
        {"chapel", 800, 600, {{100, 340, 330}, {470, 720, 330}, {80, 740, 555, 0, 100}}},
    };
    return list;
}

} // namespace gamelayout
