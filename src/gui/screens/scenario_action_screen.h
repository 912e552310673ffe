// The scenario action: a modal screen that shows one picture, given by file name, with the text of
// the first phrase of a sub-quest's dialog, and a next button that ends it.
//
// Contract:
// - The picture comes from the page's own object image cache (core::ObjImagesCache::image, the
//   main skin's picture of the path) and sits at (0, 0) of the screen's root control with the
//   image's size. The text uses the skin font "DebugFont" in opaque black, at the position and
//   within the size of "menu/scenario-action/text", fitted to its text.
// - Only the dialog's first item is shown; when it is a question, or there is no dialog or it has
//   no items, neither picture nor text is shown. The next button ("menu/scenario-action/next") is
//   visible from the start and ends the screen (gui/screens/sub_quest_screen.h: the sub-quest's actions,
//   the pop, then on-finished).
// - Faults mended: a picture that cannot be had is logged ("Can not load image: <file>") and the
//   action goes on with its text and button; a missing "DebugFont" is logged and the text is left
//   without a font (it draws nothing), instead of ending the game.
// - It appears with the quarter-second fade (gui/effects/fader_push_effect.h). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "gui/screens/sub_quest_screen.h"

namespace ravel::wren {
class ImagePushButton;
class ImageSpot;
class TextSpot;
} // namespace ravel::wren

namespace ravel::amber_hill {

class ScenarioActionScreen : public SubQuestScreen {
public:
    class DialogPage;

    // `events` outlives the screen; `image` is the picture's file name.
    ScenarioActionScreen(gloam::gui::ScreenSystem* system, wren::quests::SubQuest* sub_quest,
                         wren::quests::QuestsEvents* events, const std::string& image);
    ~ScenarioActionScreen() override;

    DialogPage& page() const { return *page_; }

protected:
    void on_screen_control_draw(Wren::Graphics& graphics) override;

private:
    std::shared_ptr<DialogPage> page_;
};

class ScenarioActionScreen::DialogPage : public wren::quests::QuestDialogEvents {
public:
    DialogPage(ScenarioActionScreen* screen, const wren::quests::QuestDialog* dialog, std::string image);
    ~DialogPage() override;

    // Shows the dialog's first item.
    void show_item();
    void fill_phrase(const wren::quests::QuestDialogPhrase& phrase) override;
    void draw(Wren::Graphics& graphics);

    const std::string& image_name() const { return image_name_; }
    const wren::ImageSpot& picture() const { return *picture_; }
    const wren::TextSpot& text() const { return *text_; }
    wren::ImagePushButton& next_button() const { return *next_; }

private:
    struct Cache;
    std::string image_name_;
    const wren::quests::QuestDialog* dialog_;
    int item_ = 0;
    std::unique_ptr<wren::ImageSpot> picture_;
    std::unique_ptr<wren::TextSpot> text_;
    std::unique_ptr<wren::ImagePushButton> next_;
    std::unique_ptr<Cache> cache_;
};

} // namespace ravel::amber_hill
