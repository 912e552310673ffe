// The common part of the two screens that play a sub-quest's dialog over the campaign (the quest
// dialog and the scenario action): the host's quest callbacks, the sub-quest, the fade they appear
// with, and the way they end.
//
// Contract:
// - The events object is not owned and outlives the screen; without one (null) a default object
//   with empty handlers stands in. The sub-quest may be null (no dialog to show).
// - The push effect is a FaderPushScreenEffect of a quarter of a second, a member of the screen.
// - finish runs the sub-quest's actions with the events, queues the pop of the top screen of the
//   screen system, then calls the on-finished function when it is set. It acts once: a second call
//   (a second click before the pop is done) does nothing.
// - Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/screens/basic_screen.h"
#include "gui/quests/quest_scripts.h"

namespace ravel::amber_hill {

class FaderPushScreenEffect;

class SubQuestScreen : public gloam::gui::BasicModalScreen {
public:
    SubQuestScreen(gloam::gui::ScreenSystem* system, const std::string& skin_root, wren::quests::SubQuest* sub_quest,
                   wren::quests::QuestsEvents* events);
    ~SubQuestScreen() override;

    void set_on_finished(std::function<void()> on_finished) { on_finished_ = std::move(on_finished); }
    // Runs the sub-quest's actions, pops the top screen, calls the on-finished function; once.
    void finish();
    bool ended() const { return ended_; }

    wren::quests::QuestsEvents& events() const { return *events_; }
    wren::quests::SubQuest* sub_quest() const { return sub_quest_; }
    // The sub-quest's dialog; null when there is no sub-quest or it has none.
    const wren::quests::QuestDialog* dialog() const;
    FaderPushScreenEffect& fader() const { return *effect_; }

protected:
    wren::PushScreenEffect* create_push_effect() override;

private:
    wren::quests::QuestsEvents* events_;
    wren::quests::SubQuest* sub_quest_;
    std::unique_ptr<FaderPushScreenEffect> effect_;
    std::function<void()> on_finished_;
    bool ended_ = false;
};

} // namespace ravel::amber_hill
