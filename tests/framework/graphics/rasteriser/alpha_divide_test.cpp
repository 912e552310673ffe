// The ARGB store's reciprocal table against the division it replaces: every numerator below the
// limit over every divisor, and numerators beyond it (from out-of-range accumulators).
#include "framework/graphics/rasteriser/alpha_divide.h"

#include <gtest/gtest.h>

namespace {

using Wren::SpanDetail::DivideByAlpha;
using Wren::SpanDetail::kAlphaDivideNumeratorLimit;

TEST(AlphaDivide, EqualsTheTruncatingDivisionOverItsWholeRange)
{
    for (std::uint32_t d = 1; d <= 256; ++d)
        for (std::uint32_t n = 0; n < kAlphaDivideNumeratorLimit; ++n)
            if (DivideByAlpha(n, d) != n / d)
                FAIL() << n << " / " << d << " gave " << DivideByAlpha(n, d);
}

TEST(AlphaDivide, LargerNumeratorsStillDivideExactly)
{
    for (std::uint32_t d : {1u, 2u, 3u, 7u, 128u, 255u, 256u})
        for (std::uint32_t n :
             {kAlphaDivideNumeratorLimit, kAlphaDivideNumeratorLimit + 1, 16711425u, 0x7FFFFFFFu, 0xFFFFFFFFu})
            EXPECT_EQ(DivideByAlpha(n, d), n / d) << n << " / " << d;
}

} // namespace
