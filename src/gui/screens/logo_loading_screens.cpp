/*
 * Drives the start-up screens. The logo fader reads its pictures one per step and pops itself when
 * its fade ends; it is held in a function-local static so delete_logo_screen can free it later.
 * The loading screen loads the "Common" resource group in slices of at most loading_tick ms per
 * step while a bar shows progress. When loading ends it either closes at once or shows a continue
 * button, depending on close_auto. Closing shows the cursor, pops the screen and calls its
 * callback.
 */
#include "gui/screens/logo_loading_screens.h"

#include <deque>
#include <exception>
#include <utility>

#include "base/exception.h"
#include "base/profile.h"
#include "framework/app/app_base.h"
#include "framework/app/loop_clock.h"
#include "gui/app/game_app.h"
#include "gui/app/screen_system.h"
#include "wren/buttons.h"
#include "wren/config_value.h"
#include "wren/gui/logo_fader.h"
#include "wren/resource_manager.h"
#include "wren/skin.h"
#include "wren/static_controls.h"

namespace ravel::gloam::gui {

namespace {

ravel::wren::ConfigValueReadOnly<bool> skip_logo("debug/@skip_logo", false);
ravel::wren::ConfigValueReadOnly<unsigned int> loading_tick("loading_screen/@loading_tick", 10u);
ravel::wren::ConfigValueReadOnly<bool> close_auto("loading_screen/@close_auto", true);

class LogoScreen : public ravel::wren::LogoFaderScreen {
public:
    LogoScreen(ScreenSystem* system, std::function<void()> on_finished)
        : ravel::wren::LogoFaderScreen(system), on_finished_(std::move(on_finished))
    {
        // step_ms is in milliseconds and the fader takes seconds; for example, 20 ms becomes 0.02.
        set_time_step(static_cast<float>(system->step_ms()) * 0.001f);
        set_on_finished([this] { finished_ = true; });
        if (skip_logo.value())
            finished_ = true;
        // Only the first picture is read before the first frame: the others are read while it
        // fades in, which takes far longer than reading them.
        while (!finished_ && !pending_.empty() && logos_left() == 0)
            add_next_picture();
        system->set_cursor_shown(false);
    }

protected:
    void on_calculate() override
    {
        // Several steps may come before the first frame: the next pictures wait for it.
        if (!finished_ && !pending_.empty() && drawn_)
            add_next_picture();
        ravel::wren::LogoFaderScreen::on_calculate();
        // finished_ stays true after the pop, so popped_ keeps the pop and the callback to a
        // single run.
        if (finished_ && is_top() && !popped_) {
            popped_ = true;
            screen_system()->pop_screen();
            if (on_finished_)
                on_finished_();
        }
    }

    void on_screen_control_draw(Wren::Graphics& graphics) override
    {
        ravel::wren::LogoFaderScreen::on_screen_control_draw(graphics);
        drawn_ = true;
    }

private:
    // Reads the next picture still to come; a missing one is left out.
    void add_next_picture()
    {
        const char* path = pending_.front();
        pending_.pop_front();
        if (ravel::wren::Skin* skin = ravel::wren::skin())
            if (ravel::wren::SkinImagePtr picture = skin->image_by_path(path, true))
                add_image(picture);
    }

