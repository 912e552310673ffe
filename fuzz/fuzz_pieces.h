#pragma once
// Several files in one fuzz input: the pieces are cut apart at each marker line, so that a seed
// stays readable and the fuzzer can learn the marker from the comparisons it sees. The seed
// writers join their files the same way.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kFuzzPieceMarker = "\n==next file==\n";

// At most `count` pieces (one at least): the last one keeps the rest of the input.
inline std::vector<std::string> SplitFuzzInput(const void* data, std::size_t size, std::size_t count)
{
    const std::string_view input(static_cast<const char*>(data), size);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (pieces.size() + 1 < count) {
        const std::size_t end = input.find(kFuzzPieceMarker, start);
        if (end == std::string_view::npos)
            break;
        pieces.emplace_back(input.substr(start, end - start));
        start = end + kFuzzPieceMarker.size();
    }
    pieces.emplace_back(input.substr(start));
    return pieces;
}

inline std::string JoinFuzzPieces(const std::vector<std::string>& pieces)
{
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i)
            joined += kFuzzPieceMarker;
        joined += pieces[i];
    }
    return joined;
}
