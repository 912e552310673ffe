#include "gui/mini_game_dialogs.h"

#include <memory>

#include "base/not_yet_built.h"
#include "gui/basic_screen.h"
#include "gui/screen_system.h"
#include "gui/session_controller.h"

namespace ravel::gloam::gui {

namespace {

// A modal screen without look: the whole screen takes a left press or the space key.
class StandInDialog : public BasicModalScreen {
public:
    StandInDialog(ScreenSystem* system, bool pops_itself, std::function<void()> on_done)
        : BasicModalScreen(system, ""), key_(&control()), pops_itself_(pops_itself), on_done_(std::move(on_done))
    {
        // Both the screen's control and the key control take the screen's whole size, so a press
        // anywhere reaches the key control.
        const ravel::math::Dimensions2i size = dimensions();
        control().set_dimensions(size);
        key_.set_dimensions(size);
        key_.set_on_any_key([this] { press(); });
    }

protected:
    void on_closed() override
    {
        // The base close runs first. A self-popping dialog calls its callback here, after it has
        // left, rather than on the press.
        BasicModalScreen::on_closed();
        if (pops_itself_ && on_done_)
            on_done_();
    }

private:
    void press()
    {
        // Presses are ignored while another screen lies above this one.
        if (!is_top())
            return;
        // A self-popping dialog only pops itself here and on_closed calls the callback. Otherwise
        // the dialog stays, and the callback decides what follows.
        if (pops_itself_)
            screen_system()->pop_screen();
        else if (on_done_)
            on_done_();
    }

    DummyAnyKeyScreenControl key_;
    bool pops_itself_;
    std::function<void()> on_done_;
};

void push(ScreenSystem& system, bool pops_itself, std::function<void()> on_done)
{
    // The session controller keeps the shared dialog alive while it is on the stack.
    system.session_controller()->push_modal_screen_kept(
        std::make_shared<StandInDialog>(&system, pops_itself, std::move(on_done)));
}

// This is the built-in set used at start. set_mini_game_dialogs falls back to it when given null.
MiniGameDialogs default_dialogs;
MiniGameDialogs* current = &default_dialogs;

} // namespace

void MiniGameDialogs::open_pause(ScreenSystem& system, std::function<void()> on_close)
{
    GLOAM_NOT_YET_BUILT("the look of the pause dialog over a mini-game (a plain stand-in closes it)", "dialogs");
    push(system, true, std::move(on_close));
}

void MiniGameDialogs::open_level_complete(ScreenSystem& system, const std::string& /*texts_root*/,
                                          std::function<void()> on_continue)
{
    GLOAM_NOT_YET_BUILT("the level-complete dialog's look and texts after a mini-game (a plain stand-in continues)",
                        "dialogs");
    push(system, false, std::move(on_continue));
}

void MiniGameDialogs::open_shuffle_prompt(ScreenSystem& system, std::function<void()> on_close)
{
    GLOAM_NOT_YET_BUILT("the look of the Tumble shuffle prompt (a plain stand-in closes it)", "dialogs");
    push(system, true, std::move(on_close));
}

MiniGameDialogs& mini_game_dialogs() { return *current; }

void set_mini_game_dialogs(MiniGameDialogs* dialogs) { current = dialogs != nullptr ? dialogs : &default_dialogs; }

} // namespace ravel::gloam::gui
