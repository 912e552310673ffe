#pragma once
// Shared pieces of the mini-games' settings readers: the integer point form of "mini_games.xml"
// and the one error for settings a game cannot be built from.
//
// Points are two numbers separated by ";" (see wren/vector_text.h); each is truncated toward
// zero, and a value beyond the int range is held at its end (a NaN gives 0) instead of being
// converted with undefined behaviour.
//
// Settings that would divide by zero, index an empty list or point outside the board are bad
// data: the readers and the games' create raise ravel::Exception with
//   "Bad mini-game data: <game> <id>: <what>"
// before anything is built from them.
#include <functional>
#include <string>

#include <boost/shared_ptr.hpp>

#include "base/math.h"

namespace Wren {
class MemoryImage;
}

namespace ravel::wren {

class XmlAttributesFile;

// The float truncated toward zero, held inside the int range; NaN gives 0.
int truncate_to_int(float value);

// The key's text parsed as a point and truncated to ints; (0, 0) when the key is missing.
math::Point2i read_int_point(const XmlAttributesFile& file, const std::string& key);

[[noreturn]] void report_bad_mini_game_data(const std::string& game, const std::string& id, const std::string& what);

// A picture of a mini-game by path through the installed loader; by default the main skin's
// picture by path, not cached by the skin (each game keeps its own), none when it does not load or
// there is no skin.
boost::shared_ptr<Wren::MemoryImage> load_mini_game_image(const std::string& path);

// Replaces the loader (benchmarks and fuzz targets make their pictures); an empty one restores the
// skin's.
using MiniGameImageLoader = std::function<boost::shared_ptr<Wren::MemoryImage>(const std::string& path)>;
void set_mini_game_image_loader(MiniGameImageLoader loader);

} // namespace ravel::wren
