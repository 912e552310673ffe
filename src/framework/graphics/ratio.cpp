#include "framework/graphics/ratio.h"

namespace Wren {

void Ratio::Set(std::int32_t numerator, std::int32_t denominator)
{
    std::int32_t g = numerator;
    std::int32_t r = denominator;
    while (r != 0) {
        const std::int32_t t = g % r;
        g = r;
        r = t;
    }
    if (g == 0) // both zero: keep the values rather than divide by zero
    {
        mNumerator = numerator;
        mDenominator = denominator;
        return;
    }
    mNumerator = numerator / g;
    mDenominator = denominator / g;
}

bool Ratio::LessThan(const Ratio& other) const
{
    // Wrapping 32-bit products and truncating quotients, as the display's aspect checks expect.
    auto mul = [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
    };
    auto div = [](std::int32_t a, std::int32_t b) -> std::int32_t {
        if (b == 0)
            return 0;
        if (b == -1)
            return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
        return a / b;
    };
    if (div(mul(mNumerator, other.mDenominator), mDenominator) < other.mNumerator)
        return true;
    return mNumerator < div(mul(other.mNumerator, mDenominator), other.mDenominator);
}

} // namespace Wren
