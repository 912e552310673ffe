// Pictures for the blit tests written as rows of pixel classes: a pattern such as "o5.51t5" is each
// class letter followed by its count. pixelOf(letter, index) gives the pixel of a class at an index
// of the whole picture, so that colours differ from pixel to pixel. Each row is checked to fill
// `width` and cut or padded to it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

template <typename PixelOf>
std::vector<std::uint32_t> PixelPatternPicture(const std::vector<std::string>& patterns, int width, PixelOf pixelOf)
{
    std::vector<std::uint32_t> px;
    for (const std::string& pattern : patterns) {
        const std::size_t start = px.size();
        for (std::size_t at = 0; at < pattern.size();) {
            const char kind = pattern[at];
            std::size_t used = 0;
            const int count = std::stoi(pattern.substr(at + 1), &used);
            for (int k = 0; k < count; ++k)
                px.push_back(pixelOf(kind, static_cast<std::uint32_t>(px.size())));
            at += 1 + used;
        }
        EXPECT_EQ(px.size() - start, static_cast<std::size_t>(width)) << pattern;
        px.resize(start + static_cast<std::size_t>(width));
    }
    return px;
}

} // namespace testsupport
