/*
 * Shows one picture and the first phrase of a sub-quest's dialog on a single page owned by the
 * screen. The page is filled through the dialog's visit, which calls fill_phrase when the first
 * item is a phrase; the picture comes from an image cache the page owns. The only way on is the
 * next button, which finishes the screen.
 */
#include "gui/screens/scenario_action_screen.h"

#include "base/log.h"
#include "core/obj_image_cache.h"
#include "framework/graphics/memory_image.h"
#include "gui/app/screen_system.h"
#include "wren/buttons.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/spot.h"
#include "wren/text_spot.h"

namespace ravel::amber_hill {

namespace {

const std::string kScenarioActionRoot = "menu/scenario-action";

} // namespace

// Defined here so that the header need not know the image cache type; the page owns it through
// cache_.
struct ScenarioActionScreen::DialogPage::Cache {
    gloam::core::ObjImagesCache images;
};

ScenarioActionScreen::ScenarioActionScreen(gloam::gui::ScreenSystem* system, wren::quests::SubQuest* sub_quest,
                                           wren::quests::QuestsEvents* events, const std::string& image)
    : SubQuestScreen(system, kScenarioActionRoot, sub_quest, events)
{
    // dialog() may be null; show_item then leaves both picture and text hidden.
    page_ = std::make_shared<DialogPage>(this, dialog(), image);
    page_->show_item();
}

ScenarioActionScreen::~ScenarioActionScreen() = default;

void ScenarioActionScreen::on_screen_control_draw(Wren::Graphics& graphics) { page_->draw(graphics); }

ScenarioActionScreen::DialogPage::DialogPage(ScenarioActionScreen* screen, const wren::quests::QuestDialog* dialog,
                                             std::string image)
    : image_name_(std::move(image)), dialog_(dialog), picture_(std::make_unique<wren::ImageSpot>()),
      text_(std::make_unique<wren::TextSpot>()),
      next_(std::make_unique<wren::ImagePushButton>(&screen->control(), kScenarioActionRoot + "/next")),
      cache_(std::make_unique<Cache>())
{
    // Both stay hidden until a phrase fills them, so a question or an empty dialog shows neither.
    picture_->hide();
    text_->hide();
    // Next finishes the screen directly; there is no second item to step to.
    next_->set_click_handler([screen] { screen->finish(); });
    next_->set_visible(true);
}

ScenarioActionScreen::DialogPage::~DialogPage() = default;

void ScenarioActionScreen::DialogPage::show_item()
{
    // item_ is never changed, so only item 0 is ever visited.
    if (dialog_ != nullptr)
        dialog_->visit(*this, item_);
}

void ScenarioActionScreen::DialogPage::fill_phrase(const wren::quests::QuestDialogPhrase& phrase)
{
    wren::Skin& skin = *wren::skin();
    // Looked up by the file name given to the screen, in this page's own cache.
    const gloam::core::ImagePtr image = cache_->images.image(image_name_);
    if (image) {
        picture_->set_image(image.get());
        picture_->set_dimensions({image->GetWidth(), image->GetHeight()});
        picture_->set_visible(true);
    } else {
        // A missing picture is no reason to end the game: the text and the way on stay.
        log_error.entry() << "Can not load image: " << image_name_ << '\n';
        picture_->set_image(nullptr);
        picture_->set_dimensions({0, 0});
        picture_->hide();
    }
    // Top-left corner of the screen's root control, at the image's own size.
    picture_->set_position({0, 0});

    Wren::Font* font = skin.find_font("DebugFont");
    if (font == nullptr)
        log_error.entry() << "Font resource not found: DebugFont\n";
    // The font may be null here; the text is still set and made visible.
    text_->set_font(font);
    text_->set_color(Wren::Color(0, 0, 0, 255));
    text_->set_position(skin.position(kScenarioActionRoot + "/text"));
    text_->set_dimensions(skin.dimensions(kScenarioActionRoot + "/text"));
    text_->set_text(phrase.text);
    text_->fit_to_text();
    text_->set_visible(true);
}

void ScenarioActionScreen::DialogPage::draw(Wren::Graphics& graphics)
{
    picture_->draw(graphics);
    text_->draw(graphics);
}

} // namespace ravel::amber_hill
