/*
 * Runs a comic page as a small state machine over a list of fragments that the constructor reads
 * from the skin. Each fragment fades in at the centre while its text types out, then slides and
 * scales into its rectangle on the page. The next button and on_calculate both move the state
 * forward. next() turns presenting into moving, cuts a move short to the following fragment, and
 * closes a complete page. on_calculate fades the picture, types the text and advances the move
 * until progress reaches 1. The draw pass reads current, state, alpha and progress, and close() is
 * guarded so the pop and the end callback happen once.
 */
#include "gui/screens/comics_screen.h"

#include "base/profile.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/app/screen_system.h"
#include "wren/buttons.h"
#include "wren/config_value.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/static_controls.h"

namespace ravel::gloam::gui {

namespace {

// Skin root for the screen, its next and text controls, and the position_y lookup in
// presentation_point.
const std::string kComicsRoot = "menu/comics";

// Read only in on_pushed; when it is true the page closes before anything is shown.
ravel::wren::ConfigValueReadOnly<bool> skip_comics("debug/@skip_comics", false);

} // namespace

struct ComicsScreen::Impl_ {
    // One picture with its page rectangle and its text. The rectangle is kept as left, top, right,
    // bottom and turned back into width and height when drawn.
    struct Fragment {
        ravel::wren::SkinImagePtr picture;
        ravel::math::Rect rect;
        std::wstring text;
    };

    std::unique_ptr<ravel::wren::ImageTextPushButton> next;
    std::unique_ptr<ravel::wren::StaticText> text;
    std::vector<Fragment> fragments;
    // Index of the fragment being presented or moved. Once complete, drawing uses the fragment
    // count instead.
    unsigned current = 0;
    // Holds State values as an int. It starts at presenting so the first fragment fades in.
    int state = presenting;
    // Fade of the presented picture, 0 to 255, reset to 0 for each fragment.
    int alpha = 0;
    // 0 when a move starts; at 1 or more the fragment has reached its rectangle.
    float progress = 0.0f;
    std::function<void()> on_end;
    // Set by the first close() so later calls return early.
    bool closed = false;
    // Starts true so the first frame is drawn.
    bool step_changed = true;

