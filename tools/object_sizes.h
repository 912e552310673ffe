#pragma once
// The catalogue's things in real-world terms: for every object its real size (the longest side of
// the thing as it is drawn, in centimetres), its family (the kind of room it belongs in) and the
// proportions of its drawing. A scene sees its things at a scale, pixels per centimetre at the
// depth they stand at. At the nearest depth a thing's size in pixels is its real size at
// kNearScale kept legible (its longest side within [kMinSide, kMaxSide], the ends compressed
// smoothly so that the order of sizes holds: a ring stays smaller than a key, a key than a book);
// further back every thing is reduced by the same factor, the depth's scale over kNearScale, so
// that the things of one depth keep their proportions to each other, down to kMinSide. The
// pictures are drawn at the nearest depth, so that a place further back only ever shows its
// object reduced.
//
// gamegen draws the pictures at picture_size() and writes the family and size class as
// presentation keys; the scenes size their places with object_size_px() at their depth, and may
// key a place with a family or size class so that it only takes things that fit there.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace objectsizes {

// Pixels per centimetre at a scene's depths: the front of the floor, the tables and low shelves,
// the high shelves and the back wall. The pictures are drawn at kNearScale.
constexpr double kNearScale = 3.0;
constexpr double kMidScale = 2.4;
constexpr double kFarScale = 1.9;

// The longest side of a thing at the nearest depth stays within [kMinSide, kMaxSide]: below kKnee
// the real size is halved towards kMinSide, above kFull it eases towards kMaxSide; in between it
// is exact.
constexpr double kMinSide = 24, kKnee = 48, kFull = 72, kMaxSide = 92;

inline double legible(double px)
{
    if (px < kKnee)
        return kMinSide + std::max(0.0, px) * (kKnee - kMinSide) / kKnee;
    if (px <= kFull)
        return px;
    const double room = kMaxSide - kFull;
    return kFull + room * (1 - std::exp(-(px - kFull) / room));
}

// The rooms' families; every object belongs to one (the carried items to none).
inline const std::vector<std::string>& families()
{
    static const std::vector<std::string> list = {"kitchen", "study", "garden",  "cellar", "sea",
                                                  "toys",    "tools", "clothes", "music",  "writing"};
    return list;
}

struct Entry {
    const char* name;       // catalogue name; the picture is "<name>.png"
    const char* family;     // one of families(), or "" for a carried item
    double cm;              // real size: the longest side as drawn, in centimetres
    int design_w, design_h; // the drawing's own canvas, which gives its proportions
    const char* keys;       // further presentation keys, separated by blanks; "hangs" for the
                            // things that can hang on a hook or a nail on a wall
    bool item = false;      // carried by the player, never chosen at random
};

