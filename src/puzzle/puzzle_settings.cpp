/*
 * Fills the settings from the XML attributes under the game's id; each key is the id followed by
 * an attribute path, and the id and both callbacks are kept as given. Points come from
 * read_int_point, and numbers from get_attribute with 0 as the fallback.
 */
#include "puzzle/puzzle_settings.h"

#include "wren/mini_game_data.h"
#include "wren/xml_attributes_file.h"

namespace ravel::puzzle {

PuzzleSettings::PuzzleSettings(const wren::XmlAttributesFile& file, const std::string& id_,
                               wren::MiniGameMousePosition mouse_position_, wren::MiniGameEvent on_event_)
    : id(id_), mouse_position(std::move(mouse_position_)), on_event(std::move(on_event_))
{
    // For id "puzzle1" this reads "puzzle1/@image_fname".
    image_path = file.text(id + "/@image_fname");
    mask_path = file.text(id + "/@mask_fname");
    background_path = file.text(id + "/@back_fname");
    screen_size = wren::read_int_point(file, id + "/@screen_size");
    image_position = wren::read_int_point(file, id + "/@image_pos");
    screen_border = wren::read_int_point(file, id + "/@screen_border");
    shadow_shift = wren::read_int_point(file, id + "/piece/shadow/@shift");
    shadow_alpha = wren::get_attribute<unsigned>(file, id + "/piece/shadow/@alpha", 0u);
    attach_distance = wren::get_attribute<unsigned>(file, id + "/piece/attach/@distance", 0u);
    initial_speed = wren::get_attribute<float>(file, id + "/piece/attach/@initial_speed", 0.0f);
    acceleration = wren::get_attribute<float>(file, id + "/piece/attach/@acceleration", 0.0f);
}

} // namespace ravel::puzzle