    // Where a fragment is presented: centred across the screen at the common skin's height.
    ravel::math::Point2i presentation_point(const Wren::MemoryImage& picture) const
    {
        ravel::wren::Skin* common = ravel::wren::common_skin();
        const int y = common != nullptr ? common->int_value(kComicsRoot, "position_y", 0) : 0;
        // The x centres the picture's cel width: a screen 800 wide and a cel 300 wide give x 250.
        // The y is 0 without a common skin.
        return {(ravel::wren::screen_size().width - picture.GetCelWidth()) / 2, y};
    }
};

ComicsScreen::ComicsScreen(ScreenSystem* system, const std::string& images_folder, const std::string& fragments_path,
                           std::function<void()> on_end)
    : BasicScreen(system, kComicsRoot), impl_(std::make_unique<Impl_>())
{
    ravel::ProfileScope scope("ComicsScreen::ComicsScreen()");
    impl_->next = std::make_unique<ravel::wren::ImageTextPushButton>(&control(), kComicsRoot + "/next");
    impl_->text = std::make_unique<ravel::wren::StaticText>(&control(), kComicsRoot + "/text");
    impl_->on_end = std::move(on_end);
    // Clicking the button and any direct call to next() take the same path.
    impl_->next->set_click_handler([this] { next(); });

    ravel::wren::Skin* skin = ravel::wren::skin();
    ravel::wren::Skin* common = ravel::wren::common_skin();
    // Without a common skin the typing interval is 0.
    const float interval =
        common != nullptr ? common->number(kComicsRoot + "/text", "char_appear_speed", true, 0.0f) : 0.0f;
    impl_->text->set_typing(1, interval);
    impl_->text->text_spot().set_center_lines(1);

    // Reads image0, image1, and so on, until the first missing picture. With image0, image1 and
    // image3 present, the page has two fragments. Without a skin it has none.
    for (int i = 0; skin != nullptr; ++i) {
        const std::string index = std::to_string(i);
        Impl_::Fragment fragment;
        fragment.picture = skin->image_by_path(images_folder + "/image" + index, true);
        if (!fragment.picture)
            break;
        // Without a common skin the rectangle keeps its default value.
        if (common != nullptr) {
            const std::string node = fragments_path + "/fragment" + index;
            const ravel::math::Point2i at = common->position(node);
            const ravel::math::Dimensions2i size = common->dimensions(node);
            // A position of (10, 20) and a size of 100x50 give {10, 20, 110, 70}.
            fragment.rect = {at.x, at.y, at.x + size.width, at.y + size.height};
        }
        // The text comes from the screen's skin, while the rectangle comes from the common skin.
        fragment.text = skin->text(fragments_path + "/@text" + index);
        impl_->fragments.push_back(std::move(fragment));
    }
    // An empty page shows nothing here; on_pushed closes it instead.
    if (!impl_->fragments.empty())
        show_fragment(0);
}

ComicsScreen::~ComicsScreen()
{
    ravel::ProfileScope scope("~ComicsScreen()");
    // Releases the two controls, text before next, before the rest of impl_ (the fragments and the
    // end callback) is destroyed.
    impl_->text.reset();
    impl_->next.reset();
}

void ComicsScreen::show_fragment(unsigned index)
{
    // An index past the end is ignored and the state is left as it was.
    if (index >= impl_->fragments.size())
        return;
    impl_->current = index;
    // Back to presenting at alpha 0 so every fragment fades in from transparent. progress is not
    // touched here; next() sets it to 0 when a move starts.
    impl_->state = presenting;
    impl_->alpha = 0;
    // The text box takes the skin's size again for each fragment, when a skin is present.
    if (ravel::wren::Skin* skin = ravel::wren::skin())
        impl_->text->set_dimensions(skin->dimensions(kComicsRoot + "/text"));
    impl_->text->set_text(impl_->fragments[index].text);
}

void ComicsScreen::next()
{
    switch (impl_->state) {
    // First click on a presented fragment: start moving it toward its rectangle.
    case presenting:
        impl_->state = moving;
        impl_->progress = 0.0f;
        break;
    // A click during a move skips the rest of the animation, the same as progress reaching 1.
    case moving:
        if (impl_->current + 1 < impl_->fragments.size())
            show_fragment(impl_->current + 1);
        else
            impl_->state = complete;
        break;
    // A complete page (or any other state value) closes on the next click.
    default: close(); break;
    }
}

void ComicsScreen::close()
{
    // Both on_pushed and a click on a complete page can get here, so the end callback runs only
    // once.
    if (impl_->closed)
        return;
    impl_->closed = true;
    ravel::profile_reset();
    // Set to complete so the state still reads as finished after the pop.
    impl_->state = complete;
    // Popped before the callback runs, so the callback sees this screen already off the stack.
    screen_system()->pop_screen();
    if (impl_->on_end)
        impl_->on_end();
}

void ComicsScreen::on_pushed()
{
    BasicScreen::on_pushed();
    // Base handling comes first. Then a page with no fragments, or the debug flag, closes at once.
    if (impl_->fragments.empty() || skip_comics.value())
        close();
}

void ComicsScreen::on_calculate()
{
    ravel::ProfileScope scope("ComicsScreen::on_calculate()");
    BasicScreen::on_calculate();
    // Step length in seconds: 20 ms gives dt 0.02.
    const float dt = static_cast<float>(screen_system()->step_ms()) * 0.001f;
    // Once a fragment is shown whole and its text typed out the page stands still until the next
    // click.
    const int state = impl_->state;
    // Values saved before the update so step_changed can tell whether anything visible changed.
    const unsigned current = impl_->current;
    const int alpha = impl_->alpha;
    const int revealed = impl_->text->revealed();
    const float fraction = impl_->text->fraction();
    const bool visible = impl_->text->is_visible();
    switch (impl_->state) {
    case presenting:
        impl_->text->set_visible(true);
        impl_->text->update_typing(dt);
        // Adds 2 per step up to 255, so a fade from 0 takes 128 steps.
        impl_->alpha = std::min(impl_->alpha + 2, 255);
        break;
    case moving:
        impl_->text->set_visible(false);
        // The move accelerates. With dt 0.02 it goes 0, then 0.01075, then about 0.0223, each step
        // multiplying by 1.075 and adding the same 0.01075.
        impl_->progress = impl_->progress * 1.075f + dt * 0.5375f;
        // On arrival, advance exactly as a click during the move would.
        if (impl_->progress >= 1.0f) {
            if (impl_->current + 1 < impl_->fragments.size())
                show_fragment(impl_->current + 1);
            else
                impl_->state = complete;
        }
        break;
    default: impl_->text->set_visible(false); break;
    }
    // A move always counts as a change. Otherwise only a difference from the saved values does, so
    // a fully shown fragment with its text typed out stops redrawing.
    impl_->step_changed = impl_->state == moving || impl_->state != state || impl_->current != current ||
                          impl_->alpha != alpha || impl_->text->revealed() != revealed ||
                          impl_->text->fraction() != fraction || impl_->text->is_visible() != visible;
}

bool ComicsScreen::step_changed_picture() const { return impl_->step_changed; }

void ComicsScreen::on_screen_control_draw(Wren::Graphics& graphics)
{
    ravel::ProfileScope scope("ComicsScreen::on_screen_control_draw");
    const ravel::wren::ScreenSize screen = ravel::wren::screen_size();
    // Colour and colorize mode are saved here and restored at the end of the draw.
    const Wren::Color saved_color = graphics.GetColor();
    const bool saved_colorize = graphics.GetColorizeImages();
    graphics.SetColor(Wren::Color(0, 0, 0));
    graphics.FillRect(0, 0, screen.width, screen.height);

    // Fragments before current are already in place; a complete page places all of them. With
    // current 2 while presenting, fragments 0 and 1 are drawn.
    const std::size_t placed = impl_->state == complete ? impl_->fragments.size() : impl_->current;
    for (std::size_t i = 0; i < placed && i < impl_->fragments.size(); ++i) {
        const Impl_::Fragment& f = impl_->fragments[i];
        // Cel 0 of the picture is scaled into the fragment's rectangle.
        graphics.DrawImagePartScaled(
            f.picture.get(),
            Wren::Rect(f.rect.left, f.rect.top, f.rect.right - f.rect.left, f.rect.bottom - f.rect.top),
            f.picture->GetCelRect(0));
    }
    // A half-transparent black layer dims the placed fragments while one is still active.
    if (impl_->state != complete) {
        graphics.SetColor(Wren::Color(0, 0, 0, 128));
        graphics.FillRect(0, 0, screen.width, screen.height);
    }
    // The active fragment is drawn over the dimming layer.
    if (impl_->current < impl_->fragments.size() && impl_->state != complete) {
        const Impl_::Fragment& f = impl_->fragments[impl_->current];
        Wren::MemoryImage& picture = *f.picture;
        const ravel::math::Point2i at = impl_->presentation_point(picture);
        if (impl_->state == presenting) {
            // The fade uses white with alpha as the colour and colorize on, so the picture appears
            // with that opacity.
            graphics.SetColor(Wren::Color(255, 255, 255, impl_->alpha));
            graphics.SetColorizeImages(true);
            graphics.DrawImage(&picture, at.x, at.y);
        } else {
            // Interpolates linearly from the centred natural size to the rectangle. With t 0.5,
            // at.x 250 and rect.left 50, x is 150; the width moves the same way from the cel width
            // to the rectangle width.
            const float t = impl_->progress;
            const int w = picture.GetCelWidth();
            const int h = picture.GetCelHeight();
            const int x = static_cast<int>(at.x + t * (f.rect.left - at.x));
            const int y = static_cast<int>(at.y + t * (f.rect.top - at.y));
            const int width = static_cast<int>(w + t * ((f.rect.right - f.rect.left) - w));
            const int height = static_cast<int>(h + t * ((f.rect.bottom - f.rect.top) - h));
            graphics.DrawImagePartScaled(&picture, Wren::Rect(x, y, width, height), picture.GetCelRect(0));
        }
    }
    // Restores what was saved at the start so the following drawing is unaffected.
    graphics.SetColor(saved_color);
    graphics.SetColorizeImages(saved_colorize);
}

std::size_t ComicsScreen::fragment_count() const { return impl_->fragments.size(); }

unsigned ComicsScreen::current() const { return impl_->current; }

int ComicsScreen::state() const { return impl_->state; }

int ComicsScreen::alpha() const { return impl_->alpha; }

float ComicsScreen::progress() const { return impl_->progress; }

ravel::math::Rect ComicsScreen::fragment_rect(unsigned index) const
{
    // An index past the end gives a default rectangle.
    return index < impl_->fragments.size() ? impl_->fragments[index].rect : ravel::math::Rect{};
}

ravel::wren::ImageTextPushButton& ComicsScreen::next_button() const { return *impl_->next; }

ravel::wren::StaticText& ComicsScreen::text() const { return *impl_->text; }

} // namespace ravel::gloam::gui
