// The framework's Mersenne-twister random generator (MT19937).
#pragma once

#include <array>
#include <cstdint>

namespace Wren {

class MersenneTwister {
public:
    static constexpr int kStateSize = 624;
    static constexpr std::uint32_t kDefaultSeed = 4357;

    // Seeded with 4357.
    MersenneTwister() { Seed(kDefaultSeed); }
    explicit MersenneTwister(std::uint32_t seed) { Seed(seed); }

    // The 2002 MT19937 initialisation; seed 0 is replaced by 4357.
    void Seed(std::uint32_t seed);

    // The next 32-bit output of the standard MT19937 sequence.
    std::uint32_t Next();

    std::uint32_t GetStateWord(int i) const { return mState[static_cast<std::size_t>(i)]; }
    std::int32_t GetIndex() const { return mIndex; }

private:
    void Twist();

    std::array<std::uint32_t, kStateSize> mState{};
    std::int32_t mIndex = kStateSize;
};

// The framework's process-wide generator, seeded with 4357 by static
// initialisation; start-up and demo playback seed it again.
extern MersenneTwister gRandom;

// Seeds gRandom.
void SeedRandom(std::uint32_t seed);

} // namespace Wren
