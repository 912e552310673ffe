#include "logic/game_seed.h"

#include <optional>

#include "logic/random.h"
#include "platform/clock.h"

namespace ravel::gloam::logic {

namespace {

std::optional<Random>& seeds()
{
    static std::optional<Random> generator;
    return generator;
}

} // namespace

void seed_games(std::uint32_t seed) { seeds().emplace(seed); }

void unseed_games() { seeds().reset(); }

std::uint32_t next_game_seed()
{
    std::optional<Random>& generator = seeds();
    if (!generator)
        return static_cast<std::uint32_t>(platform::clock::performance_counter() & 0xFFFFFFFFu);
    // Two 15-bit draws and two more bits: a seed over the whole 32-bit range.
    const auto high = static_cast<std::uint32_t>(generator->next());
    const auto low = static_cast<std::uint32_t>(generator->next());
    const auto top = static_cast<std::uint32_t>(generator->next()) & 3u;
    return (top << 30) | (high << 15) | low;
}

} // namespace ravel::gloam::logic
