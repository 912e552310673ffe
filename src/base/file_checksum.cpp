#include "base/file_checksum.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/folders.h"
#include "base/log.h"
#include "base/save_file.h"
#include "base/whole_file.h"
#include "platform/checksum.h"
#include "platform/fs.h"

namespace ravel {

namespace {

struct ContentSum {
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    bool operator==(const ContentSum&) const = default;
};

ContentSum content_sum_of(std::string_view bytes)
{
    return {platform::checksum::crc32(bytes), static_cast<std::uint64_t>(bytes.size())};
}

std::string content_sum_line(const ContentSum& sum)
{
    char line[48];
    std::snprintf(line, sizeof line, "crc32 %08x %llu\n", static_cast<unsigned>(sum.crc),
                  static_cast<unsigned long long>(sum.size));
    return line;
}

// The sums the checksum file accepts; empty when it holds none (or cannot be read).
std::vector<ContentSum> accepted_content_sums(const std::string& sum_file)
{
    std::vector<ContentSum> sums;
    std::string text;
    if (!read_whole_file(sum_file.c_str(), text, 1u << 16))
        return sums;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        unsigned crc = 0;
        unsigned long long size = 0;
        int used = 0;
        // The whole line, as written: anything more or less is not a checksum.
        if (std::sscanf(line.c_str(), "crc32 %8x %llu%n", &crc, &size, &used) == 2 &&
            static_cast<std::size_t>(used) == line.size() && content_sum_line({crc, size}) == line + "\n")
            sums.push_back({static_cast<std::uint32_t>(crc), static_cast<std::uint64_t>(size)});
    }
    return sums;
}

bool content_sum_accepted(const std::vector<ContentSum>& accepted, const ContentSum& sum)
{
    return std::find(accepted.begin(), accepted.end(), sum) != accepted.end();
}

// The sum of what `path` holds now, when that is a good file: one its checksum accepts, or one
// without a checksum (trusted as it was read before checksums).
std::optional<ContentSum> good_content_sum(const std::string& path)
{
    if (!platform::fs::exists(path) || platform::fs::is_folder(path))
        return std::nullopt;
    std::string bytes;
    if (!read_whole_file(path.c_str(), bytes))
        return std::nullopt;
    const ContentSum sum = content_sum_of(bytes);
    const std::string sum_file = checksum_path(path);
    if (!platform::fs::exists(sum_file) || content_sum_accepted(accepted_content_sums(sum_file), sum))
        return sum;
    return std::nullopt;
}

} // namespace

std::string checksum_path(const std::string& path) { return path + ".sum"; }

ChecksumCheck check_bytes_checksum(const std::string& path, std::string_view bytes)
{
    const std::string sum_file = checksum_path(path);
    if (!platform::fs::exists(sum_file))
        return ChecksumCheck::none;
    return content_sum_accepted(accepted_content_sums(sum_file), content_sum_of(bytes)) ? ChecksumCheck::matches
                                                                                        : ChecksumCheck::differs;
}

ChecksumCheck check_file_checksum(const std::string& path)
{
    if (!platform::fs::exists(checksum_path(path)))
        return ChecksumCheck::none;
    std::string bytes;
    if (platform::fs::is_folder(path) || !read_whole_file(path.c_str(), bytes))
        return ChecksumCheck::differs;
    return check_bytes_checksum(path, bytes);
}

bool save_checked_file(const std::string& path, std::string_view data)
{
    const ContentSum fresh = content_sum_of(data);
    std::string sums = content_sum_line(fresh);
    // Until the new content is in place, the old one must still check.
    if (const std::optional<ContentSum> now = good_content_sum(path); now && *now != fresh)
        sums += content_sum_line(*now);
    if (!save_file(checksum_path(path), sums)) {
        log_error.entry() << "Could not save the checksum of " << path << '\n';
        return false;
    }
    return save_file(path, data);
}

bool remove_checked_file(const std::string& path)
{
    if (platform::fs::exists(path) && !delete_file(path.c_str()))
        return false;
    const std::string sum_file = checksum_path(path);
    if (platform::fs::exists(sum_file))
        delete_file(sum_file.c_str());
    return true;
}

} // namespace ravel
