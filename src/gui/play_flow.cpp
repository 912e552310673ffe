/*
 * Carries the Play button's flow through the game-mode choice, the saved-game choice and the start
 * comics to the campaign. Each modal screen's close callback holds the ScreenSystem pointer, so
 * the next step runs when that screen answers. Every step looks up the logged-in player afresh and
 * stops when there is none. The comics and the campaign are StubScreen instances that leave once,
 * pop themselves and then run what follows.
 */
#include "gui/play_flow.h"

#include "base/not_yet_built.h"
#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/session.h"
#include "framework/graphics/graphics.h"
#include "gui/screen_system.h"
#include "gui/session_controller.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/text_spot.h"

namespace ravel::gloam::gui {

namespace {

boost::shared_ptr<core::CampaignPlayer> current_player(ScreenSystem& screens)
{
    core::Session& session = screens.session_controller()->session();
    if (!session.is_logged_in())
        return {};
    // The campaign progress is a property of the logged-in profile.
    return session.profile()->get_property<core::CampaignPlayer>();
}

core::GameSummary& current_summary(core::CampaignPlayer& player)
{
    // Mode 1 (single) uses the second summary. Any other value, such as 0 for campaign, uses the
    // first.
    return player.summaries[player.game_mode == 1 ? 1 : 0];
}

} // namespace

void start_play(ScreenSystem& screens)
{
    auto player = current_player(screens);
    if (!player)
        return;
    if (!player->single_mode) {
        game_mode_chosen(screens, false, SelectGameModeScreen::campaign);
        return;
    }
    SelectGameModeScreen* mode = screens.session_controller()->select_game_mode_screen();
    ScreenSystem* system = &screens;
    // The mode screen comes from the session controller, so each Play press sets its close
    // callback anew before pushing it.
    mode->set_on_close([system](SelectGameModeScreen::ButtonId id) { game_mode_chosen(*system, true, id); });
    screens.push_modal_screen(mode);
}

void game_mode_chosen(ScreenSystem& screens, bool pop, SelectGameModeScreen::ButtonId button)
{
    if (pop)
        screens.pop_screen();
    auto player = current_player(screens);
    if (!player || button == SelectGameModeScreen::back)
        return;
    // Single stores 1 and campaign stores 0. Back has already returned.
    player->game_mode = button == SelectGameModeScreen::single ? 1 : 0;
    // Only a play time of exactly 0.0 counts as never played. Any positive time leads to the
    // saved-game choice.
    if (current_summary(*player).play_time == 0.0f) {
        open_start_comics(screens);
        return;
    }
    ContinueSavedGameScreen* dialog = screens.session_controller()->continue_saved_game_screen();
    ScreenSystem* system = &screens;
    dialog->set_on_close([system](ContinueSavedGameScreen::ButtonId id) { continue_saved_game_closed(*system, id); });
    screens.push_modal_screen(dialog);
}

void continue_saved_game_closed(ScreenSystem& screens, ContinueSavedGameScreen::ButtonId button)
{
    screens.pop_screen();
    auto player = current_player(screens);
    if (!player)
        return;
    core::Session& session = screens.session_controller()->session();
    if (button == ContinueSavedGameScreen::load_saved_game) {
        const core::LevelID& level = current_summary(*player).position;
        // A negative level, or a level without an autosave, opens the campaign without resuming,
        // even after Load.
        open_campaign(screens, level.level() >= 0 && session.autosave_exists(level.level()));
    } else if (button == ContinueSavedGameScreen::start_new_game) {
        // The autosaves are removed first, then the in-memory progress, so the comics start for a
        // cleared player.
        session.delete_profile_autosaves();
        player->clear();
        open_start_comics(screens);
    }
}

void open_start_comics(ScreenSystem& screens)
{
    ScreenSystem* system = &screens;
    // When the comics stub leaves, it opens the campaign. The campaign stub built below has no
    // follow-up.
    screens.session_controller()->push_screen_kept(
        std::make_shared<StubScreen>(system, "comics", [system] { open_campaign(*system, false); }));
}

void open_campaign(ScreenSystem& screens, bool resume)
{
    screens.session_controller()->push_screen_kept(
        std::make_shared<StubScreen>(&screens, resume ? "campaign_resumed" : "campaign", nullptr));
}

// ---- The stub screen ----

StubScreen::StubScreen(ScreenSystem* system, const std::string& what, std::function<void()> then)
    : BasicScreen(system, "menu/stub"), what_(what), then_(std::move(then)),
      any_key_(std::make_unique<DummyAnyKeyScreenControl>(&control()))
{
    GLOAM_NOT_YET_BUILT("the comics and campaign screens (Play shows a stub screen)", "campaign screens");
    // The screen and its any-key control both span the whole screen, so a click anywhere leaves.
    const ravel::wren::ScreenSize size = ravel::wren::screen_size();
    control().set_dimensions({size.width, size.height});
    any_key_->set_position({0, 0});
    any_key_->set_dimensions({size.width, size.height});
    any_key_->set_on_any_key([this] { leave(); });
}

StubScreen::~StubScreen() = default;

void StubScreen::leave()
{
    // leaving_ makes leave act at most once. A screen covered by another ignores the call.
    if (leaving_ || !is_top())
        return;
    leaving_ = true;
    // The pop comes before then_, so whatever then_ pushes goes onto the screen below rather than
    // under this one.
    screen_system()->pop_screen();
    if (then_)
        then_();
}

void StubScreen::on_escape() { leave(); }

void StubScreen::on_enter() { leave(); }

void StubScreen::on_screen_control_draw(Wren::Graphics& graphics)
{
    ravel::wren::Skin* skin = ravel::wren::skin();
    // Without a loaded skin, nothing is drawn.
    if (skin == nullptr)
        return;
    // A fresh text spot is built from the skin on each draw. The font id is at "menu/stub/font"
    // and the text is keyed by what_; for "comics", the key is "menu/stub/comics".
    ravel::wren::TextSpot text;
    text.set_font(skin->find_font(skin->string_value("menu/stub/font", "id")));
    text.set_color(skin->color("menu/stub"));
    text.set_text(skin->text("menu/stub/" + what_));
    text.set_center_lines(1);
    text.set_position(skin->position("menu/stub/text"));
    text.set_dimensions(dimensions());
    text.draw(graphics);
}

} // namespace ravel::gloam::gui
