/*
 * Builds level records, writes and reads them in a saved game in one shared field order, and finds
 * a level's darkening picture in the XML file beside the level's file.
 */
#include "gui/view/level_info.h"

#include <boost/make_shared.hpp>

#include "base/io_stream.h"
#include "wren/xml_attributes_file.h"

namespace ravel::gloam::gui {

LevelInfo::LevelInfo(const core::LevelID& id, std::string file)
    : id_(boost::make_shared<core::LevelID>(id)), file_(std::move(file))
{}

void write_level_info(ravel::io::OStream& out, const LevelInfo& info)
{
    // The version byte is always 0 here; the reader reads it but does not branch on it.
    out.write_u8(0);
    const auto& id = info.level_id();
    out.write_bool(static_cast<bool>(id));
    // The three numbers are written only when there is an id, matching the has-id test in the
    // reader.
    if (id) {
        out.write_i32(id->chapter());
        out.write_i32(id->group());
        out.write_i32(id->level());
    }
    out.write_string(info.file());
}

void read_level_info(ravel::io::IStream& in, LevelInfo& info)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    bool has_id = false;
    in.read_bool(has_id);
    if (has_id) {
        std::int32_t chapter = 0, group = 0, level = 0;
        in.read_i32(chapter);
        in.read_i32(group);
        in.read_i32(level);
        // A fresh id object, so copies still sharing the old id keep their values.
        info.id_ = boost::make_shared<core::LevelID>(chapter, group, level);
    } else {
        info.id_.reset();
    }
    std::string file;
    in.read_string(file);
    info.file_ = std::move(file);
}

std::string level_darkening_image(const LevelInfo& info)
{
    ravel::wren::XmlAttributesFile file;
    // For the path "levels/cave" the attributes come from "levels/cave.xml".
    if (!file.load(info.file() + ".xml"))
        return std::string();
    const char* key = "level/darkening/@file_name";
    if (!file.has(key))
        return std::string();
    return "data/gui/images/" + file.text(key);
}

} // namespace ravel::gloam::gui
