// fuzz-link: gloam_base
// Reads arbitrary bytes as the checksum file kept beside a saved file ("<file>.sum"). A file that
// is there is never taken for a missing one; the saved bytes are accepted exactly when a whole line
// of it before any seal that checks names them as a save writes it (with the line's own check, or
// without it as before), and they are taken for damaged only when there is a checksum line and no
// line that claims to be one (a checksum line that is not whole, a seal that does not check)
// precedes a seal that checks: a checksum file that lost a line, or has one damaged, is no evidence.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/file_checksum.h"
#include "fuzz_input_file.h"
#include "platform/checksum.h"

namespace {

// The CRC-32 of `text` in 8 hex digits, after a space.
std::string fuzz_sum_check(std::string_view text)
{
    char check[16];
    std::snprintf(check, sizeof check, " %08x", static_cast<unsigned>(platform::checksum::crc32(text)));
    return check;
}

// Whether the line is a checksum line as a save writes it, with its own check or without.
bool fuzz_whole_checksum_line(std::string_view line)
{
    unsigned crc = 0;
    unsigned long long size = 0;
    if (std::sscanf(std::string(line).c_str(), "crc32 %8x %llu", &crc, &size) != 2)
        return false;
    char bare[48];
    std::snprintf(bare, sizeof bare, "crc32 %08x %llu", crc, size);
    return line == bare || line == bare + fuzz_sum_check(bare);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& sum_file = WriteFuzzInput(data, size, ".sav.sum");
    const std::string saved = sum_file.substr(0, sum_file.size() - 4);
    const ravel::ChecksumCheck check = ravel::check_bytes_checksum(saved, "abc");
    if (check == ravel::ChecksumCheck::none)
        __builtin_trap();
    // The line a save writes for "abc": its CRC-32 and its size, then the CRC-32 of that text.
    const std::string bare = "crc32 352441c2 3";
    const std::string checked = bare + fuzz_sum_check(bare);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool named = false;
    bool any_line = false; // a whole checksum line
    bool doubt = false;    // a line that claims to be a checksum line or a seal and is not whole
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        if (line.substr(0, 6) == "lines ") {
            const std::string sealed = "lines " + std::to_string(count);
            if (line == sealed + fuzz_sum_check(std::string(text.substr(0, at)) + sealed))
                break; // nothing after a seal that checks is read
            doubt = true;
        }
        named |= line == bare || line == checked;
        any_line |= fuzz_whole_checksum_line(line);
        doubt |= line.substr(0, 6) == "crc32 " && !fuzz_whole_checksum_line(line);
        at = end + 1;
    }
    // A checksum file beyond the reader's bound is no evidence either way.
    if (size > (1u << 16) && ravel::checksum_is_evidence(check))
        __builtin_trap();
    if (size < 60000 && named != (check == ravel::ChecksumCheck::matches))
        __builtin_trap();
    if (check == ravel::ChecksumCheck::differs && (!any_line || doubt))
        __builtin_trap();
    return 0;
}
