#pragma once
// The game logic's random numbers: one linear congruential generator with 15-bit draws, the same
// on every platform, so that a level chooses the same objects for the same seed everywhere.
#include <cstdint>

namespace ravel::gloam::logic {

class Random {
public:
    static constexpr std::int32_t kMax = 0x7FFF;

    explicit Random(std::uint32_t seed = 1) : state_(seed) {}

    void seed(std::uint32_t seed) { state_ = seed; }
    std::uint32_t state() const { return state_; }

    // The next draw, 0 to 32767.
    std::int32_t next()
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<std::int32_t>((state_ >> 16) & 0x7FFF);
    }

    // A random index below n (a draw modulo n); 0 when n is not positive.
    std::int32_t index(std::int32_t n) { return n > 0 ? next() % n : 0; }

private:
    std::uint32_t state_;
};

} // namespace ravel::gloam::logic
