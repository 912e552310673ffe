// Division by an output alpha (1..256) as a multiply and a shift, for the ARGB store's blend.
//
// The table holds m = 2^32 / d + 1 for each divisor d. (n * m) >> 32 exceeds n / d by less than
// n / 2^32 < 2^-15 for the numerators the blend makes (below 2^17), and a non-integer n / d lies at
// least 1/256 below the next integer, so the result is exactly the truncating n / d.
// (The blend's numerators are at most 254 * 256 + 255 * 256 for colours in range.)
#pragma once

#include <array>
#include <cstdint>

namespace Wren::SpanDetail {

inline constexpr std::uint32_t kAlphaDivideNumeratorLimit = 1u << 17;

inline constexpr std::array<std::uint64_t, 257> kAlphaReciprocals = [] {
    std::array<std::uint64_t, 257> table{};
    for (std::uint64_t d = 1; d <= 256; ++d)
        table[d] = (std::uint64_t(1) << 32) / d + 1;
    return table;
}();

// n / d, truncating, for d in 1..256. Larger numerators (only from colour accumulators that
// hostile coordinates have run out of range) take the division itself.
inline std::uint32_t DivideByAlpha(std::uint32_t n, std::uint32_t d)
{
    if (n >= kAlphaDivideNumeratorLimit)
        return n / d;
    return static_cast<std::uint32_t>((std::uint64_t(n) * kAlphaReciprocals[d]) >> 32);
}

} // namespace Wren::SpanDetail
