/*
 * Opens the screens that campaign actions start. A quest dialog is made, given the caller's
 * on-finished function and pushed as a modal kept screen through the screen system's session
 * controller. The controller holds it until it finishes, and the sweep then deletes it.
 */
#include "gui/campaign_action_screens.h"

#include <memory>

#include "base/not_yet_built.h"
#include "gui/quest_dialog_screen.h"
#include "gui/screen_system.h"
#include "gui/session_controller.h"

namespace ravel::gloam::gui {

void open_quest_dialog(ScreenSystem& screens, ravel::wren::quests::SubQuest* sub_quest,
                       ravel::wren::quests::QuestsEvents* events, std::function<void(const std::string&)> on_answer,
                       std::function<void()> on_finished)
{
    auto dialog =
        std::make_shared<ravel::amber_hill::QuestDialogScreen>(&screens, sub_quest, events, std::move(on_answer));
    dialog->set_on_finished(std::move(on_finished));
    // Kept rather than held here, because the dialog ends inside its own button handler.
    screens.session_controller()->push_modal_screen_kept(dialog);
}

void open_scenario_action(ScreenSystem& /*screens*/, ravel::wren::quests::SubQuest* /*sub_quest*/,
                          ravel::wren::quests::QuestsEvents* /*events*/, const std::string& /*image*/,
                          std::function<void()> on_finished)
{
    GLOAM_NOT_YET_BUILT("the scenario action's screen (the action is passed over)", "scenario action screen");
    if (on_finished)
        on_finished();
}

} // namespace ravel::gloam::gui
