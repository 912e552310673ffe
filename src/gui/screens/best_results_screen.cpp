/*
 * Builds the table as a list of text spots on each activation and draws them on the screen
 * control. The clear path runs through a confirmation screen whose close callback empties the
 * stored results. It also sets one-shot flags that the next rebuild reads and clears, so each
 * failure or not-saved notice is shown once.
 */
#include "gui/screens/best_results_screen.h"

#include <cstdio>

#include "base/text_conversion.h"
#include "core/results.h"
#include "core/session.h"
#include "gui/screens/confirm_screens.h"
#include "gui/screens/dialog_button.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "wren/buttons.h"
#include "wren/skin.h"
#include "wren/text_spot.h"

namespace ravel::gloam::gui {

namespace {

const std::string kBestResultsRoot = "menu/best-results";
constexpr int kRows = 10;

} // namespace

std::wstring results_time_text(unsigned seconds)
{
    wchar_t text[32];
    // Hours are not wrapped at 24: 360000 seconds reads "100:00:00".
    std::swprintf(text, 32, L"%02u:%02u:%02u", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return text;
}

BestResultsScreen::BestResultsScreen(ScreenSystem* system)
    : BasicScreen(system, kBestResultsRoot),
      cancel_(make_push_button(control(), kBestResultsRoot + "/cancel", [this] { screen_system()->pop_screen(); })),
      clear_(make_push_button(control(), kBestResultsRoot + "/clear", [this] { on_clear(); }))
{}

BestResultsScreen::~BestResultsScreen() = default;

void BestResultsScreen::on_activated()
{
    BasicScreen::on_activated();
    rebuild();
}

void BestResultsScreen::on_escape() { screen_system()->pop_screen(); }

void BestResultsScreen::rebuild()
{
    core::Session& session = session_controller().session();
    std::list<core::ResultEntry> entries = session.best_results(kRows);
    if (entries.empty()) {
        // The defaults are written into the session and read back, so they pass through the same
        // ten-row limit as real entries.
        session.fill_default_best_results();
        entries = session.best_results(kRows);
    }
    // Old spots are dropped before the new ones are added, so the list holds only this rebuild's
    // texts.
    spots_.clear();
    ravel::wren::Skin& skin = *ravel::wren::skin();
    auto add = [this](const std::string& node, const std::wstring& text, ravel::math::Point2i at) {
        ravel::wren::Skin& s = *ravel::wren::skin();
        auto spot = std::make_shared<ravel::wren::StringSpot>();
        spot->set_font(s.font_by_path(node + "/font"));
        spot->set_color(s.color(node));
        spot->set_text(text);
        spot->set_position(at);
        spot->set_dimensions(spot->text_dimensions());
        spots_.push_back(std::move(spot));
    };
    // A clear failure shows only its notice, without the rows. The clear button below still
    // follows whether entries is empty.
    if (tell_failure_) {
        add(kBestResultsRoot + "/name", skin.text(kBestResultsRoot + "/@clear_failed"),
            skin.position(kBestResultsRoot + "/name"));
        tell_failure_ = false;
    } else if (!entries.empty() || tell_not_saved_) {
        ravel::math::Point2i name_at = skin.position(kBestResultsRoot + "/name");
        ravel::math::Point2i time_at = skin.position(kBestResultsRoot + "/time");
        const ravel::math::Point2i name_step = skin.offset(kBestResultsRoot + "/name");
        const ravel::math::Point2i time_step = skin.offset(kBestResultsRoot + "/time");
        if (tell_not_saved_) {
            add(kBestResultsRoot + "/name", skin.text(kBestResultsRoot + "/@save_failed"), name_at);
            // The notice takes the first name slot, so both columns move one step down and names
            // and times stay on the same row.
            name_at = {name_at.x + name_step.x, name_at.y + name_step.y};
            time_at = {time_at.x + time_step.x, time_at.y + time_step.y};
            tell_not_saved_ = false;
        }
        for (const core::ResultEntry& entry : entries) {
            // Only a PlayResult has a time. Other results are skipped without advancing the
            // positions, so no gap appears.
            const auto* result = dynamic_cast<const core::PlayResult*>(entry.result.get());
            if (result == nullptr)
                continue;
            add(kBestResultsRoot + "/name", ravel::widen(entry.name), name_at);
            add(kBestResultsRoot + "/time", results_time_text(static_cast<unsigned>(result->time())), time_at);
            name_at = {name_at.x + name_step.x, name_at.y + name_step.y};
            time_at = {time_at.x + time_step.x, time_at.y + time_step.y};
        }
    }
    clear_->set_enabled(!entries.empty());
}

void BestResultsScreen::on_screen_control_draw(Wren::Graphics& graphics)
{
    for (const auto& spot : spots_)
        spot->draw(graphics);
}

void BestResultsScreen::on_clear()
{
    ConfirmRemoveResultsScreen* confirm = session_controller().confirm_remove_results_screen();
    // The close callback is set anew on every press, before the confirmation is pushed.
    confirm->set_on_close([this] { clear_results(); });
    screen_system()->push_modal_screen(confirm);
}

void BestResultsScreen::clear_results()
{
    // When the empty table could not be written the next rebuild (this screen on top again) says
    // so, once.
    clear_failed_ = !session_controller().session().clear_results();
    // tell_failure_ is cleared by the rebuild that shows it, while clear_failed_ keeps the last
    // outcome for clear_failed().
    tell_failure_ = clear_failed_;
}

} // namespace ravel::gloam::gui
