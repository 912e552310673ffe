/*
 * Builds the credits page with an ok button that pops it, the publisher line, and the main-menu
 * decorations. The decorations are created lazily in on_calculate and then updated at every step.
 * Drawing layers the decorations, then the background picture and the title picture, both taken
 * from an image cache the screen holds.
 */
#include "gui/screens/credits_screen.h"

#include "base/log.h"
#include "base/profile.h"
#include "core/obj_image_cache.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/screens/dialog_button.h"
#include "gui/effects/main_menu_effects.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/app/screen_system.h"
#include "wren/app_options.h"
#include "wren/buttons.h"
#include "wren/skin.h"
#include "wren/static_controls.h"

namespace ravel::gloam::gui {

namespace {

const std::string kCreditsRoot = "menu/credits";

} // namespace

struct CreditsScreen::Impl_ {
    std::unique_ptr<ravel::wren::ImageTextPushButton> ok;
    std::unique_ptr<ravel::wren::StaticString> publisher_text;
    core::ObjImagesCache pictures;
    std::unique_ptr<MainMenuEffects> effects;
};

CreditsScreen::CreditsScreen(ScreenSystem* system) : BasicScreen(system, kCreditsRoot), impl_(std::make_unique<Impl_>())
{
    // The ok button goes through on_escape, so the button and the Escape key both just pop the
    // page.
    impl_->ok = make_push_button(control(), kCreditsRoot + "/ok", [this] { on_escape(); });
    impl_->publisher_text = make_publisher_text(control());
}

CreditsScreen::~CreditsScreen() = default;

ravel::wren::ImageTextPushButton& CreditsScreen::ok_button() const { return *impl_->ok; }
MainMenuEffects* CreditsScreen::effects() const { return impl_->effects.get(); }

void CreditsScreen::on_escape() { screen_system()->pop_screen(); }

void CreditsScreen::on_calculate()
{
    ravel::ProfileScope scope("CreditsScreen::on_calculate()");
    BasicScreen::on_calculate();
    ScreenSystem* system = screen_system();
    // Creation waits for a step on which the page is active, on top, and has no pending screen
    // requests. Once created, the decorations update at every step with no further check.
    if (impl_->effects == nullptr) {
        if (!is_active() || system->top_screen() != this || !system->requests_empty())
            return;
        impl_->effects = std::make_unique<MainMenuEffects>();
    }
    // The step length is converted from milliseconds to seconds.
    impl_->effects->update(static_cast<float>(system->step_ms()) * 0.001f, system->mouse_position(),
                           ravel::wren::is_3d_accelerated());
}

void CreditsScreen::on_screen_control_draw(Wren::Graphics& graphics)
{
    ravel::ProfileScope scope("CreditsScreen::on_screen_control_draw");
    // Until the decorations exist, only the pictures are drawn.
    if (impl_->effects != nullptr)
        impl_->effects->draw(graphics);
    // The background is optional; when it does not load it is simply not drawn.
    if (Wren::MemoryImage* background = impl_->pictures.image("data\\Gui\\Backgrounds\\credits-background").get())
        graphics.DrawImage(background, 0, 0);
    Wren::MemoryImage* title = impl_->pictures.image("data\\Gui\\Backgrounds\\menu-title").get();
    // The title is drawn last, so returning here skips only the title.
    if (title == nullptr) {
        ravel::log_error.entry() << "EXPECT: title\n";
        return;
    }
    graphics.DrawImage(title, 0, 0);
}

} // namespace ravel::gloam::gui
