// The screens the campaign opens for its quest actions, made and kept by the session controller.
//
// Contract:
// - open_quest_dialog pushes a modal quest dialog of the sub-quest (null gives an empty dialog
//   that can be left) with the host's events; every answer mark goes to on_answer, and on_finished
//   runs once the dialog has popped itself.
// - open_scenario_action shows the sub-quest's scenario picture and first phrase the same way; its
//   next button ends it.
// - Main thread only.
#pragma once

#include <functional>
#include <string>

namespace ravel::wren::quests {
class QuestsEvents;
class SubQuest;
} // namespace ravel::wren::quests

namespace ravel::gloam::gui {

class ScreenSystem;

void open_quest_dialog(ScreenSystem& screens, ravel::wren::quests::SubQuest* sub_quest,
                       ravel::wren::quests::QuestsEvents* events, std::function<void(const std::string&)> on_answer,
                       std::function<void()> on_finished);
void open_scenario_action(ScreenSystem& screens, ravel::wren::quests::SubQuest* sub_quest,
                          ravel::wren::quests::QuestsEvents* events, const std::string& image,
                          std::function<void()> on_finished);

} // namespace ravel::gloam::gui
