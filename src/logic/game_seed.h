// Where each new game's random numbers start.
//
// Contract:
// - Until seed_games is called, a game's seed comes from the performance counter, so every game
//   draws differently.
// - After seed_games(s), the seeds come from a generator of the logic's form started at s: the
//   n-th game made after the call gets the same seed in every run seeded with s. The application
//   seeds it from its start-up seed (the recorded one when a demo is played back), so a replay
//   repeats every level's random choices.
// - Main thread only.
#pragma once

#include <cstdint>

namespace ravel::gloam::logic {

void seed_games(std::uint32_t seed);
// Back to the performance counter.
void unseed_games();
// The seed for the next game made.
std::uint32_t next_game_seed();

} // namespace ravel::gloam::logic
