// The campaign map: the background of the chapter the player is in, a level button for every
// unfinished level of the open group, a caption asking to choose a level and the name of the level
// under the cursor. It decides which group is open, runs the actions of a chosen level one after
// another (quest dialog over a level's scene, scenario picture, mini-game, game level, comics),
// records the player's progress when a level's last action ends, restarts a group when a level is
// failed, and, when no open group has an unfinished level left, records the campaign result and
// shows the best results.
//
// Contract:
// - The quest scripts ("dialogs.xml" of the levels folder, texts from the language file under
//   "menu/dialogs") are read once per run by the first campaign screen made; the campaign quest is
//   the one named "q". Dialogs and scenario actions look their sub-quest up there; a missing quest
//   or sub-quest is logged and the screens show an empty dialog, which can be left.
// - A group is open when every choice id of it is among the player's done marks; the first open
//   group (chapter, then group order) with a level not done is current. Entering a new group sets
//   the player's current level to (chapter, group, -1), gives the running summary the group's tips
//   and fouls, copies it into the group-start snapshot and deletes the player's autosaves. With no
//   such group the campaign ends: the result (whole seconds of the campaign time) goes into the
//   best results, the autosaves go, the progress is cleared, the profiles are saved, the map
//   closes and the best results show; a results or profiles file that could not be written is told
//   there.
// - A click on a level button (campaign mode only) runs the level from its stored action index;
//   each action stores its index before it starts. After the last one the level gets a result of
//   0 seconds (done) and the next frame chooses the group again. A game action records itself
//   ended the moment its level is won, before the level-complete card (the player's stored action
//   index moves past it, and the level is done when it was the last action); closing the card
//   then runs the next action. Failing a level resets every level of the group and restores the
//   group-start snapshot; leaving a level keeps its index, so the level starts again at that
//   action.
// - A dialog whose needed levels are not all done starts nothing; "debug/@skip_dialogs" passes
//   over dialogs only. A mini-game that cannot be built is logged and passed over.
// - A done mark granted by a dialog is handled when the map is active again with no level running:
//   the group is chosen again and its first level runs when it is not done.
// - Continuations handed to other screens do nothing once the map is gone.
// - resume: the first activation runs the player's current level again from its stored action
//   instead of showing the map (the controls stay hidden until then).
// - Back opens the game break menu (exit closes the map, options opens the options); Escape closes
//   the map at once.
// - Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/campaign.h"
#include "core/campaign_player.h"
#include "gui/screens/basic_screen.h"

namespace ravel::wren {
class ImageTextPushButton;
class TextSpot;
namespace quests {
class Quest;
}
} // namespace ravel::wren

namespace ravel::gloam::gui {

class LevelButton;

class CampaignScreen : public BasicScreen {
public:
    CampaignScreen(ScreenSystem* system, bool resume);
    ~CampaignScreen() override;

    // The quest named "q" of the process-wide quest scripts; null before they are read or when the
    // scripts have none.
    static ravel::wren::quests::Quest* campaign_quest();
    // Reads the quest scripts again on the next screen made (tests and a changed levels folder).
    static void forget_quest_scripts();
    // True when every choice id of the group is among the player's done marks.
    static bool all_marks_done(const core::Campaign::Group& group, const core::CampaignPlayer& player);

    ravel::wren::ImageTextPushButton& back_button() const;
    const std::vector<std::shared_ptr<LevelButton>>& level_buttons() const;
    // The button of the level index of the current group; null when it has none.
    LevelButton* level_button(int level) const;
    const std::optional<core::LevelID>& chosen_level() const;
    unsigned action_index() const;
    int chapter() const;
    int group() const;
    float first_plane_alpha() const;
    const ravel::wren::TextSpot& choose_level_caption() const;
    const ravel::wren::TextSpot& chosen_level_caption() const;

    // What the map does; reached by its buttons and by tests.
    void choose_group();
    void rebuild_level_buttons();
    void on_level_button(int level);
    void run_next_level_action();

protected:
    void on_activated() override;
    void on_calculate() override;
    // True while a level button's look or the first plane fades, or the caption of the level under
    // the cursor changed.
    bool step_changed_picture() const override;
    void on_escape() override;
    void on_screen_control_draw(Wren::Graphics& graphics) override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

} // namespace ravel::gloam::gui
