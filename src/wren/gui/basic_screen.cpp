/*
 * Builds a screen from three controls: the root ScreenControl, a full-screen shade picture for
 * modal screens, and a push effect control. The root draws the skin background and passes clicks,
 * Enter, Escape, mouse moves and drawing to its BasicScreen. The on_enabled and on_disabled hooks
 * switch the root widget's flags and the shade. A push effect started by on_pushed hides the
 * controls and is advanced by on_calculate once per drawn frame; when it finishes, end_effect
 * removes it and the controls are shown again. create_screen_image draws the root's tree into a
 * new image.
 */
#include "wren/gui/basic_screen.h"

#include "base/exception.h"
#include "base/profile.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/widget_manager.h"
#include "wren/control_impl.h"
#include "wren/gui/screen_system.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/static_controls.h"
#include "wren/window_messages.h"

namespace ravel::wren {

namespace {

// Every widget flag: what disabling removes from the root control's widget.
constexpr std::uint32_t kAllWidgetFlags = 63;
// What enabling adds: every flag but the one that would mark the tree dirty at every update; the
// screen system asks for a redraw after a step that may have changed the picture.
constexpr std::uint32_t kShownWidgetFlags = kAllWidgetFlags & ~Wren::WidgetFlags::MarkDirty;

// Takes the widget out of whatever holds it (the widget manager or a parent widget).
void detach_widget(Control& control)
{
    // A widget that nothing holds is left alone.
    Wren::Widget& widget = control.widget();
    if (widget.mParent != nullptr)
        widget.mParent->RemoveChild(&widget);
}

} // namespace

// ---- Push effect control ----

void PushScreenEffectControl::draw(Wren::Graphics& graphics)
{
    // This flag is set on every draw, even without an effect; on_calculate reads it to advance the
    // effect once per drawn frame.
    drawn_ = true;
    if (effect_ != nullptr)
        effect_->on_draw(graphics);
}

void PushScreenEffectControl::set_effect(PushScreenEffect* effect)
{
    effect_ = effect;
    // Clearing the flag makes a new effect wait for a frame drawn after it was set.
    drawn_ = false;
}

// ---- Screen control ----

struct ScreenControl::Impl_ {
    std::string name;
    BasicScreen* screen;
    Wren::Image* background = nullptr;
    SkinImagePtr skin_background; // keeps a picture of the skin's cache alive
};

ScreenControl::ScreenControl(const std::string& name, BasicScreen* screen)
    : Control(name), impl_(std::make_unique<Impl_>())
{
    impl_->name = name;
    impl_->screen = screen;
    Skin* s = skin();
    // Without a name or a skin there is no background. A skin node with a path gives an image kept
    // alive by skin_background; otherwise the plain image resource "<name>/background" is used.
    if (!name.empty() && s != nullptr) {
        if (s->value_exist(name + "/background-image/@path")) {
            impl_->skin_background = s->node_image(name + "/background-image", false);
            impl_->background = impl_->skin_background.get();
        } else {
            impl_->background = s->find_image(name + "/background");
        }
    }
    // A size from the skin wins; only a control that is still 0 by 0 takes the background's size.
    if (dimensions() == Size(0, 0) && impl_->background != nullptr)
        set_dimensions(Size(impl_->background->GetWidth(), impl_->background->GetHeight()));
}

// The root's widget is taken out of its holder before the Control base is destroyed.
ScreenControl::~ScreenControl() { detach_widget(*this); }

EventResult ScreenControl::process_event(events::Event& event)
{
    // Without a screen nothing is taken. A screen that is not on top claims every event only when
    // it is modal. The top screen always reports the event handled, so no event passes through it.
    BasicScreen* screen = impl_->screen;
    if (screen == nullptr)
        return EventResult();
    if (!screen->is_top())
        return EventResult(screen->is_modal());
    // A receiver already set means a control above handled the event, so the screen's own click,
    // Enter and Escape reactions are skipped.
    if (event.receiver() == nullptr) {
        if (dynamic_cast<SelectPressEvent*>(&event) != nullptr) {
            screen->on_click();
        } else if (auto* key = dynamic_cast<KeyPressEvent*>(&event)) {
            if (key->key() == static_cast<std::int32_t>(messages::KeyEnter))
                screen->on_enter();
            else if (key->key() == static_cast<std::int32_t>(messages::KeyEscape))
                screen->on_escape();
        }
    }
    return EventResult(true);
}

void ScreenControl::draw(Wren::Graphics& graphics)
{
    if (Wren::Image* background = impl_->background) {
        const Size size = dimensions();
        // An image of exactly the control's size is drawn as it is; any other image is scaled to
        // fill the control.
        if (background->GetWidth() == size.width && background->GetHeight() == size.height)
            graphics.DrawImage(background, 0, 0);
        else
            graphics.DrawImageScaled(background, 0, 0, size.width, size.height);
    }
    if (impl_->screen != nullptr)
        impl_->screen->on_screen_control_draw(graphics);
}

void ScreenControl::on_mouse_move(int x, int y)
{
    if (impl_->screen != nullptr)
        impl_->screen->on_mouse_move(x, y);
}

BasicScreen* ScreenControl::screen() const { return impl_->screen; }

Wren::Image* ScreenControl::background() const { return impl_->background; }

void ScreenControl::set_background(Wren::Image* image)
{
    impl_->background = image;
    // Dropping the skin reference releases the skin picture; the image given here is not owned.
    impl_->skin_background.reset();
    mark_dirty();
}

void ScreenControl::set_centred(bool centred)
{
    // false leaves the position as it is; it does not undo an earlier centring.
    if (!centred)
        return;
    const ScreenSize screen = screen_size();
    const Size size = dimensions();
    // Each half is divided separately: on an 800 by 600 screen a 300 by 201 control goes to (400 -
    // 150, 300 - 100) = (250, 200).
    set_position(Point(screen.width / 2 - size.width / 2, screen.height / 2 - size.height / 2));
}

std::optional<bool> ScreenControl::top_screen_answer() const
{
    // A screen control always gives an answer: false when it has no screen.
    return impl_->screen != nullptr && impl_->screen->is_top();
}

// ---- Basic screen ----

struct BasicScreen::Impl_ {
    std::string name;
    Wren::MemoryImage shade_image;
    std::unique_ptr<StaticImage> shade_control;
    std::unique_ptr<ScreenControl> root;
    float shade_opacity = 0.0f;
    PushScreenEffect* effect = nullptr;
    std::unique_ptr<PushScreenEffectControl> effect_control;
};

PushScreenEffect::~PushScreenEffect()
{
    // The effect ends the screen's effect only while it is still that screen's current effect.
    if (screen_ != nullptr && screen_->impl_ != nullptr && screen_->impl_->effect == this)
        screen_->end_effect();
}

BasicScreen::BasicScreen(ScreenSystem* system, const std::string& name)
    : ravel::screens::Screen(system), impl_(std::make_unique<Impl_>())
{
    impl_->name = name;
    impl_->root = std::make_unique<ScreenControl>(name, this);
    const ScreenSize size = screen_size();
    impl_->shade_image.Create(size.width, size.height);
    const int open_modals = system != nullptr ? system->modal_screens() : 0;
    // The shade darkens less the more modal screens are already open: 0 gives 128, 1 gives 64, 3
    // gives 32.
    set_shade_byte(128 / (open_modals + 1));
    impl_->shade_control = std::make_unique<StaticImage>(std::string());
    // set_shade_byte ran before the shade control existed, so its show_shade_picture call did
    // nothing; this call gives the new control its picture. The control then stays hidden until
    // on_enabled shows it.
    show_shade_picture();
    impl_->shade_control->hide();
    impl_->effect_control = std::make_unique<PushScreenEffectControl>();
    // The effect control covers the whole screen from its top-left corner.
    impl_->effect_control->set_position(Control::Point(0, 0));
    impl_->effect_control->set_dimensions(Control::Size(size.width, size.height));
}

BasicScreen::~BasicScreen()
{
    if (ScreenSystem* system = screen_system())
        system->screen_destroyed(this);
    if (impl_->effect != nullptr)
        impl_->effect->running_ = false;
    // The effect and shade widgets may sit in the widget manager, so they are taken out before
    // their controls are destroyed.
    detach_widget(*impl_->effect_control);
    detach_widget(*impl_->shade_control);
    impl_->root.reset();
    impl_->effect_control.reset();
    impl_->shade_control.reset();
}

ScreenControl& BasicScreen::control() const
{
    // Throws a logic error when no root control is held.
    if (impl_->root == nullptr)
        throw_logic_error({"wren/gui/basic_screen.cpp", __LINE__, "ravel::wren::BasicScreen::control"},
                          "There is no control installed.");
    return *impl_->root;
}

ScreenSystem* BasicScreen::screen_system() const
{
    return static_cast<ScreenSystem*>(ravel::screens::Screen::screen_system());
}

const std::string& BasicScreen::name() const { return impl_->name; }

ravel::math::Dimensions2i BasicScreen::dimensions() const { return control().dimensions(); }

void BasicScreen::set_controls_visible(bool visible)
{
    // Only a modal screen has its shade shown or hidden together with its controls.
    if (is_modal())
        impl_->shade_control->set_visible(visible);
    control().set_visible(visible);
}

// Rounds to the nearest byte: 0.5 gives 128 (127.5 + 0.5), and 0.3 gives 77. Values outside 0 to 1
// are clamped by set_shade_byte.
void BasicScreen::set_shade_alpha(float alpha) { set_shade_byte(static_cast<int>(alpha * 255.0f + 0.5f)); }

float BasicScreen::shade_alpha() const { return impl_->shade_opacity; }

void BasicScreen::set_shade_byte(int alpha)
{
    // The shade is redrawn from scratch at the clamped alpha. The stored opacity is that byte
    // divided by 255, so shade_alpha returns the rounded value: 0.3 reads back as 77 / 255.
    alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    Wren::MemoryImage& image = impl_->shade_image;
    image.Clear();
    if (alpha > 0)
        image.FillRect(Wren::Rect(0, 0, image.GetWidth(), image.GetHeight()), Wren::Color(0, 0, 0, alpha),
                       Wren::DRAWMODE_NORMAL);
    impl_->shade_opacity = static_cast<float>(alpha) / 255.0f;
    show_shade_picture();
}

// A clear shade changes no pixel: its control then has no picture, so that a frame does not walk
// a screen's worth of transparent pixels (nor build their display tables) to draw nothing.
void BasicScreen::show_shade_picture()
{
    if (impl_->shade_control != nullptr)
        impl_->shade_control->set_image(impl_->shade_opacity > 0.0f ? &impl_->shade_image : nullptr);
}

Wren::MemoryImage& BasicScreen::shade_image() const { return impl_->shade_image; }

Control& BasicScreen::shade_control() const { return *impl_->shade_control; }

PushScreenEffectControl& BasicScreen::effect_control() const { return *impl_->effect_control; }

PushScreenEffect* BasicScreen::push_effect() const { return impl_->effect; }

void BasicScreen::attach_shade()
{
    // Nothing happens without a screen system or a widget manager.
    if (ScreenSystem* system = screen_system(); system != nullptr && system->widget_manager() != nullptr)
        system->widget_manager()->AddChild(&impl_->shade_control->widget());
}

void BasicScreen::detach_shade() { detach_widget(*impl_->shade_control); }

void BasicScreen::on_enabled()
{
    // While a push effect runs, the shade stays hidden; it is shown when the effect ends through
    // set_controls_visible.
    if (is_modal() && impl_->effect == nullptr)
        impl_->shade_control->set_visible(true);
    Wren::Widget& widget = control().widget();
    // Enabling adds the shown flags, removes none and marks the widget dirty so that it is
    // redrawn.
    widget.mAddMask = kShownWidgetFlags;
    widget.mRemoveMask = 0;
    widget.FlagDirty();
}

void BasicScreen::on_disabled()
{
    // Disabling during an effect ends it and shows the controls again, without calling
    // on_push_effect_done.
    if (impl_->effect != nullptr) {
        end_effect();
        set_controls_visible(true);
    }
    if (is_modal())
        impl_->shade_control->set_visible(false);
    Wren::Widget& widget = control().widget();
    widget.mAddMask = 0;
    widget.mRemoveMask = kAllWidgetFlags;
}

void BasicScreen::on_activated()
{
    if (ScreenSystem* system = screen_system())
        system->set_cursor_kind(0);
    // Only a modal screen is centred; any other screen keeps its position.
    control().set_centred(is_modal());
}

void BasicScreen::on_pushed()
{
    // Without an effect the screen shows as it is. Otherwise the effect is recorded, its control
    // goes into the widget manager and is linked to it, the controls are hidden and the effect
    // starts. running_ is set last, so on_calculate advances it only after on_start.
    PushScreenEffect* effect = create_push_effect();
    if (effect == nullptr)
        return;
    impl_->effect = effect;
    if (ScreenSystem* system = screen_system(); system != nullptr && system->widget_manager() != nullptr)
        system->widget_manager()->AddChild(&impl_->effect_control->widget());
    impl_->effect_control->set_effect(effect);
    effect->control_ = impl_->effect_control.get();
    hide_controls();
    effect->on_start();
    effect->running_ = true;
}

void BasicScreen::on_calculate()
{
    PushScreenEffect* effect = impl_->effect;
    if (effect == nullptr || !effect->running_)
        return;
    PushScreenEffectControl& control = *impl_->effect_control;
    // The control is marked dirty at every step so that a frame gets drawn for it.
    control.mark_dirty();
    // An effect advances only on drawn frames.
    if (!control.drawn())
        return;
    control.clear_drawn();
    // The effect continues while on_step returns true; when it returns false, the effect ends, the
    // controls are shown and on_push_effect_done is called.
    if (effect->on_step())
        return;
    end_effect();
    set_controls_visible(true);
    on_push_effect_done();
}

void BasicScreen::end_effect()
{
    // With no effect running, this only detaches the control and clears the links.
    detach_widget(*impl_->effect_control);
    if (impl_->effect != nullptr)
        impl_->effect->running_ = false;
    impl_->effect = nullptr;
    impl_->effect_control->set_effect(nullptr);
}

std::unique_ptr<Wren::MemoryImage> create_screen_image(BasicScreen& screen)
{
    ProfileScope scope("create_screen_image");
    const auto size = screen.dimensions();
    auto image = std::make_unique<Wren::MemoryImage>();
    image->Create(size.width, size.height);
    image->Clear();
    ScreenControl& root = screen.control();
    // draw_at draws nothing for a hidden control, so the root is made visible for the drawing and
    // then given back its earlier visibility.
    const bool visible = root.is_visible();
    root.set_visible(true);
    Wren::Graphics graphics(image.get());
    root.draw_at(graphics, 0, 0);
    root.set_visible(visible);
    return image;
}

} // namespace ravel::wren
