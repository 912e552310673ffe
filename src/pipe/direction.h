#pragma once
// The four sides of a pipe cell and the steps between cells (x to the right, y downwards):
// 0 up, 1 right, 2 down, 3 left. Raising a direction by one turns it a quarter clockwise.
#include <string>

#include "base/math.h"

namespace ravel::pipe {

using Direction = int;

enum : Direction { up = 0, right = 1, down = 2, left = 3 };

// (d + s) brought into 0..3 by a true modulus: turn_direction(0, -1) is 3.
constexpr Direction turn_direction(Direction d, int s)
{
    const int sum = (d % 4) + (s % 4);
    return ((sum % 4) + 4) % 4;
}

constexpr Direction opposite(Direction d) { return turn_direction(d, 2); }

constexpr math::Point2i step(const math::Point2i& cell, Direction d)
{
    constexpr int dx[4] = {0, 1, 0, -1};
    constexpr int dy[4] = {-1, 0, 1, 0};
    const Direction w = turn_direction(d, 0);
    return {cell.x + dx[w], cell.y + dy[w]};
}

// "U" 0, "R" 1, "D" 2, "L" 3 (the first character); -1 for anything else.
constexpr Direction direction_from_letter(char letter)
{
    switch (letter) {
    case 'U': return up;
    case 'R': return right;
    case 'D': return down;
    case 'L': return left;
    default: return -1;
    }
}

} // namespace ravel::pipe
