// The level a game desktop plays: the campaign's level id (empty for a level file opened alone) and
// the level file path without extension; its record in a saved game; and the level's darkening
// picture.
//
// Contract:
// - Copies share the id and copy the path. Two LevelInfo values are equal when their paths are
//   equal byte for byte; the id takes no part.
// - The record: version byte 0 (read and ignored), a has-id byte (1 or 0), when 1 the three
//   i32 chapter, group, level, then the path as u32 length and bytes (0xFFFFFFFF reads as empty).
//   Reading replaces the id by a new one holding the three values, or empties it.
// - level_darkening_image: "data/gui/images/" + the level's "level/darkening/@file_name" in
//   path + ".xml"; empty when the file does not load or holds no such attribute.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "core/campaign_player.h"

namespace ravel::io {
class IStream;
class OStream;
} // namespace ravel::io

namespace ravel::gloam::gui {

class LevelInfo {
public:
    LevelInfo() = default;
    explicit LevelInfo(std::string file) : file_(std::move(file)) {}
    LevelInfo(const core::LevelID& id, std::string file);

    const boost::shared_ptr<core::LevelID>& level_id() const { return id_; }
    bool has_level() const { return static_cast<bool>(id_); }
    std::string file() const { return file_; }

    friend bool operator==(const LevelInfo& a, const LevelInfo& b) { return a.file_ == b.file_; }
    friend bool operator!=(const LevelInfo& a, const LevelInfo& b) { return !(a == b); }

private:
    friend void read_level_info(ravel::io::IStream& in, LevelInfo& info);
    boost::shared_ptr<core::LevelID> id_;
    std::string file_;
};

void write_level_info(ravel::io::OStream& out, const LevelInfo& info);
// Fills the record from the stream (see above); a short read leaves what was read and sets the
// stream's failure (raised when its mask asks for it).
void read_level_info(ravel::io::IStream& in, LevelInfo& info);

std::string level_darkening_image(const LevelInfo& info);

} // namespace ravel::gloam::gui
