/*
 * Builds the game's common text dialog. The own root's "type" attribute picks a frame under
 * "menu/dialogs/", which supplies the fonts, the colours and the title's y; the own root supplies
 * the texts, the text block's place and an optional background picture. The constructor fills
 * own_root and dialog_root before it calls load_texts, which reads both. load_texts can be called
 * again later to swap the texts and lay them out anew. Drawing puts the title first and the text
 * after it.
 */
#include "gui/screens/modal_screen_with_text.h"

#include "framework/graphics/memory_image.h"
#include "gui/effects/wave_push_effect.h"
#include "wren/gui/basic_screen.h"
#include "wren/skin.h"
#include "wren/text_spot.h"

namespace ravel::gloam::gui {

// Each caller gets a new wave transition built over this screen, and the caller owns it.
std::unique_ptr<ravel::wren::PushScreenEffect> make_modal_push_effect(BasicScreen& screen)
{
    return std::make_unique<WavePushScreenEffect>(&screen);
}

namespace {

// Throws std::logic_error when no main skin is loaded, instead of dereferencing null; every skin
// lookup in this file goes through it.
ravel::wren::Skin& modal_main_skin()
{
    ravel::wren::Skin* skin = ravel::wren::skin();
    if (skin == nullptr)
        throw std::logic_error("a dialog needs the main skin");
    return *skin;
}

// This runs before the base class is built, because the base needs the frame's root: a type
// attribute "small" gives "menu/dialogs/small".
std::string dialog_root_of(const std::string& own_root)
{
    return "menu/dialogs/" + modal_main_skin().string_value(own_root, "type");
}

} // namespace

// own_root is where the texts, the text block's place and the background come from; dialog_root is
// where the fonts, the colours and the title's y come from.
struct ModalScreenWithText::Impl_ {
    ravel::wren::SkinImagePtr background;
    ravel::wren::StringSpot title;
    ravel::wren::TextSpot text;
    std::string own_root;
    std::string dialog_root;
};

ModalScreenWithText::ModalScreenWithText(ScreenSystem* system, const std::string& own_root)
    : BasicModalScreen(system, dialog_root_of(own_root)), impl_(std::make_unique<Impl_>())
{
    impl_->own_root = own_root;
    // name() is the skin root passed to the base, that is the result of dialog_root_of, so the
    // type attribute is read only once.
    impl_->dialog_root = name();
    ravel::wren::Skin& skin = modal_main_skin();
    impl_->title.set_font(skin.font(impl_->dialog_root + "/title/font"));
    impl_->text.set_font(skin.font(impl_->dialog_root + "/text/font"));
    impl_->title.set_color(skin.color(impl_->dialog_root + "/title"));
    impl_->text.set_color(skin.color(impl_->dialog_root + "/text"));
    // This must follow the two assignments above: load_texts takes its positions from own_root and
    // dialog_root, and only the texts from its argument.
    load_texts(own_root);
    if (skin.attribute_exist(own_root, "background")) {
        // The true argument loads the picture outside the skin's cache; a null result leaves the
        // frame's own background and size.
        impl_->background = skin.image_by_path(skin.string_value(own_root, "background"), true);
        if (impl_->background) {
            control().set_background(impl_->background.get());
            control().set_dimensions({impl_->background->GetCelWidth(), impl_->background->GetCelHeight()});
        }
    }
}

ModalScreenWithText::~ModalScreenWithText() = default;

void ModalScreenWithText::load_texts(const std::string& root)
{
    ravel::wren::Skin& skin = modal_main_skin();
    impl_->title.set_text(skin.text(root + "/@title"));
    impl_->text.set_text(skin.text(root + "/@text"));
    // Centring example: a control 400 wide and a title 120 wide put the title at x 140.
    const int width = dimensions().width;
    impl_->title.set_position(
        {(width - impl_->title.text_dimensions().width) / 2, skin.position(impl_->dialog_root + "/title").y});
    impl_->text.set_position(skin.position(impl_->own_root + "/text"));
    impl_->text.set_center_lines(1);
    impl_->title.set_dimensions(impl_->title.text_dimensions());
    // A card's picture is narrower than its root where it leaves room for its shadow: the text
    // node's own size keeps the lines on the card.
    const std::string text_node = impl_->own_root + "/text";
    impl_->text.set_dimensions(skin.attribute_exist(text_node, "dimensions") ? skin.dimensions(text_node)
                                                                             : dimensions());
}

const std::string& ModalScreenWithText::own_root() const { return impl_->own_root; }
const std::string& ModalScreenWithText::dialog_root() const { return impl_->dialog_root; }
const std::wstring& ModalScreenWithText::title() const { return impl_->title.text(); }
const std::wstring& ModalScreenWithText::text() const { return impl_->text.text(); }
ravel::wren::TextSpot& ModalScreenWithText::text_spot() { return impl_->text; }
ravel::math::Point2i ModalScreenWithText::title_position() const { return impl_->title.position(); }

void ModalScreenWithText::on_screen_control_draw(Wren::Graphics& graphics)
{
    impl_->title.draw(graphics);
    impl_->text.draw(graphics);
}

} // namespace ravel::gloam::gui
