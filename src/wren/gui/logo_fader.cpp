/*
 * Plays a list of logos over a black window-sized background, one at a time, and calls a
 * completion function when none are left. A root control drawing cycle drives the timing:
 * on_calculate subtracts a fixed time step from the current stage only if the previous step was
 * drawn, and on_screen_control_draw paints the background, draws the front logo at an alpha taken
 * from stage and remaining time, then lets advance() switch stages once the time runs out. A
 * CancelControl under the root control empties the list on a select or key press, after which
 * every step calls the completion function again.
 */
#include "wren/gui/logo_fader.h"

#include <deque>

#include "framework/app/app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "wren/skin_settings.h"

namespace ravel::wren {

namespace {

// Values match the numbers that stage() reports.
enum Stage { idle = 0, fading_in = 1, holding = 2, fading_out = 3 };

// The application window's size (the screen settings' size while there is no application).
Control::Size window_size()
{
    // Without a framework application the size comes from the screen settings, so the screen can
    // still be built.
    if (Wren::gAppBase != nullptr)
        return {Wren::gAppBase->mScreenWidth, Wren::gAppBase->mScreenHeight};
    const ScreenSize size = screen_size();
    return {size.width, size.height};
}

// Takes a left press or a key press and cancels; never handles the event.
class CancelControl : public Control {
public:
    CancelControl(Control* parent, std::function<void()> cancel) : cancel_(std::move(cancel))
    {
        // The control joins the parent's tree here, so it is in place before any event is
        // dispatched.
        parent->add_control(this);
    }
    EventResult accepts_event(events::Event& event) override
    {
        // Only select presses and key presses reach process_event; pointer moves and context
        // presses pass it by.
        return EventResult(dynamic_cast<SelectPressEvent*>(&event) != nullptr ||
                           dynamic_cast<KeyPressEvent*>(&event) != nullptr);
    }
    EventResult process_event(events::Event&) override
    {
        cancel_();
        // Answering false keeps this control from becoming the event's receiver, so a later
        // receiver in the same dispatch can still claim the press.
        return EventResult(false);
    }

private:
    std::function<void()> cancel_;
};

} // namespace

void ImageLogoFaderObject::draw(Wren::Graphics& graphics, float alpha)
{
    Wren::Image* target = graphics.GetTarget();
    if (target == nullptr || image_ == nullptr)
        return;
    // The logo area is fixed at 800 x 600 and does not follow the window size.
    const Wren::Rect area(0, 0, 800, 600);
    // Rounds to the nearest byte: alpha 0.5 gives 127.5 + 0.5 = 128.
    const int opacity = static_cast<int>(alpha * 255.0f + 0.5f);
    const Wren::Rect whole(0, 0, image_->GetWidth(), image_->GetHeight());
    const Wren::Color tint(255, 255, 255, opacity);
    // A picture of the target's size needs no stretching; the plain blit also applies the tint,
    // which the software stretched blit leaves out.
    if (whole.mWidth == area.mWidth && whole.mHeight == area.mHeight)
        target->Blit(image_.get(), 0, 0, whole, tint, Wren::DRAWMODE_NORMAL);
    else
        target->BlitStretched(image_.get(), area, whole, area, tint, Wren::DRAWMODE_NORMAL, true);
}

struct LogoFaderScreen::Impl {
    std::deque<std::shared_ptr<LogoFaderObject>> logos;
    std::unique_ptr<Wren::MemoryImage> background;
    float hold_time = 2.0f;
    float fade_time = 2.0f;
    // Seconds left in the current stage; it may go below zero on the last step of a stage.
    float remaining = 0.0f;
    // Starts true so the very first step is allowed to advance time.
    bool drawn = true;
    int stage = idle;
    float time_step = 0.032f;
    std::function<void()> on_finished;
    std::unique_ptr<CancelControl> cancel_control;