// The objects a level may show at random (all randomable), then the carried items.
inline const std::vector<Entry>& table()
{
    static const std::vector<Entry> list = {
        {"key", "cellar", 7, 72, 34, "metal small hangs"},
        {"cup", "kitchen", 11, 64, 50, ""},
        {"candle", "study", 22, 36, 84, "light"},
        {"feather", "writing", 25, 44, 80, "nature small"},
        {"clock", "study", 15, 62, 72, "metal"},
        {"shell", "sea", 10, 64, 54, "nature"},
        {"apple", "kitchen", 8, 52, 56, "nature fruit"},
        {"pear", "kitchen", 11, 48, 64, "nature fruit"},
        {"book", "study", 24, 72, 44, "paper"},
        {"bottle", "cellar", 30, 32, 82, "glass"},
        {"ring", "clothes", 2.5, 42, 38, "metal small"},
        {"coin", "cellar", 3, 42, 42, "metal small"},
        {"spoon", "kitchen", 18, 74, 26, "metal"},
        {"bell", "music", 14, 54, 66, "metal hangs"},
        {"umbrella", "clothes", 95, 70, 74, "cloth hangs"},
        {"hat", "clothes", 32, 70, 58, "cloth hangs"},
        {"teapot", "kitchen", 25, 76, 62, ""},
        {"glasses", "study", 14, 72, 30, "metal small"},
        {"horseshoe", "tools", 13, 56, 58, "metal hangs"},
        {"anchor", "sea", 60, 58, 70, "metal"},
        {"mushroom", "garden", 8, 54, 58, "nature"},
        {"leaf", "garden", 10, 58, 58, "nature"},
        {"starfish", "sea", 16, 62, 60, "nature"},
        {"scroll", "writing", 30, 74, 40, "paper"},
        {"egg", "kitchen", 6, 44, 56, "nature"},
        {"cheese", "kitchen", 12, 72, 52, ""},
        {"jug", "kitchen", 22, 60, 68, ""},
        {"rolling_pin", "kitchen", 40, 80, 22, "wood"},
        {"globe", "study", 35, 56, 72, ""},
        {"magnifier", "study", 20, 64, 64, "glass"},
        {"hourglass", "study", 18, 44, 68, "glass"},
        {"pipe", "study", 16, 72, 40, "wood"},
        {"watering_can", "garden", 45, 80, 60, "metal"},
        {"trowel", "garden", 28, 80, 30, "metal hangs"},
        {"flower_pot", "garden", 20, 52, 64, "nature"},
        {"acorn", "garden", 3, 40, 52, "nature small"},
        {"snail", "garden", 5, 64, 44, "nature small"},
        {"butterfly", "garden", 8, 64, 50, "nature"},
        {"barrel", "cellar", 45, 56, 68, "wood"},
        {"lantern", "cellar", 30, 44, 76, "light metal hangs"},
        {"padlock", "cellar", 7, 44, 56, "metal small"},
        {"jam_jar", "cellar", 12, 44, 56, "glass"},
        {"rope", "cellar", 30, 68, 52, "hangs"},
        {"fish", "sea", 25, 76, 40, "nature"},
        {"crab", "sea", 15, 72, 52, "nature"},
        {"compass", "sea", 8, 56, 56, "metal small"},
        {"spyglass", "sea", 40, 84, 28, "metal"},
        {"lifebuoy", "sea", 60, 64, 64, "hangs"},
        {"ball", "toys", 20, 56, 56, ""},
        {"teddy", "toys", 30, 56, 68, "cloth"},
        {"top", "toys", 8, 48, 60, "wood"},
        {"die", "toys", 2.5, 44, 44, "small"},
        {"yoyo", "toys", 6, 48, 60, ""},
        {"kite", "toys", 70, 56, 80, "cloth hangs"},
        {"block", "toys", 5, 48, 50, "wood"},
        {"boat", "toys", 30, 72, 64, "wood"},
        {"hammer", "tools", 30, 80, 40, "metal hangs"},
        {"saw", "tools", 60, 88, 36, "metal hangs"},
        {"wrench", "tools", 22, 80, 30, "metal hangs"},
        {"screwdriver", "tools", 20, 80, 22, "metal"},
        {"pliers", "tools", 18, 48, 80, "metal hangs"},
        {"brush", "tools", 20, 80, 24, ""},
        {"oil_can", "tools", 20, 60, 64, "metal"},
        {"glove", "clothes", 25, 52, 68, "cloth hangs"},
        {"boot", "clothes", 30, 60, 68, ""},
        {"sock", "clothes", 28, 48, 68, "cloth hangs"},
        {"button", "clothes", 2.5, 40, 40, "small"},
        {"bow_tie", "clothes", 12, 64, 36, "cloth"},
        {"violin", "music", 60, 40, 92, "wood hangs"},
        {"trumpet", "music", 50, 88, 44, "metal"},
        {"drum", "music", 35, 64, 60, ""},
        {"flute", "music", 60, 80, 40, "metal"},
        {"tambourine", "music", 25, 64, 48, "hangs"},
        {"maraca", "music", 25, 40, 80, ""},
        {"triangle", "music", 18, 60, 64, "metal hangs"},
        {"pencil", "writing", 18, 84, 20, "wood"},
        {"inkwell", "writing", 7, 52, 52, "glass"},
        {"envelope", "writing", 22, 72, 48, "paper"},
        {"stamp", "writing", 3, 44, 52, "paper small"},
        {"ruler", "writing", 30, 88, 22, "wood"},
        {"seal", "writing", 9, 40, 64, ""},
        {"match", "", 5, 60, 22, "fire", true},
        {"brass_key", "", 8, 72, 34, "", true},
        {"wax_candle", "", 20, 24, 64, "", true},
        {"rose", "", 35, 72, 26, "", true},
        {"tulip", "", 35, 72, 26, "", true},
        {"daisy", "", 35, 72, 26, "", true},
    };
    return list;
}

