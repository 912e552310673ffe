/*
 * Keeps a 624-word MT19937 state. Seed fills it from one word and marks every word as used, and
 * Next twists the whole state once per 624 outputs and tempers one word per call. gRandom is the
 * shared instance that SeedRandom reseeds.
 */
#include "framework/app/mersenne_twister.h"

namespace Wren {

MersenneTwister gRandom;

void MersenneTwister::Seed(std::uint32_t seed)
{
    if (seed == 0)
        seed = kDefaultSeed;
    mState[0] = seed;
    for (std::uint32_t i = 1; i < kStateSize; ++i) {
        const std::uint32_t prev = mState[i - 1];
        mState[i] = 1812433253u * (prev ^ (prev >> 30)) + i;
    }
    // An index of kStateSize makes the first Next twist before it reads a word.
    mIndex = kStateSize;
}

void MersenneTwister::Twist()
{
    constexpr int kShift = 397;
    constexpr std::uint32_t kMatrixA = 0x9908B0DFu;
    constexpr std::uint32_t kUpper = 0x80000000u;
    constexpr std::uint32_t kLower = 0x7FFFFFFFu;
    for (int i = 0; i < kStateSize; ++i) {
        const std::uint32_t y = (mState[i] & kUpper) | (mState[(i + 1) % kStateSize] & kLower);
        // The update is in place, so near the end the wrapped indices read words already twisted
        // in this pass.
        mState[i] = mState[(i + kShift) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    }
    mIndex = 0;
}

std::uint32_t MersenneTwister::Next()
{
    if (mIndex >= kStateSize)
        Twist();
    // The index is advanced here; after 624 calls the next call twists again.
    std::uint32_t y = mState[static_cast<std::size_t>(mIndex++)];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

void SeedRandom(std::uint32_t seed) { gRandom.Seed(seed); }

} // namespace Wren