    void finish() const
    {
        if (on_finished) {
            // A copy: the function may replace itself (or the screen's completion) while it runs.
            const std::function<void()> call = on_finished;
            call();
        }
    }
    // Emptying the list also makes every later on_calculate call finish again.
    void cancel()
    {
        logos.clear();
        finish();
    }
    void advance()
    {
        // Runs only once the stage's time has run out; a negative leftover is not carried into the
        // next stage, which starts from its full time.
        if (logos.empty() || remaining > 0.0f)
            return;
        switch (stage) {
        case fading_in:
            stage = holding;
            // The hold stage uses hold_time, while both fades use fade_time.
            remaining = hold_time;
            break;
        case holding:
            stage = fading_out;
            remaining = fade_time;
            break;
        case fading_out:
            // The finished logo is dropped; the next one starts fading in from a full fade_time,
            // and an empty list returns to idle and completes.
            logos.pop_front();
            if (logos.empty()) {
                stage = idle;
                finish();
            } else {
                stage = fading_in;
                remaining = fade_time;
            }
            break;
        default: break;
        }
    }
};

LogoFaderScreen::LogoFaderScreen(ScreenSystem* system) : BasicScreen(system, ""), impl_(std::make_unique<Impl>())
{
    Impl& d = *impl_;
    // The lambda holds a reference to the Impl, which owns the cancel control, so the control
    // never outlives what it refers to.
    d.cancel_control = std::make_unique<CancelControl>(&control(), [&d] { d.cancel(); });
    const Control::Size size = window_size();
    d.background = std::make_unique<Wren::MemoryImage>();
    d.background->Create(size.width, size.height);
    d.background->Clear();
    d.background->FillRect(Wren::Rect(0, 0, size.width, size.height), Wren::Color(0, 0, 0, 255), Wren::DRAWMODE_NORMAL);
    control().set_position(Control::Point(0, 0));
    control().set_dimensions(size);
}

LogoFaderScreen::~LogoFaderScreen() = default;

void LogoFaderScreen::add_image(SkinImagePtr image)
{
    add_logo(std::make_shared<ImageLogoFaderObject>(std::move(image)));
}

void LogoFaderScreen::add_logo(std::shared_ptr<LogoFaderObject> logo) { impl_->logos.push_back(std::move(logo)); }

void LogoFaderScreen::set_on_finished(std::function<void()> on_finished)
{
    impl_->on_finished = std::move(on_finished);
}

void LogoFaderScreen::set_time_step(float seconds) { impl_->time_step = seconds; }

int LogoFaderScreen::stage() const { return impl_->stage; }

std::size_t LogoFaderScreen::logos_left() const { return impl_->logos.size(); }

void LogoFaderScreen::on_calculate()
{
    Impl& d = *impl_;
    // With no logos the screen only completes and neither moves time nor marks itself dirty.
    if (d.logos.empty()) {
        d.finish();
        return;
    }
    // Time moves only after a drawn frame, so an undrawn frame freezes the sequence instead of
    // skipping it.
    if (!d.drawn)
        return;
    d.drawn = false;
    if (d.stage == idle) {
        // The first timed step leaves idle, so the first logo's fade begins on the step after the
        // screen is first drawn.
        d.stage = fading_in;
        d.remaining = d.fade_time;
    }
    d.remaining -= d.time_step;
    control().mark_dirty();
}

void LogoFaderScreen::on_screen_control_draw(Wren::Graphics& graphics)
{
    Impl& d = *impl_;
    // Set before the early return, so even a frame with nothing to show unblocks the next step.
    d.drawn = true;
    graphics.DrawImage(d.background.get(), 0, 0);
    if (d.stage == idle || d.logos.empty())
        return;
    float alpha = 0.0f;
    bool draws = true;
    switch (d.stage) {
    // Remaining can be negative on a stage's last frame: with fade_time 2 and remaining -0.016,
    // fading in gives alpha 1.008 and fading out gives -0.008.
    case fading_in: alpha = (d.fade_time - d.remaining) / d.fade_time; break;
    case fading_out: alpha = 1.0f - (d.fade_time - d.remaining) / d.fade_time; break;
    case holding: alpha = 1.0f; break;
    default: draws = false; break;
    }
    if (draws) {
        // An alpha above 1 is drawn at 1, and an alpha at or below 0 is not drawn at all.
        if (alpha > 1.0f)
            d.logos.front()->draw(graphics, 1.0f);
        else if (alpha > 0.0f)
            d.logos.front()->draw(graphics, alpha);
    }
    // Advancing after drawing shows the frame in which the time crossed zero with the old stage
    // before switching.
    d.advance();
}

} // namespace ravel::wren
