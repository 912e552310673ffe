// An integer fraction kept in lowest terms (aspect ratios of the display).
#pragma once

#include <cstdint>

namespace Wren {

class Ratio {
public:
    std::int32_t mNumerator = 1;
    std::int32_t mDenominator = 1;

    Ratio() = default;
    Ratio(std::int32_t numerator, std::int32_t denominator) { Set(numerator, denominator); }

    // Stores numerator / denominator divided by their greatest common divisor (sign of the
    // remainder follows the dividend). Both 0 is not supported.
    void Set(std::int32_t numerator, std::int32_t denominator);

    // Whether this ratio is the smaller one, in truncating 32-bit integer arithmetic.
    bool LessThan(const Ratio& other) const;
    bool operator<(const Ratio& other) const { return LessThan(other); }
    bool operator==(const Ratio& o) const { return mNumerator == o.mNumerator && mDenominator == o.mDenominator; }
};

} // namespace Wren
