/*
 * Reads one Tumble entry of an attributes file into TumbleSettings: single values by key under the
 * id, the board position and size as truncated points, then each element kind with its five
 * animations. kStateNames supplies both each animation's key segment and its picture name's
 * suffix, so read and image_path agree on names by index.
 */
#include "tumble/tumble_settings.h"

#include "base/saturating.h"
#include "wren/vector_text.h"
#include "wren/xml_attributes_file.h"

namespace ravel::tumble {

namespace {

const char* const kStateNames[kAnimationCount] = {"normal0", "normal1", "active", "disappear", "hint"};

ravel::math::Point2i int_point(const ravel::wren::XmlAttributesFile& file, const std::string& key)
{
    // The text is parsed as floats and each part truncated: "12.7, -3.9" gives (12, -3).
    const ravel::math::Vector2f v = ravel::gloam::parse_vector2(file.text(key));
    return {ravel::saturating_trunc(v.x), ravel::saturating_trunc(v.y)};
}

} // namespace

// An index outside the five gives an empty name, so the picture path ends in "_".
const char* state_name(int index) { return index >= 0 && index < kAnimationCount ? kStateNames[index] : ""; }

void TumbleElementKind::read(const ravel::wren::XmlAttributesFile& file, const std::string& element_path)
{
    for (int i = 0; i < kAnimationCount; ++i) {
        const std::string state = element_path + "/states/" + kStateNames[i];
        // A missing row count reads as 0, which cel_rows treats as one row.
        rows[i] = ravel::wren::get_attribute<unsigned int>(file, state + "/@rows_in_animation", 0u);
        times[i] = ravel::wren::get_attribute<float>(file, state + "/@animation_time", 0.0f);
    }
}

TumbleSettings::TumbleSettings(const ravel::wren::XmlAttributesFile& file, const std::string& id_,
                               MousePosition mouse_position_, Event event_)
    : mouse_position(std::move(mouse_position_)), event(std::move(event_)), id(id_)
{
    using ravel::wren::get_attribute;
    cells_images_dir = file.text(id + "/@cells_images_dir");
    elements_needed = get_attribute<unsigned int>(file, id + "/@num_consume_for_complete", 0u);
    const ravel::math::Point2i pos = int_point(file, id + "/board/@pos");
    board_x = pos.x;
    board_y = pos.y;
    const ravel::math::Point2i size = int_point(file, id + "/board/@rows_cols");
    // The first value of rows_cols is the row count, the second the column count.
    rows = size.x;
    columns = size.y;
    run_length = get_attribute<unsigned int>(file, id + "/consume/@num", 0u);
    snap_start_distance = get_attribute<unsigned int>(file, id + "/consume/@dist_start", 0u);
    snap_keep_distance = get_attribute<unsigned int>(file, id + "/consume/@dist_finish", 0u);
    initial_speed = get_attribute<float>(file, id + "/line/@initial_speed", 0.0f);
    acceleration = get_attribute<float>(file, id + "/line/@acceleration", 0.0f);
    max_speed = get_attribute<float>(file, id + "/line/@speed_max", 0.0f);
    braking_distance = get_attribute<float>(file, id + "/line/@back_accel_path", 0.0f);
    // One flourish interval for all kinds, read from the shared "elements" node.
    flourish_interval = ravel::gloam::parse_vector2(file.text(id + "/elements/states/normal1/@time_interval"));
    // The scan stops at the first missing or empty id, so kinds after a gap are never read.
    for (int n = 0;; ++n) {
        const std::string element = id + "/element" + std::to_string(n);
        TumbleElementKind kind;
        kind.id = file.text(element + "/@id");
        if (kind.id.empty())
            break;
        kind.read(file, element);
        kinds.push_back(std::move(kind));
    }
}

std::string TumbleSettings::image_path(std::size_t kind, int index) const
{
    // Folder "cells", id "gem", index 3 gives "cells/gem_disappear".
    return cells_images_dir + "/" + kinds[kind].id + "_" + state_name(index);
}

} // namespace ravel::tumble
