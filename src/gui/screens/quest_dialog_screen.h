// The quest dialog: a modal screen that plays the dialog of one sub-quest of the quest scripts,
// one item at a time: the talker's picture ("root/quests/talkers/<talker>") with the phrase or
// question text, next and previous buttons, an ok button on the last phrase and one button per
// active answer of a question.
//
// Contract:
// - Navigation: a dialog of one item hides next and previous; previous is enabled past the first
//   item, next before the last one.
// - The k-th shown answer button (inactive answers leave no gap) sits at P + k * D, P and D the
//   position and offset of "<root>/answers". Choosing an answer reports "<sub-quest>-<index>" (its
//   0-based place among all answers of its question), runs its actions, then opens its follow-up
//   dialog on a nested page, or, without one, ends the conversation on the root page or goes back
//   to the parent page, whose answers are tested anew.
// - Ending (ok, or an answer without follow-up on the root page) runs the sub-quest's actions,
//   pops the top screen, then calls the on-finished function when set (gui/screens/sub_quest_screen.h).
// - It appears with the quarter-second fade (gui/effects/fader_push_effect.h).
// - Faults mended: a talker picture that cannot be had is logged and the page goes on without a
//   picture; a dialog without items (or no sub-quest or dialog at all) and a last question without
//   an active answer show the ok button, so that every dialog can be left.
// - Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/quests/quest_scripts.h"
#include "gui/screens/sub_quest_screen.h"

namespace ravel::wren {
class ImagePushButton;
class ImageTextPushButton;
class ImageSpot;
class TextSpot;
} // namespace ravel::wren

namespace ravel::amber_hill {

class QuestDialogScreen : public SubQuestScreen {
public:
    class DialogPage;

    // `events` outlives the screen; `on_answer` (may be empty) receives the mark of every answer
    // chosen.
    QuestDialogScreen(gloam::gui::ScreenSystem* system, wren::quests::SubQuest* sub_quest,
                      wren::quests::QuestsEvents* events, std::function<void(const std::string&)> on_answer);
    ~QuestDialogScreen() override;

    DialogPage& root_page() const { return *root_; }
    // The deepest page shown now.
    DialogPage& shown_page() const;

protected:
    void on_screen_control_draw(Wren::Graphics& graphics) override;

private:
    friend class DialogPage;
    std::function<void(const std::string&)> on_answer_;
    std::shared_ptr<DialogPage> root_;
};

class QuestDialogScreen::DialogPage : public wren::quests::QuestDialogEvents {
public:
    DialogPage(QuestDialogScreen* screen, const wren::quests::QuestDialog* dialog, DialogPage* parent);
    ~DialogPage() override;

    void fill_phrase(const wren::quests::QuestDialogPhrase& phrase) override;
    void fill_question(const wren::quests::QuestDialogQuestion& question) override;

    // Shows the current item again and updates the navigation.
    void show_item();
    void next();
    void previous();
    void hide();
    void show();
    void draw(Wren::Graphics& graphics);

    int item() const { return item_; }
    DialogPage* child() const { return child_.get(); }
    bool visible() const { return visible_; }
    // The ok button of a phrase, or the answer buttons of a question.
    const std::vector<std::shared_ptr<wren::ImageTextPushButton>>& buttons() const { return buttons_; }
    wren::ImagePushButton& next_button() const { return *next_; }
    wren::ImagePushButton& previous_button() const { return *previous_; }
    const wren::ImageSpot& picture() const { return *picture_; }
    const wren::TextSpot& text() const { return *text_; }

private:
    void show_talker(const wren::quests::QuestDialogPhrase& phrase);
    void add_ok_button(bool visible);
    void choose(const wren::quests::QuestDialogAnswer* answer);
    void update_navigation();
    bool is_last_item() const;

    DialogPage* parent_;
    std::shared_ptr<DialogPage> child_;
    QuestDialogScreen* screen_;
    const wren::quests::QuestDialog* dialog_;
    int item_ = 0;
    bool visible_ = true;
    std::unique_ptr<wren::ImageSpot> picture_;
    std::unique_ptr<wren::TextSpot> text_;
    std::vector<std::shared_ptr<wren::ImageTextPushButton>> buttons_;
    std::unique_ptr<wren::ImagePushButton> next_;
    std::unique_ptr<wren::ImagePushButton> previous_;
};

} // namespace ravel::amber_hill
