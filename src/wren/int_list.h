// Lists of integers in the texts of skins and property files: "10;20", "10; 20", "255; 0; 0; 128".
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace ravel::wren {

// Reads decimal integers (an optional sign and digits, blanks before them skipped), at most
// `max_count`, each followed by at most one separator character: after a number, blanks are
// skipped and one character that cannot start a number is taken as the separator; a number that
// follows the blanks directly needs none ("10 20" reads as 10 and 20). Reading stops at the first
// place where no integer can be read (also at one that does not fit an int).
std::vector<int> read_int_list(const std::string& text,
                               std::size_t max_count = std::numeric_limits<std::size_t>::max());

} // namespace ravel::wren
