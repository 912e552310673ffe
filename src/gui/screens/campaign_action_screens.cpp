/*
 * Both helpers take a screen from the session controller, attach the finish callback and push the
 * screen as a modal one the controller keeps. The caller holds no reference to it afterwards.
 */
#include "gui/screens/campaign_action_screens.h"

#include <memory>

#include "gui/screens/quest_dialog_screen.h"
#include "gui/screens/scenario_action_screen.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"

namespace ravel::gloam::gui {

void open_quest_dialog(ScreenSystem& screens, ravel::wren::quests::SubQuest* sub_quest,
                       ravel::wren::quests::QuestsEvents* events, std::function<void(const std::string&)> on_answer,
                       std::function<void()> on_finished)
{
    SessionControllerBase& controller = *screens.session_controller();
    auto dialog = controller.quest_dialog_screen(sub_quest, events, std::move(on_answer));
    dialog->set_on_finished(std::move(on_finished));
    // The callback is in place before the push, so it is set by the time the screen can run and
    // close.
    controller.push_modal_screen_kept(dialog);
}

void open_scenario_action(ScreenSystem& screens, ravel::wren::quests::SubQuest* sub_quest,
                          ravel::wren::quests::QuestsEvents* events, const std::string& image,
                          std::function<void()> on_finished)
{
    SessionControllerBase& controller = *screens.session_controller();
    auto scenario = controller.scenario_action_screen(sub_quest, events, image);
    scenario->set_on_finished(std::move(on_finished));
    controller.push_modal_screen_kept(scenario);
}

} // namespace ravel::gloam::gui
