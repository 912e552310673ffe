// The game layer's random numbers: one 15-bit generator for every random choice of the
// application and its screens (random_float, screen_border_points, the menu effects).
//
// It has the form of the logic's generator, so its draws are the same on every platform, and
// the application seeds it from the framework's start-up seed (WrenAppBase::mRandomSeed, the
// recorded one when a demo is played back), so a replayed demo repeats every draw.
#pragma once

#include <cstdint>

#include "base/math.h"
#include "logic/random.h"

namespace ravel::gloam {

// The generator (seed 1 until seed_game_random is called).
logic::Random& game_random();
void seed_game_random(std::uint32_t seed);
// The next draw, 0 to 32767.
std::int32_t random_draw();

// a + r * (b - a) / 32767 with r the next draw; always a when b == a.
float random_float(float a, float b);

namespace gui {

// A point on the top, right or bottom edge of the 800x600 screen pushed out by half the sprite
// size (never the left edge): the fairy enters and leaves through such points. Two draws.
ravel::math::Vector2f screen_border_points(float width, float height);

} // namespace gui

} // namespace ravel::gloam
