#pragma once
// The catalogue's things in real-world terms: for every object its real size (the longest side of
// the thing as it is drawn, in centimetres), its family (the kind of room it belongs in) and the
// proportions of its drawing. A scene sees its things at a scale, pixels per centimetre at the
// depth they stand at; an object's size in pixels is its real size at that scale, kept legible
// (no thing smaller than kMinSide or larger than kMaxSide on its longest side, the ends
// compressed smoothly so that the order of sizes holds: a ring stays smaller than a key, a key
// than a book). The pictures are drawn at the nearest depth's scale, so that a place further back
// only ever shows its object reduced.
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

// The longest side of a shown thing stays within [kMinSide, kMaxSide]: below kKnee the real size
// is halved towards kMinSide, above kFull it eases towards kMaxSide; in between it is exact.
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
    static const std::vector<std::string> list = {"kitchen", "study",   "garden", "cellar", "sea",
                                                  "toys",    "tools",   "clothes", "music", "writing"};
    return list;
}

struct Entry {
    const char* name;       // catalogue name; the picture is "<name>.png"
    const char* family;     // one of families(), or "" for a carried item
    double cm;              // real size: the longest side as drawn, in centimetres
    int design_w, design_h; // the drawing's own canvas, which gives its proportions
    const char* keys;       // further presentation keys, separated by blanks
    bool item = false;      // carried by the player, never chosen at random
};

// The objects a level may show at random (all randomable), then the carried items.
inline const std::vector<Entry>& table()
{
    static const std::vector<Entry> list = {
        {"key", "cellar", 7, 72, 34, "metal small"},
        {"cup", "kitchen", 11, 64, 50, ""},
        {"candle", "study", 22, 36, 84, "light"},
        {"feather", "writing", 25, 44, 80, "nature small"},
        {"clock", "study", 15, 62, 72, "metal"},
        {"shell", "sea", 10, 64, 54, "nature"},
        {"apple", "kitchen", 8, 52, 56, "nature fruit"},
        {"pear", "kitchen", 11, 48, 64, "nature fruit"},
        {"book", "study", 24, 72, 44, "paper"},
        {"bottle", "cellar", 30, 32, 82, "kitchen glass"},
        {"ring", "clothes", 2.5, 42, 38, "metal small"},
        {"coin", "cellar", 3, 42, 42, "metal small"},
        {"spoon", "kitchen", 18, 74, 26, "metal"},
        {"bell", "music", 14, 54, 66, "metal"},
        {"umbrella", "clothes", 95, 70, 74, "cloth"},
        {"hat", "clothes", 32, 70, 58, "cloth"},
        {"teapot", "kitchen", 25, 76, 62, ""},
        {"glasses", "study", 14, 72, 30, "metal small"},
        {"horseshoe", "tools", 13, 56, 58, "metal"},
        {"anchor", "sea", 60, 58, 70, "metal"},
        {"mushroom", "garden", 8, 54, 58, "nature"},
        {"leaf", "garden", 10, 58, 58, "nature"},
        {"starfish", "sea", 16, 62, 60, "nature"},
        {"scroll", "writing", 30, 74, 40, "paper"},
        {"egg", "kitchen", 6, 44, 56, "nature"},
        {"cheese", "kitchen", 12, 72, 52, ""},
        {"jug", "kitchen", 22, 60, 68, ""},
        {"rolling_pin", "kitchen", 40, 80, 22, "wood"},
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
    const double f = legible(e.cm * px_per_cm) / longest;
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
