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
#include "platform/durable_write.h"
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

// The line without its check, as lines were written before they carried one.
std::string content_sum_bare_line(const ContentSum& sum)
{
    char line[48];
    std::snprintf(line, sizeof line, "crc32 %08x %llu", static_cast<unsigned>(sum.crc),
                  static_cast<unsigned long long>(sum.size));
    return line;
}

// The line a save writes: the bare line and the CRC-32 of its own text, so that a line changed on
// the disc shows it and is not taken for one that names other bytes.
std::string content_sum_line(const ContentSum& sum)
{
    const std::string bare = content_sum_bare_line(sum);
    char check[16];
    std::snprintf(check, sizeof check, " %08x\n", static_cast<unsigned>(platform::checksum::crc32(bare)));
    return bare + check;
}

// The seal a save writes after its lines: "lines <count> <8 hex digits>", the number of lines
// before it and the CRC-32 of the checksum file's text before that last space (the lines and the
// seal's own count). A line lost, reordered, added or changed before it shows: such a checksum
// file is no evidence that bytes it does not name are damaged (the line that named them may be the
// one lost).
std::string checksum_seal(std::string_view lines, std::size_t count)
{
    const std::string sealed = "lines " + std::to_string(count);
    std::string text(lines);
    text += sealed;
    char check[16];
    std::snprintf(check, sizeof check, " %08x\n", static_cast<unsigned>(platform::checksum::crc32(text)));
    return sealed + check;
}

// The lines of a checksum file: the sums of its whole lines, and whether anything in it leaves
// bytes that no whole line names unjudged.
struct ChecksumFileLines {
    std::vector<ContentSum> whole;
    bool sealed = false;  // an intact seal vouches for every line before it
    bool damaged = false; // a line that is not whole, or a seal that does not check
};

// The sum a line names when it is whole: as a save writes it now, or as saves wrote it before
// lines carried their check (read as they always were).
std::optional<ContentSum> whole_line_sum(const std::string& line)
{
    unsigned crc = 0;
    unsigned long long size = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "crc32 %8x %llu%n", &crc, &size, &used) != 2)
        return std::nullopt;
    const ContentSum sum{static_cast<std::uint32_t>(crc), static_cast<std::uint64_t>(size)};
    // The whole line, as written: anything more or less is not a checksum.
    if (content_sum_line(sum) == line + "\n" || content_sum_bare_line(sum) == line)
        return sum;
    return std::nullopt;
}

// Whether a line that is not whole may be one a save wrote, damaged. One that begins as a checksum
// line does may be, whatever follows; and a few changed bytes (a newline among them splits a line,
// or joins two) leave most of a piece of a checksum line or seal made of what those are made of:
// hex digits, "crc32", spaces. A blank line, or one mostly of other bytes (text or binary appended
// by hand or by another program), cannot have named the file's bytes, and leaves the file judged by
// the lines that are whole.
bool may_be_damaged_checksum_line(std::string_view line)
{
    if (line.substr(0, 6) == "crc32 ")
        return true;
    if (line.find_first_not_of(" \t\r") == std::string_view::npos)
        return false;
    const std::size_t alike = static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == 'r' || c == ' ';
    }));
    return 2 * alike >= line.size();
}

// Empty when the checksum file cannot be read as one at all (a folder, more bytes than any
// checksum file). Nothing after an intact seal is read: the save wrote the seal last.
ChecksumFileLines checksum_file_lines(const std::string& sum_file)
{
    ChecksumFileLines lines;
    std::string text;
    if (platform::fs::is_folder(sum_file) || !read_whole_file(sum_file.c_str(), text, 1u << 16))
        return lines;
    std::size_t at = 0;
    std::size_t count = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.rfind("lines ", 0) == 0) {
            if (checksum_seal(std::string_view(text).substr(0, at), count) == line + "\n") {
                lines.sealed = true;
                return lines;
            }
            lines.damaged = true;
        } else if (const std::optional<ContentSum> sum = whole_line_sum(line)) {
            lines.whole.push_back(*sum);
        } else if (may_be_damaged_checksum_line(line)) {
            lines.damaged = true;
        }
        ++count;
        at = end + 1;
    }
    return lines;
}

bool content_sum_accepted(const std::vector<ContentSum>& accepted, const ContentSum& sum)
{
    return std::find(accepted.begin(), accepted.end(), sum) != accepted.end();
}

