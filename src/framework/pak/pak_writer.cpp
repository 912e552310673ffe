/*
 * Builds archives in memory and writes them out. AddEntry and AddFolder queue named entries with
 * their data and time. Build lays out the signature, the version, one directory record per entry
 * and an end flag, then all the data in queue order, and XORs every byte with the scramble key.
 * WriteFile runs Build and hands the bytes to save_file.
 */
#include "framework/pak/pak_writer.h"

#include "base/save_file.h"
#include "framework/pak/pak_format.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>

namespace Wren {

namespace {

// Little-endian, low byte first: 0x01020304 is stored as 04 03 02 01.
void PutPakU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint64_t ToFileTime(std::filesystem::file_time_type t)
{
    // Moves the file clock onto the system clock so the count is measured from the Unix epoch,
    // then counts it in 100-ns ticks.
    auto sys = std::chrono::file_clock::to_sys(t);
    auto ticks =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(sys.time_since_epoch())
            .count();
    constexpr std::int64_t kEpochDelta = 116444736000000000LL; // 1601 to 1970 in 100-ns units
    // Times before 1601 come out negative and are stored as 0.
    return ticks + kEpochDelta < 0 ? 0 : static_cast<std::uint64_t>(ticks + kEpochDelta);
}

} // namespace

bool PakWriter::AddEntry(const std::string& name, std::vector<std::uint8_t> data, std::uint64_t fileTime)
{
    // Build writes the name length as a single byte, so the limit keeps it from wrapping.
    if (name.empty() || name.size() > static_cast<std::size_t>(kPakMaxStoredName))
        return false;
    // Readers hold an entry's start and size as signed 32-bit values.
    if (data.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    Entry e;
    e.mName = name;
    std::replace(e.mName.begin(), e.mName.end(), '/', '\\');
    e.mData = std::move(data);
    e.mFileTime = fileTime;
    mEntries.push_back(std::move(e));
    return true;
}

bool PakWriter::AddFolder(const std::string& folder, const std::string& prefix, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "not a folder: " + folder;
        return false;
    }
    std::vector<fs::path> files;
    // Stops at the first iteration error. Only regular files are kept, so folders are never
    // entries.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    if (ec) {
        error = "cannot read " + folder + ": " + ec.message();
        return false;
    }
    // The path order fixes the entry order, so the same folder always gives the same archive
    // whatever order the iterator used.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        // Generic form uses "/", which AddEntry turns into "\".
        std::string name = fs::relative(p, folder, ec).generic_string();
        if (!prefix.empty())
            name = prefix + "/" + name;
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            error = "cannot read " + p.string();
            return false;
        }
        std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file whose time cannot be read is stored with time 0.
        auto time = fs::last_write_time(p, ec);
        // A refused entry stops the folder. Files queued before it stay queued.
        if (!AddEntry(name, std::move(data), ec ? 0 : ToFileTime(time))) {
            error = "cannot store " + name + " (name longer than 255 bytes or file too large)";
            return false;
        }
    }
    return true;
}

bool PakWriter::Build(std::vector<std::uint8_t>& out) const
{
    out.clear();
    PutPakU32(out, kPakSignature);
    PutPakU32(out, kPakVersion);
    // Counts the final archive size: 8 header bytes, then per entry 14 fixed bytes (flag, length,
    // size, two time halves) plus name and data. A 5-byte name with 100 data bytes adds 119.
    std::uint64_t total = 8;
    for (const Entry& e : mEntries) {
        out.push_back(kPakFlagFile);
        out.push_back(static_cast<std::uint8_t>(e.mName.size()));
        out.insert(out.end(), e.mName.begin(), e.mName.end());
        PutPakU32(out, static_cast<std::uint32_t>(e.mData.size()));
        // The 64-bit file time is stored as its low half, then its high half.
        PutPakU32(out, static_cast<std::uint32_t>(e.mFileTime));
        PutPakU32(out, static_cast<std::uint32_t>(e.mFileTime >> 32));
        total += 14 + e.mName.size() + e.mData.size();
    }
    out.push_back(kPakFlagEndOfDirectory);
    total += 1;
    // Readers address the archive with 32-bit signed offsets, so anything larger is refused and
    // the output is left empty.
    if (total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        out.clear();
        return false;
    }
    out.reserve(static_cast<std::size_t>(total));
    for (const Entry& e : mEntries)
        out.insert(out.end(), e.mData.begin(), e.mData.end());
    // The header and directory are scrambled too, not only the data.
    for (std::uint8_t& b : out)
        b ^= kPakScrambleKey;
    return true;
}

bool PakWriter::WriteFile(const std::string& path, std::string& error) const
{
    std::vector<std::uint8_t> bytes;
    if (!Build(bytes)) {
        error = "archive larger than 2 GiB";
        return false;
    }
    // Replaced whole (written aside, then renamed over it): a game reading the archive meanwhile
    // sees the old one or the new one, never a half-written one.
    if (!ravel::save_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        // The save failed; the existing file is left as it was.
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace Wren
