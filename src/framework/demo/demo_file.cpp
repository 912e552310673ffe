/*
 * Converts a demo recording to and from its file bytes, with all numbers little-endian. The layout
 * is a signature, version and seed, then the product version text with a 16-bit length. From
 * version 2 on, a marker block prefixed by its byte size follows, then a 32-bit length and the
 * recorded bit stream. Decoding reads every field through a bounds-checked cursor and fails with
 * an error text at the first field that is short or out of range. The helpers at the end build
 * numbered file paths and find the highest number among existing files.
 */
#include "framework/demo/demo_file.h"

#include <algorithm>
#include <set>

#include "base/save_file.h"
#include "base/whole_file.h"
#include "platform/fs.h"

namespace Wren {

namespace {

const char* const kInvalid = "Invalid demo file.";

void PutDemoU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU16(std::string& out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// A reader of the file's bytes that refuses to go past their end.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : mBytes(bytes) {}
    // `mAt` only advances after a check that enough bytes remain, so this never goes below zero.
    std::size_t Remaining() const { return mBytes.size() - mAt; }
    bool U32(std::uint32_t& v)
    {
        if (Remaining() < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(mBytes[mAt + i])) << (8 * i);
        mAt += 4;
        return true;
    }
    bool U16(std::uint32_t& v)
    {
        if (Remaining() < 2)
            return false;
        v = static_cast<std::uint8_t>(mBytes[mAt]) |
            (static_cast<std::uint32_t>(static_cast<std::uint8_t>(mBytes[mAt + 1])) << 8);
        mAt += 2;
        return true;
    }
    bool Take(std::size_t count, std::string_view& out)
    {
        if (Remaining() < count)
            return false;
        // The view points into the caller's bytes, which must outlive it.
        out = mBytes.substr(mAt, count);
        mAt += count;
        return true;
    }

private:
    std::string_view mBytes;
    std::size_t mAt = 0;
};

// The marker block: a count, then (name, update) per marker; every marker whole within the block.
bool ReadMarkers(std::string_view block, std::list<std::pair<std::string, std::int32_t>>& markers)
{
    Cursor in(block);
    std::uint32_t count = 0;
    // A count with the top bit set is refused.
    if (!in.U32(count) || static_cast<std::int32_t>(count) < 0)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t length = 0;
        std::string_view name;
        std::uint32_t update = 0;
        // A name length is a signed 16-bit value; a negative one is no name a writer makes.
        if (!in.U16(length) || length > 0x7FFF || !in.Take(length, name) || !in.U32(update))
            return false;
        // Markers are appended to whatever list is passed in.
        markers.emplace_back(std::string(name), static_cast<std::int32_t>(update));
    }
    return true;
}

bool IsDigits(std::string_view text)
{
    // The empty text does not count as a number.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string EncodeDemoFile(const DemoFile& file)
{
    std::string out;
    PutDemoU32(out, kDemoSignature);
    PutDemoU32(out, kDemoVersion);
    PutDemoU32(out, file.seed);
    // The name is cut so that the decoder, which takes at most kDemoMaxVersionLength bytes, reads
    // the same text back.
    const std::size_t nameLength = std::min(file.productVersion.size(), kDemoMaxVersionLength);
    PutU16(out, static_cast<std::uint32_t>(nameLength));
    out.append(file.productVersion, 0, nameLength);
    // The markers are built separately first so that their byte size can be written ahead of them.
    std::string markers;
    PutDemoU32(markers, static_cast<std::uint32_t>(file.markers.size()));
    for (const auto& [name, update] : file.markers) {
        // Names are cut to 0x7FFF bytes, the largest length `ReadMarkers` accepts.
        const std::size_t length = std::min<std::size_t>(name.size(), 0x7FFF);
        PutU16(markers, static_cast<std::uint32_t>(length));
        markers.append(name, 0, length);
        PutDemoU32(markers, static_cast<std::uint32_t>(update));
    }
    PutDemoU32(out, static_cast<std::uint32_t>(markers.size()));
    out += markers;
    PutDemoU32(out, static_cast<std::uint32_t>(file.length));
    if (const std::uint8_t* data = file.stream.GetData())
        out.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(file.stream.GetByteLength()));
    return out;
}

bool DecodeDemoFile(std::string_view bytes, const std::string& productVersion, DemoFile& out, std::string& error)
{
    // Starts from an empty file so that no field of an earlier decode survives a failure.
    out = DemoFile();
    Cursor in(bytes);
    std::uint32_t signature = 0;
    if (!in.U32(signature) || signature != kDemoSignature || !in.U32(out.version) || !in.U32(out.seed)) {
        error = kInvalid;
        return false;
    }
    // The stored name is at most 255 bytes; a longer length is read as 255 of them.
    std::uint32_t nameLength = 0;
    std::string_view name;
    if (!in.U16(nameLength) || !in.Take(std::min<std::uint32_t>(nameLength, kDemoMaxVersionLength), name)) {
        error = kInvalid;
        return false;
    }
    out.productVersion = std::string(name);
    // The caller's version is cut to the same maximum before comparing, so a long version text
    // matches on its first bytes.
    if (out.productVersion != productVersion.substr(0, kDemoMaxVersionLength)) {
        error = "This demo file appears to be for '" + out.productVersion + "'";
        return false;
    }
    // A version-1 file has no marker block.
    if (out.version >= 2) {
        std::uint32_t blockLength = 0;
        std::string_view block;
        // The block must leave bytes after it; the checks below then need the 4-byte length and at
        // least one stream byte.
        if (!in.U32(blockLength) || blockLength >= in.Remaining() || !in.Take(blockLength, block) ||
            !ReadMarkers(block, out.markers)) {
            error = kInvalid;
            return false;
        }
    }
    // The length, then a stream of at least one byte.
    std::uint32_t length = 0;
    std::string_view stream;
    if (!in.U32(length) || in.Remaining() == 0 || !in.Take(in.Remaining(), stream) ||
        stream.size() > static_cast<std::size_t>(INT32_MAX / 8)) {
        error = kInvalid;
        return false;
    }
    out.length = static_cast<std::int32_t>(length);
    out.stream.SetData(reinterpret_cast<const std::uint8_t*>(stream.data()), static_cast<std::int32_t>(stream.size()));
    out.stream.RewindRead();
    return true;
}

bool LoadDemoFile(const std::string& path, const std::string& productVersion, DemoFile& out, std::string& error)
{
    std::string bytes;
    // Any read failure is reported as a missing file.
    if (!ravel::read_whole_file(path.c_str(), bytes)) {
        error = "Demo file not found: " + path;
        return false;
    }
    return DecodeDemoFile(bytes, productVersion, out, error);
}

bool SaveDemoFile(const std::string& path, const DemoFile& file)
{
    return ravel::save_file(path, EncodeDemoFile(file));
}

std::string NumberedDemoPath(const std::string& folder, const std::string& prefix, std::int32_t number)
{
    // The folder is joined as given, so it needs its trailing separator: "demos/", "rec" and 12
    // give "demos/rec12.dmo".
    return folder + prefix + std::to_string(number) + ".dmo";
}

std::int32_t NumberDemoFiles(const std::string& folder, const std::string& prefix, std::int32_t keep, bool deleteOldest)
{
    std::set<std::int32_t> numbers;
    for (const auto& found : platform::fs::find(folder + prefix + "*.dmo")) {
        const std::string_view name = found.name;
        // The name must have at least one character between the prefix and ".dmo", and the prefix
        // must match byte for byte.
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.substr(name.size() - 4) != ".dmo")
            continue;
        const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        // Numbers beyond nine digits are no file this program wrote.
        if (!IsDigits(digits) || digits.size() > 9)
            continue;
        // Nine digits are at most 999,999,999, which `stoi` fits in 32 bits.
        numbers.insert(std::stoi(std::string(digits)));
    }
    if (numbers.empty())
        return 0;
    // At most one file, the one with the lowest number, is removed once the count reaches `keep`.
    // With keep 5 and files 3 to 7, the file numbered 3 is deleted and 7 is still returned, since
    // the highest number found is returned whether or not a file was deleted.
    if (deleteOldest && static_cast<std::int64_t>(numbers.size()) > static_cast<std::int64_t>(keep) - 1)
        platform::fs::remove_file(NumberedDemoPath(folder, prefix, *numbers.begin()));
    return *numbers.rbegin();
}

} // namespace Wren
