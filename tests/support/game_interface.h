#pragma once
// Checks of the pictures and skin nodes of the in-level interface, the tutor's bubbles and
// regions, and the screens around the levels (the campaign map, the comics, the scenario picture),
// on the data as the build target game_data makes it (see game_data.h for how files are read).
#include <string>
#include <vector>

namespace testsupport::gamedata {

// Per screen column (0..799), the first row below the interface panel's opaque pixels there (0
// where the panel leaves the column clear). Empty when the panel's picture cannot be read.
std::vector<int> interface_panel_bottoms();

// The interface: every skin key its parts read without a default holds a value of its kind; its
// pictures decode (the tip strip with the skin's frame count); the buttons and the clock lie on
// the panel; the tutor's regions cover the parts they show; the bubbles' borders fit their
// pictures and the pointing bubble's tail reaches its target; the fonts are in the manifest.
std::vector<std::string> check_interface();

// The configuration beside the data (not in the archive) gives the wide rooms narrow scrolling
// zones at the sides of the view.
std::vector<std::string> check_scrolling_zones();

// The start-up loading screen and the level loading screen: each background is the screen's size,
// the bar's fill is the bar's size and the bar lies on the slot its background draws.
std::vector<std::string> check_loading_screens();

// The campaign map, the comics and the scenario screen: their skin nodes, captions, buttons and
// pictures.
std::vector<std::string> check_story_screens();

// The level editor's panel: every control (edit boxes, buttons at the editor button's size, check
// boxes, lists, each slider's bar and box) lies within the panel and clear of every other, each
// list is a whole number of lines high, and each label names a string and stands clear of the
// controls.
std::vector<std::string> check_editor_panel();

} // namespace testsupport::gamedata
