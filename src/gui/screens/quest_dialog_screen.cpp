/*
 * Plays one sub-quest's dialog as a chain of pages: the screen owns the root page, and each page
 * owns at most one child page, opened when an answer has a follow-up dialog. A page shows its
 * current item by asking the dialog to visit it, which calls back fill_phrase or fill_question to
 * set the talker picture, the text and the buttons. Opening a child hides its parent, and going
 * back hides the child again without dropping it. So the shown page is the first page in the chain
 * whose child is missing or hidden, while drawing walks the whole chain.
 */
#include "gui/screens/quest_dialog_screen.h"

#include "base/log.h"
#include "framework/graphics/memory_image.h"
#include "gui/screens/dialog_button.h"
#include "gui/app/screen_system.h"
#include "wren/buttons.h"
#include "wren/gui/basic_screen.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/spot.h"
#include "wren/table_layout.h"
#include "wren/text_spot.h"

namespace ravel::amber_hill {

namespace {

// Skin root shared by the screen and every page; each node path below is built by appending to it.
const std::string kQuestDialogRoot = "menu/quest_dialog";

} // namespace

QuestDialogScreen::QuestDialogScreen(gloam::gui::ScreenSystem* system, wren::quests::SubQuest* sub_quest,
                                     wren::quests::QuestsEvents* events,
                                     std::function<void(const std::string&)> on_answer)
    : SubQuestScreen(system, kQuestDialogRoot, sub_quest, events), on_answer_(std::move(on_answer))
{
    // The root page has no parent, so an answer without a follow-up on it finishes the screen. If
    // dialog() is null, show_item shows only the ok button.
    root_ = std::make_shared<DialogPage>(this, dialog(), nullptr);
    root_->show_item();
}

QuestDialogScreen::~QuestDialogScreen() = default;

QuestDialogScreen::DialogPage& QuestDialogScreen::shown_page() const
{
    DialogPage* page = root_.get();
    // Stops at the first child that is missing or hidden. Example: the root with a hidden child
    // left from an earlier answer returns the root.
    while (page->child() && page->child()->visible())
        page = page->child();
    return *page;
}

void QuestDialogScreen::on_screen_control_draw(Wren::Graphics& graphics)
{
    // Every page in the chain is drawn, hidden ones too, but only picture and text are drawn here;
    // the buttons are controls of the screen.
    for (DialogPage* page = root_.get(); page; page = page->child())
        page->draw(graphics);
}

QuestDialogScreen::DialogPage::DialogPage(QuestDialogScreen* screen, const wren::quests::QuestDialog* dialog,
                                          DialogPage* parent)
    : parent_(parent), screen_(screen), dialog_(dialog), picture_(std::make_unique<wren::ImageSpot>()),
      text_(std::make_unique<wren::TextSpot>()),
      next_(std::make_unique<wren::ImagePushButton>(&screen->control(), kQuestDialogRoot + "/next")),
      previous_(std::make_unique<wren::ImagePushButton>(&screen->control(), kQuestDialogRoot + "/prev"))
{
    // Both arrows call this page's own next and previous, which stop at the ends of the dialog.
    next_->set_click_handler([this] { next(); });
    previous_->set_click_handler([this] { previous(); });
}

QuestDialogScreen::DialogPage::~DialogPage() = default;

bool QuestDialogScreen::DialogPage::is_last_item() const
{
    // A page without a dialog counts as being on its last item. Example: 3 items with item_ 2
    // gives 2 + 1 >= 3, so it is last.
    return dialog_ == nullptr || item_ + 1 >= dialog_->item_count();
}

void QuestDialogScreen::DialogPage::show_talker(const wren::quests::QuestDialogPhrase& phrase)
{
    wren::Skin& skin = *wren::skin();
    // The picture is found by the phrase's talker name under the skin's talkers node.
    const std::string picture_node = "root/quests/talkers/" + phrase.talker;
    Wren::MemoryImage* image = skin.find_image(picture_node);
    if (image) {
        picture_->set_image(image);
        picture_->set_dimensions({image->GetWidth(), image->GetHeight()});
        // Follows the page's visibility, so filling a hidden page does not reveal its picture.
        picture_->set_visible(visible_);
    } else {
        // A missing picture is no reason to end the game: the phrase goes on without one.
        log_error.entry() << "Can not get resource: " << picture_node << '\n';
        picture_->set_image(nullptr);
        picture_->set_dimensions({0, 0});
        picture_->hide();
    }
    // Both branches end here, so the spot keeps the skin's talker position even without an image.
    picture_->set_position(skin.position(kQuestDialogRoot + "/talker"));

    text_->set_font(skin.font_by_path("root/quests/font"));
    text_->set_color(skin.color(kQuestDialogRoot + "/text"));
    text_->set_dimensions(skin.dimensions(kQuestDialogRoot + "/text"));
    text_->set_text(phrase.text);
    text_->fit_to_text();
    text_->set_position(skin.position(kQuestDialogRoot + "/text"));
    text_->set_visible(visible_);
}

void QuestDialogScreen::DialogPage::add_ok_button(bool visible)
{
    wren::Skin& skin = *wren::skin();
    std::shared_ptr<wren::ImageTextPushButton> ok = gloam::gui::make_push_button(
        screen_->control(), kQuestDialogRoot + "/ok", [screen = screen_] { screen->finish(); });
    ok->set_text(skin.text("menu/buttons/ok"));
    const ravel::math::Point2i line = skin.position(kQuestDialogRoot + "/buttons_down_line");
    const ravel::math::Dimensions2i size = ok->dimensions();
    // Centred horizontally on the line, with its bottom edge on it. Example: line (400, 500) and
    // size 120x40 give (340, 460).
    ok->set_position({line.x - size.width / 2, line.y - size.height});
    // The requested visibility is combined with the page's, so a hidden page keeps its ok hidden.
    ok->set_visible(visible && visible_);
    buttons_.push_back(std::move(ok));
}

void QuestDialogScreen::DialogPage::fill_phrase(const wren::quests::QuestDialogPhrase& phrase)
{
    show_talker(phrase);
    buttons_.clear();
    // An ok is added for every phrase but shown only on the last item; earlier phrases are left by
    // next.
    add_ok_button(is_last_item());
}

void QuestDialogScreen::DialogPage::fill_question(const wren::quests::QuestDialogQuestion& question)
{
    show_talker(question.phrase);
    {
        // The table lives only for this block, binding the text spot to the skin's talk table
        // cell.
        wren::TableLayout table(wren::skin_file(), kQuestDialogRoot + "/talk_table");
        table.bind_cell(text_.get(), "text");
    }
    buttons_.clear();
    wren::Skin& skin = *wren::skin();
    ravel::math::Point2i place = skin.position(kQuestDialogRoot + "/answers");
    const ravel::math::Point2i step = skin.offset(kQuestDialogRoot + "/answers");
    // An inactive answer is skipped before place advances, so no gap is left. Example: P (100,
    // 200) and D (0, 40) put the second active answer at (100, 240), even after an inactive one.
    for (const auto& answer : question.answers) {
        if (!answer->is_active(screen_->events()))
            continue;
        const wren::quests::QuestDialogAnswer* chosen = answer.get();
        std::shared_ptr<wren::ImageTextPushButton> button = gloam::gui::make_push_button(
            screen_->control(), "menu/quest_dialog/answer", [this, chosen] { choose(chosen); });
        button->set_text(answer->text);
        button->set_position(place);
        button->set_visible(visible_);
        buttons_.push_back(std::move(button));
        place = {place.x + step.x, place.y + step.y};
    }
    // The last question with no answer to give still has to lead out.
    if (buttons_.empty() && is_last_item())
        add_ok_button(true);
}

void QuestDialogScreen::DialogPage::show_item()
{
    // The old item's buttons are dropped first; the visit below refills them.
    buttons_.clear();
    if (dialog_ == nullptr || dialog_->item_count() == 0) {
        // Nothing to say: only the way out.
        picture_->hide();
        text_->hide();
        add_ok_button(true);
    } else {
        // The dialog calls fill_phrase or fill_question on this page for item_.
        dialog_->visit(*this, item_);
    }
    update_navigation();
}

void QuestDialogScreen::DialogPage::update_navigation()
{
    const int count = dialog_ != nullptr ? dialog_->item_count() : 0;
    // With zero or one item, both arrows are hidden, and the enabling below still runs. Example:
    // count 3 with item 0 disables previous and enables next; item 2 does the reverse.
    if (count <= 1) {
        next_->hide();
        previous_->hide();
    }
    previous_->set_enabled(item_ > 0);
    next_->set_enabled(item_ + 1 < count);
}

void QuestDialogScreen::DialogPage::next()
{
    if (dialog_ == nullptr || item_ + 1 >= dialog_->item_count())
        return;
    ++item_;
    show_item();
}

void QuestDialogScreen::DialogPage::previous()
{
    if (item_ <= 0)
        return;
    --item_;
    show_item();
}

void QuestDialogScreen::DialogPage::hide()
{
    // visible_ is cleared first so that a later fill keeps new spots and buttons hidden.
    visible_ = false;
    next_->hide();
    previous_->hide();
    picture_->hide();
    text_->hide();
    for (const auto& button : buttons_)
        button->hide();
}

void QuestDialogScreen::DialogPage::show()
{
    visible_ = true;
    update_navigation();
    // The picture comes back only when it has a size, so a talker without an image stays hidden.
    picture_->set_visible(picture_->image_size().width > 0);
    text_->set_visible(true);
    for (const auto& button : buttons_)
        button->set_visible(true);
}

void QuestDialogScreen::DialogPage::draw(Wren::Graphics& graphics)
{
    picture_->draw(graphics);
    text_->draw(graphics);
}

void QuestDialogScreen::DialogPage::choose(const wren::quests::QuestDialogAnswer* answer)
{
    const wren::quests::QuestDialogQuestion* question = answer->question;
    // Example: sub-quest "well" and the second answer of its question give the mark "well-1". A
    // missing question gives "" + "-" + "-1".
    const std::string sub_quest = question && question->sub_quest ? question->sub_quest->name : std::string();
    if (screen_->on_answer_)
        screen_->on_answer_(sub_quest + "-" + std::to_string(question ? question->index_of(answer) : -1));
    answer->run_actions(screen_->events());
    if (answer->dialog) {
        hide();
        // Replacing child_ destroys any earlier child of this page.
        child_ = std::make_shared<DialogPage>(screen_, answer->dialog.get(), this);
        child_->show_item();
    } else if (parent_ == nullptr) {
        screen_->finish();
    } else {
        hide();
        parent_->show();
        // The parent refills its current item, so its answers are tested against events changed by
        // the actions just run.
        parent_->show_item();
    }
}

} // namespace ravel::amber_hill
