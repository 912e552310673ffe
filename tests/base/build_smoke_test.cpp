#include <gtest/gtest.h>

#include <cstdint>

// The save formats rely on these widths on every platform we build for.
TEST(Build, FixedWidthsAndWideText)
{
    static_assert(sizeof(std::int32_t) == 4 && sizeof(float) == 4 && sizeof(double) == 8);
    static_assert(sizeof(wchar_t) == 4, "wide text is wchar_t in memory and 16-bit only in files");
    EXPECT_EQ(1, 1);
}
