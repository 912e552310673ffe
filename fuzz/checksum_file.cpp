// fuzz-link: gloam_base
// Reads arbitrary bytes as the checksum file kept beside a saved file ("<file>.sum"). A file that
// is there is never taken for a missing one; the saved bytes are accepted exactly when a whole line
// of it names them as the save writes it, and they are taken for damaged only when some other whole
// line is there (a checksum file without one is no evidence).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/file_checksum.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& sum_file = WriteFuzzInput(data, size, ".sav.sum");
    const std::string saved = sum_file.substr(0, sum_file.size() - 4);
    const ravel::ChecksumCheck check = ravel::check_bytes_checksum(saved, "abc");
    if (check == ravel::ChecksumCheck::none)
        __builtin_trap();
    // The line the save writes for "abc": its CRC-32 and its size.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool named = false;
    bool any_line = false; // a line that may be a checksum
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        named |= text.substr(at, end - at) == "crc32 352441c2 3";
        any_line |= text.substr(at, 6) == "crc32 ";
        at = end + 1;
    }
    // A checksum file beyond the reader's bound is no evidence either way.
    if (size > (1u << 16) && ravel::checksum_is_evidence(check))
        __builtin_trap();
    if (size < 60000 && named != (check == ravel::ChecksumCheck::matches))
        __builtin_trap();
    if (check == ravel::ChecksumCheck::differs && !any_line)
        __builtin_trap();
    return 0;
}