// How the checksum file judges bytes of the sum `sum`. Bytes no whole line names are damaged only
// when the lines are known to be all those the save wrote: sealed, or (written before the seal)
// with no line that may be a damaged one, which may have been the one that named them.
ChecksumCheck judge_content_sum(const std::string& sum_file, const ContentSum& sum)
{
    if (!platform::fs::exists(sum_file))
        return ChecksumCheck::none;
    const ChecksumFileLines lines = checksum_file_lines(sum_file);
    if (lines.whole.empty())
        return ChecksumCheck::unfounded;
    if (content_sum_accepted(lines.whole, sum))
        return ChecksumCheck::matches;
    return lines.sealed || !lines.damaged ? ChecksumCheck::differs : ChecksumCheck::unfounded;
}

// The sum of what `path` holds now, when that is a good file: one its checksum accepts, or one
// without evidence against it (trusted as it was read before checksums).
std::optional<ContentSum> good_content_sum(const std::string& path)
{
    if (!platform::fs::exists(path) || platform::fs::is_folder(path))
        return std::nullopt;
    std::string bytes;
    if (!read_whole_file(path.c_str(), bytes))
        return std::nullopt;
    const ContentSum sum = content_sum_of(bytes);
    if (judge_content_sum(checksum_path(path), sum) == ChecksumCheck::differs)
        return std::nullopt;
    return sum;
}

// Writes the checksum lines of `path`. What lies in their place without being a checksum file is
// set aside first: a folder there would block every save, and foreign bytes are kept, not lost.
bool write_checksum_lines(const std::string& path, const std::string& lines)
{
    set_aside_unfounded_checksum(path);
    const std::size_t count = static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
    if (save_file(checksum_path(path), lines + checksum_seal(lines, count)))
        return true;
    log_error.entry() << "Could not save the checksum of " << path << '\n';
    return false;
}

} // namespace

std::string checksum_path(const std::string& path) { return path + ".sum"; }

bool checksum_is_evidence(ChecksumCheck check)
{
    return check == ChecksumCheck::matches || check == ChecksumCheck::differs;
}

ChecksumCheck check_bytes_checksum(const std::string& path, std::string_view bytes)
{
    return judge_content_sum(checksum_path(path), content_sum_of(bytes));
}

ChecksumCheck check_file_checksum(const std::string& path)
{
    const std::string sum_file = checksum_path(path);
    if (!platform::fs::exists(sum_file))
        return ChecksumCheck::none;
    std::string bytes;
    if (platform::fs::is_folder(path) || !read_whole_file(path.c_str(), bytes))
        return checksum_file_lines(sum_file).whole.empty() ? ChecksumCheck::unfounded : ChecksumCheck::differs;
    return check_bytes_checksum(path, bytes);
}

std::string set_aside_unfounded_checksum(const std::string& path)
{
    const std::string sum_file = checksum_path(path);
    if (!platform::fs::exists(sum_file) || !checksum_file_lines(sum_file).whole.empty())
        return std::string();
    std::string aside = set_aside_damaged_file(sum_file);
    if (!aside.empty())
        log_info.entry() << "The checksum of " << path << " held no checksum: it was kept as " << aside << '\n';
    return aside;
}

bool save_checked_file(const std::string& path, std::string_view data)
{
    const ContentSum fresh = content_sum_of(data);
    std::string sums = content_sum_line(fresh);
    // Until the new content is in place, the old one must still check.
    if (const std::optional<ContentSum> now = good_content_sum(path); now && *now != fresh)
        sums += content_sum_line(*now);
    return write_checksum_lines(path, sums) && save_file(path, data);
}

bool save_checked_file_over_damage(const std::string& path, std::string_view data)
{
    return write_checksum_lines(path, content_sum_line(content_sum_of(data))) && save_file(path, data);
}

bool remove_checked_file(const std::string& path)
{
    if (!platform::fs::remove_durably(path) && platform::fs::exists(path))
        return false;
    const std::string sum_file = checksum_path(path);
    if (platform::fs::exists(sum_file) && !platform::fs::remove_durably(sum_file))
        log_error.entry() << "Could not remove the checksum of " << path << '\n';
    return true;
}

} // namespace ravel
