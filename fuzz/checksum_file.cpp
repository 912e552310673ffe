// fuzz-link: gloam_base
// Reads arbitrary bytes as the checksum file kept beside a saved file ("<file>.sum"). A file that
// is there is never taken for a missing one; the saved bytes are accepted exactly when a whole line
// of it names them as a save writes it (with the line's own check, or without it as before), and
// they are taken for damaged only when every line is a checksum line (a checksum file without a
// whole one, or beside a line that is not whole, is no evidence).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/file_checksum.h"
#include "fuzz_input_file.h"
#include "platform/checksum.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& sum_file = WriteFuzzInput(data, size, ".sav.sum");
    const std::string saved = sum_file.substr(0, sum_file.size() - 4);
    const ravel::ChecksumCheck check = ravel::check_bytes_checksum(saved, "abc");
    if (check == ravel::ChecksumCheck::none)
        __builtin_trap();
    // The line a save writes for "abc": its CRC-32 and its size, then the CRC-32 of that text.
    const std::string bare = "crc32 352441c2 3";
    char line_check[16];
    std::snprintf(line_check, sizeof line_check, " %08x", static_cast<unsigned>(platform::checksum::crc32(bare)));
    const std::string checked = bare + line_check;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool named = false;
    bool any_line = false;   // a line that may be a checksum
    bool other_line = false; // a line that cannot be one
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        named |= line == bare || line == checked;
        any_line |= line.substr(0, 6) == "crc32 ";
        other_line |= line.substr(0, 6) != "crc32 ";
        at = end + 1;
    }
    // A checksum file beyond the reader's bound is no evidence either way.
    if (size > (1u << 16) && ravel::checksum_is_evidence(check))
        __builtin_trap();
    if (size < 60000 && named != (check == ravel::ChecksumCheck::matches))
        __builtin_trap();
    if (check == ravel::ChecksumCheck::differs && (!any_line || other_line))
        __builtin_trap();
    return 0;
}
