/*
 * Holds what the modal screens that play a sub-quest's dialog share: the quest events, the
 * sub-quest and a fader push effect of kFadeSeconds owned by the screen. finish guards itself with
 * ended_, so it runs the actions, pops and notifies at most once.
 */
#include "gui/screens/sub_quest_screen.h"

#include "gui/effects/fader_push_effect.h"
#include "gui/app/screen_system.h"

namespace ravel::amber_hill {

namespace {

constexpr float kFadeSeconds = 0.25f;

// A function-local static built on first use and shared by every screen given no events, so
// events_ is never null.
wren::quests::QuestsEvents& no_events()
{
    static wren::quests::QuestsEvents events;
    return events;
}

} // namespace

SubQuestScreen::SubQuestScreen(gloam::gui::ScreenSystem* system, const std::string& skin_root,
                               wren::quests::SubQuest* sub_quest, wren::quests::QuestsEvents* events)
    : BasicModalScreen(system, skin_root), events_(events != nullptr ? events : &no_events()), sub_quest_(sub_quest),
      effect_(std::make_unique<FaderPushScreenEffect>(this, kFadeSeconds))
{}

SubQuestScreen::~SubQuestScreen() = default;

const wren::quests::QuestDialog* SubQuestScreen::dialog() const
{
    return sub_quest_ != nullptr ? sub_quest_->dialog.get() : nullptr;
}

wren::PushScreenEffect* SubQuestScreen::create_push_effect() { return effect_.get(); }

void SubQuestScreen::finish()
{
    if (ended_)
        return;
    // Set before the actions run, so a call reached again from the actions or from the on-finished
    // function returns at once.
    ended_ = true;
    if (sub_quest_)
        sub_quest_->run_actions(*events_);
    screen_system()->pop_screen();
    if (on_finished_)
        on_finished_();
}

} // namespace ravel::amber_hill
