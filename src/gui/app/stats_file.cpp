/*
 * Loads the session's statistics from the stats file and saves them back, using the guarded load
 * and durable save of the base library. Before any reading, load takes a byte snapshot of the
 * statistics in memory. Each reading that fails puts that snapshot back, and so does a load that
 * ends damaged. The outcome of the last load is kept in loaded_, and save checks it before
 * writing, so load should run before save.
 */
#include "gui/app/stats_file.h"

#include "base/file.h"
#include "base/io_file_stream.h"
#include "base/last_good_copy.h"
#include "base/log.h"
#include "base/save_file.h"
#include "core/session.h"

#include <exception>
#include <sstream>

namespace ravel::gloam {

namespace {

// The session's statistics as bytes, and back: what a failed read returns to.
std::string snapshot(const core::Session& session)
{
    // The snapshot goes through an in-memory buffer, so nothing touches the disk.
    std::stringbuf bytes;
    ravel::io::OStream os(&bytes);
    // The header is written here so that restore's read_header finds it in the same place.
    os.write_header();
    session.write_stats(os);
    return bytes.str();
}

void restore(core::Session& session, const std::string& bytes)
{
    // The buffer opens only for input, over a copy of the snapshot's bytes.
    std::stringbuf buffer(bytes, std::ios::in | std::ios::binary);
    ravel::io::IStream is(&buffer);
    is.read_header();
    session.read_stats(is);
}

} // namespace

StatsFile::Outcome StatsFile::load(core::Session& session)
{
    // Cleared first, so last_load and damaged_path never report an earlier load once this one has
    // begun.
    loaded_ = ravel::GuardedLoad();
    // Taken once, before the file or its copy is tried.
    const std::string before = snapshot(session);
    // One reading of a file; true when it read whole. Each reading starts from the statistics
    // the session had, and a failed one leaves them so.
    auto read = [&](const std::string& file) {
        // load_keeping_copy may call this reading once for the file and again for its copy;
        // restoring here makes each attempt start from the same statistics.
        restore(session, before);
        std::string why;
        try {
            ravel::io::IFStream is(file, 1, ravel::io::Stream::default_exceptions);
            std::uint8_t file_version = 0;
            is.read_u8(file_version);
            if (file_version != version) {
                why = "unknown version " + std::to_string(file_version);
            } else {
                session.read_stats(is);
                // The session stops silently on a failed read, so the stream state is the only
                // sign of a file that ends early.
                if (!is.good())
                    why = "it ends early or cannot be read";
            }
        } catch (const std::exception& e) {
            why = e.what();
        }
        if (why.empty())
            return true;
        restore(session, before);
        ravel::log_error.entry() << "The statistics file " << file << " is damaged (" << why << ")\n";
        return false;
    };
    // The outcome tells whether the file, its copy or neither was read whole.
    loaded_ = ravel::load_keeping_copy(path_, read);
    switch (loaded_.outcome) {
    case ravel::GuardedLoad::Outcome::missing: return Outcome::missing;
    case ravel::GuardedLoad::Outcome::loaded: return Outcome::loaded;
    case ravel::GuardedLoad::Outcome::restored:
    // Both cases where a good copy stood in are reported as restored.
    case ravel::GuardedLoad::Outcome::restored_missing: return Outcome::restored;
    case ravel::GuardedLoad::Outcome::damaged: break;
    }
    // A partly read file is never taken for the whole.
    restore(session, before);
    return Outcome::damaged;
}

bool StatsFile::save(const core::Session& session)
{
    // When the last load left a damaged file in place and it cannot be moved aside, nothing is
    // written, so that file is not overwritten.
    if (!ravel::set_aside_before_save(loaded_)) {
        ravel::log_error.entry() << "Not saved: " << path_ << " (the damaged file could not be set aside)\n";
        return false;
    }
    try {
        const bool saved = ravel::save_object_file_keeping_copy(
            path_,
            [&session](ravel::io::OStream& os) {
                // Version byte first, matching the read_u8 check in load.
                os.write_u8(version);
                session.write_stats(os);
            },
            ravel::io::Stream::default_exceptions);
        if (!saved)
            ravel::log_error.entry() << "Could not save: " << path_ << '\n';
        return saved;
    } catch (const std::exception& e) {
        ravel::log_error.entry() << "Could not save: " << path_ << " (" << e.what() << ")\n";
        return false;
    }
}

} // namespace ravel::gloam
