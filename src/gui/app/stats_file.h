// The statistics file "saves\stats.dat" of the save folder: the object-stream header, the file's
// version byte (0), then the session's statistics as the session writes them.
//
// Reading checks the version byte and the stream's state after the session has read (the
// session stops silently at a failure): a file with another version, or one that ends early or
// cannot be read, is damaged. A damaged file is set aside as "<file>.damaged" (see
// base/save_file.h) and its last good copy is read instead and put in its place (see
// base/last_good_copy.h); without a good copy the session's statistics go back to what they were
// before the read, so a partly read file is never taken for the whole. A missing file comes back
// from its last good copy the same way. A damaged file that could not be set aside is not
// overwritten by the next save.
//
// Saving goes through the durable save: the old file stays until a whole new one replaces it;
// then the same bytes become the last good copy.
#pragma once

#include <cstdint>
#include <string>

#include "base/last_good_copy.h"

namespace ravel::gloam::core {
class Session;
}

namespace ravel::gloam {

class StatsFile {
public:
    static constexpr std::uint8_t version = 0;

    // restored: the file's last good copy read whole in place of a damaged or missing file.
    enum class Outcome { missing, loaded, restored, damaged };

    explicit StatsFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // Reads the file into the session's statistics (see the file comment).
    Outcome load(core::Session& session);
    // Writes the session's statistics; false when the file could not be written (the old file
    // then stays) or a damaged file is still in the way.
    bool save(const core::Session& session);

    // Where the last load set a damaged file aside; empty when it did not.
    const std::string& damaged_path() const { return loaded_.damaged_path; }
    // How the last load went.
    const ravel::GuardedLoad& last_load() const { return loaded_; }

private:
    std::string path_;
    ravel::GuardedLoad loaded_;
};

} // namespace ravel::gloam
