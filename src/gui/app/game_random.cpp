#include "gui/app/game_random.h"

namespace ravel::gloam {

logic::Random& game_random()
{
    static logic::Random generator;
    return generator;
}

void seed_game_random(std::uint32_t seed) { game_random().seed(seed); }

std::int32_t random_draw() { return game_random().next(); }

float random_float(float a, float b)
{
    const float r = static_cast<float>(random_draw());
    if (a == b)
        return a; // also for infinities, where r * 0 would be NaN
    return a + r * (b - a) / static_cast<float>(logic::Random::kMax);
}

namespace gui {

ravel::math::Vector2f screen_border_points(float width, float height)
{
    using V = ravel::math::Vector2f;
    const float hw = width / 2, hh = height / 2;
    const V corners[4] = {V(-hw, -hh), V(800 + hw, -hh), V(800 + hw, 600 + hh), V(-hw, 600 + hh)};
    const int i = random_draw() % 3;
    const V from = corners[i];
    const V edge = corners[i + 1] - from;
    const float length = edge.length();
    const float t = static_cast<float>(random_draw()) / static_cast<float>(logic::Random::kMax);
    // The unit vector times the length is the edge itself; kept in that form for the same rounding.
    const V unit = length > 0 ? edge / length : V();
    return from + unit * (t * length);
}

} // namespace gui

} // namespace ravel::gloam
