#pragma once
// A statistics file ("saves/stats.dat") in the session's own form, for tests of its reading.
#include <cstdint>
#include <sstream>
#include <string>

#include "base/io_stream.h"
#include "core/campaign_player.h"

namespace testsupport {

// The object-stream header, the file's version byte, then the statistics of one level
// ("chapter0/group0/level0": reference 7, light 2) with totals of light 1.5.
inline std::string stats_file_with_one_level(std::uint8_t file_version)
{
    std::stringbuf bytes;
    ravel::io::OStream os(&bytes);
    os.write_header();
    os.write_u8(file_version);
    os.write_u8(0);
    ravel::gloam::core::PlayerLevelState totals;
    totals.set_light(1.5f);
    totals.write(os);
    os.write_u32(1);
    os.write_string("chapter0/group0/level0");
    ravel::gloam::core::PlayerLevelState level;
    level.set_reference(7);
    level.change_light(2.0f);
    level.write(os);
    return bytes.str();
}

} // namespace testsupport
