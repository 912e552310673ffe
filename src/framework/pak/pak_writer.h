#pragma once
// Writes archives in the format "main.pak" is read in (see pak_format.h).
#include <cstdint>
#include <string>
#include <vector>

namespace Wren {

class PakWriter {
public:
    // Queues one entry. The name is stored as given, "/" turned into "\". False (nothing queued)
    // when the name is empty or longer than 255 bytes, or the data is too large for an entry.
    bool AddEntry(const std::string& name, std::vector<std::uint8_t> data, std::uint64_t fileTime = 0);
    // Queues every regular file under a folder, recursively, named by its path relative to the
    // folder with "\" separators, in name order. The prefix (for example "Data") is put in front
    // of every name. False, with the reason in `error`, when the folder cannot be read or an entry
    // is refused.
    bool AddFolder(const std::string& folder, const std::string& prefix, std::string& error);
    // The archive's bytes, scrambled. False when the archive would not fit its 32-bit offsets.
    bool Build(std::vector<std::uint8_t>& out) const;
    // Builds and writes the archive file, replacing it whole (written aside, then renamed). False,
    // with the reason in `error`, on failure (the old file is then left as it was).
    bool WriteFile(const std::string& path, std::string& error) const;

    std::size_t EntryCount() const { return mEntries.size(); }

private:
    struct Entry {
        std::string mName;
        std::vector<std::uint8_t> mData;
        std::uint64_t mFileTime = 0;
    };
    std::vector<Entry> mEntries;
};

} // namespace Wren