    std::function<void()> on_finished_;
    std::deque<const char*> pending_{"data//logo//splash2", "data//logo//splash1", "data//logo//developer"};
    bool finished_ = false;
    bool popped_ = false;
    bool drawn_ = false;
};

// The static holder keeps the screen alive after create_logo_screen returns, because push_screen
// receives only a raw pointer.
std::unique_ptr<LogoScreen>& logo_screen()
{
    static std::unique_ptr<LogoScreen> screen;
    return screen;
}

ravel::wren::ResourceManager* resources()
{
    // Yields null when there is no application, or when its resource manager is not a
    // ravel::wren::ResourceManager.
    return Wren::gAppBase ? dynamic_cast<ravel::wren::ResourceManager*>(Wren::gAppBase->mResourceManager.get())
                          : nullptr;
}

void init_cursors(ScreenSystem* system)
{
    if (GameApp* app = system->app())
        app->init_cursors();
}

} // namespace

void create_logo_screen(ScreenSystem* system, std::function<void()> on_finished)
{
    logo_screen() = std::make_unique<LogoScreen>(system, std::move(on_finished));
    system->push_screen(logo_screen().get());
}

void delete_logo_screen() { logo_screen().reset(); }

struct LoadingScreen::Impl_ {
    std::function<void()> on_complete;
    bool closing = false;
    std::unique_ptr<ravel::wren::StaticImage> progress;
    bool done = false;
    std::unique_ptr<ravel::wren::ImagePushButton> continue_button;
    bool complete = false; // load_next answered that nothing is left
};

LoadingScreen::LoadingScreen(ScreenSystem* system, const std::string& skin_root, int /*unused*/)
    : BasicScreen(system, skin_root), impl_(new Impl_)
{
    impl_->progress = std::make_unique<ravel::wren::StaticImage>(&control(), skin_root + "/progress");
    impl_->continue_button = std::make_unique<ravel::wren::ImagePushButton>(&control(), skin_root + "/continue");
    // A click only sets closing and initialises the cursors; the pop happens in the next
    // on_calculate.
    impl_->continue_button->set_click_handler([this] { press_continue(); });
    impl_->continue_button->hide();
}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::set_on_complete(std::function<void()> callback) { impl_->on_complete = std::move(callback); }
bool LoadingScreen::done() const { return impl_->done; }
int LoadingScreen::progress_width() const { return impl_->progress->dimensions().width; }
int LoadingScreen::full_progress_width() const { return impl_->progress->image_size().width; }
bool LoadingScreen::continue_shown() const { return impl_->continue_button->is_visible(); }

ravel::math::Point2i LoadingScreen::continue_centre() const
{
    const auto corner = impl_->continue_button->absolute_position();
    const auto size = impl_->continue_button->dimensions();
    return {corner.x + size.width / 2, corner.y + size.height / 2};
}

void LoadingScreen::press_continue()
{
    impl_->closing = true;
    init_cursors(screen_system());
}

void LoadingScreen::on_activated()
{
    BasicScreen::on_activated();
    screen_system()->set_cursor_shown(false);
    // Loading of "Common" starts each time the screen becomes active; with no resource manager,
    // on_calculate finishes at once.
    if (ravel::wren::ResourceManager* manager = resources())
        manager->start_loading("Common");
}

void LoadingScreen::on_deactivated()
{
    BasicScreen::on_deactivated();
    screen_system()->set_cursor_shown(true);
}

void LoadingScreen::on_calculate()
{
    ravel::ProfileScope scope("LoadingScreen::on_calculate()");
    BasicScreen::on_calculate();
    Impl_& m = *impl_;
    // closing comes either from press_continue or from close_auto once loading is done.
    if (m.closing && is_top()) {
        m.closing = false;
        screen_system()->set_cursor_shown(true); // the logo screen's hide
        screen_system()->pop_screen();
        if (m.on_complete)
            m.on_complete();
        return;
    }
    ravel::wren::ResourceManager* manager = resources();
    const std::uint32_t start = Wren::LoopTime();
    if (manager && !m.complete) {
        try {
            // Loads until the counts match, load_next reports nothing left, or the slice of
            // loading_tick ms (10 by default) since start is used up.
            while (manager->loaded_count() != manager->total_count()) {
                if (!manager->load_next()) {
                    m.complete = true;
                    break;
                }
                if (Wren::LoopTime() - start >= loading_tick.value())
                    break;
            }
        } catch (const std::exception&) {
            // Any standard exception from loading is rethrown as a runtime error that carries the
            // manager's error text.
            ravel::throw_runtime_error(ravel::ThrowSite{__FILE__, 99, "ravel::gloam::gui::LoadingScreen::on_calculate"},
                                       manager->GetErrorText().c_str());
        }
    }
    const std::uint32_t loaded = manager ? manager->loaded_count() : 0;
    const std::uint32_t total = manager ? manager->total_count() : 0;
    const auto full = impl_->progress->image_size();
    // Scales the bar in 64 bits; for example, width 300 with 5 of 20 loaded gives 75.
    if (loaded != total && !m.complete) {
        m.progress->set_dimensions(ravel::wren::Control::Size(
            static_cast<int>(static_cast<std::int64_t>(full.width) * loaded / total), full.height));
    } else if (!m.done) {
        m.progress->set_dimensions(full);
        m.done = true;
        screen_system()->set_cursor_shown(true);
        // With close_auto off, the screen waits for the continue button instead of closing by
        // itself.
        if (close_auto.value()) {
            m.closing = true;
            init_cursors(screen_system());
        } else {
            m.continue_button->set_visible(true);
        }
    }
    // Each step ends with a 5 ms pause.
    Wren::LoopSleep(5);
}

} // namespace ravel::gloam::gui