inline const Entry* find(const std::string& name)
{
    for (const Entry& e : table())
        if (name == e.name)
            return &e;
    return nullptr;
}

struct SizePx {
    int w = 0, h = 0;
};

// The object's size in pixels where a scene sees it at `px_per_cm`; (0, 0) for an unknown name.
inline SizePx object_size_px(const Entry& e, double px_per_cm = kNearScale)
{
    const double longest = std::max(e.design_w, e.design_h);
    const double side = std::max(kMinSide, legible(e.cm * kNearScale) * px_per_cm / kNearScale);
    const double f = side / longest;
    return {std::max(1, static_cast<int>(std::lround(e.design_w * f))),
            std::max(1, static_cast<int>(std::lround(e.design_h * f)))};
}

inline SizePx object_size_px(const std::string& name, double px_per_cm = kNearScale)
{
    const Entry* e = find(name);
    return e ? object_size_px(*e, px_per_cm) : SizePx{};
}

// The size of the object's picture: its size at the nearest depth.
inline SizePx picture_size(const Entry& e) { return object_size_px(e, kNearScale); }

// The size class of a real size, a presentation key: "size_xs" (a coin, a ring), "size_s" (a key,
// an apple), "size_m" (a cup, a book) or "size_l" (a hat, an umbrella).
inline const char* size_class(double cm)
{
    return cm < 5 ? "size_xs" : cm < 12 ? "size_s" : cm < 30 ? "size_m" : "size_l";
}

// The catalogue's fitted shadows: a soft ellipse for each size class, round for the things that
// stand and long for the things that lie (twice as wide as high or more), about as wide as the
// things of the class are at the nearest depth. A place that takes things of one size class
// shows its shadow; a place further back scales it by its depth over kNearScale.
struct ShadowShape {
    std::string name; // the picture under "shadows/"
    int w, h;
};

inline const std::vector<ShadowShape>& shadow_shapes()
{
    static const std::vector<ShadowShape> list = {
        {"round_xs.png", 30, 10}, {"round_s.png", 44, 13}, {"round_m.png", 64, 18}, {"round_l.png", 86, 24},
        {"long_xs.png", 36, 8},   {"long_s.png", 54, 11},  {"long_m.png", 78, 14},  {"long_l.png", 100, 18},
    };
    return list;
}

// The fitted shadow of a thing: "round_m.png", "long_s.png", ...
inline std::string shadow_name(const Entry& e)
{
    const std::string size = size_class(e.cm);
    return std::string(e.design_w >= 2 * e.design_h ? "long" : "round") + size.substr(4) + ".png";
}

// The objects a level may choose of the family, in table order.
inline std::vector<const Entry*> of_family(const std::string& family)
{
    std::vector<const Entry*> out;
    for (const Entry& e : table())
        if (!e.item && family == e.family)
            out.push_back(&e);
    return out;
}

// Every presentation key of the object: its own keys, its family and its size class.
inline std::string all_keys(const Entry& e)
{
    std::string keys = e.keys;
    for (const char* k : {e.family, e.item ? "" : size_class(e.cm)})
        if (*k)
            keys += (keys.empty() ? "" : " ") + std::string(k);
    return keys;
}

} // namespace objectsizes
