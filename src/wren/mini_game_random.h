#pragma once
// The mini-games' random numbers: one process-wide generator of 15-bit draws (0 to 32767), the
// same linear congruential form as the game logic's, shared by the pipe, puzzle, Tumble and gears
// libraries. Tests seed it to replay a board.
//
//   ravel::wren::mini_game_random().seed(7);
//   int situation = ravel::wren::mini_game_random().index(4);
//
// Main thread only (the mini-games run on it).
#include <cstdint>

namespace ravel::wren {

class MiniGameRandom {
public:
    static constexpr std::int32_t kMax = 0x7FFF;

    void seed(std::uint32_t value) { state_ = value; }

    // The next draw, 0 to kMax.
    std::int32_t next()
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<std::int32_t>((state_ >> 16) & kMax);
    }

    // A choice among n: a draw modulo n; 0 when n is not positive (never a division by zero).
    std::int32_t index(std::int32_t n) { return n > 0 ? next() % n : 0; }

    // A uniform value in [a, b] with both ends reachable: a + r * (b - a) / kMax.
    float uniform(float a, float b) { return a + static_cast<float>(next()) * (b - a) / static_cast<float>(kMax); }

private:
    std::uint32_t state_ = 1;
};

// The one generator of every mini-game.
inline MiniGameRandom& mini_game_random()
{
    static MiniGameRandom generator;
    return generator;
}

} // namespace ravel::wren
