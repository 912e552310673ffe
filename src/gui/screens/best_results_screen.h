// The best-results table: up to ten rows of a player name and a campaign time, the default entries
// when the table is empty, and a clear button that asks first.
//
// Contract (skin root "menu/best-results"):
// - Each activation rebuilds the rows from the session's best results (ten at most); an empty
//   table is first filled with the skin's default entries. Rows start at the positions of "/name"
//   and "/time" and step by their offsets; an entry whose result is not a play time takes no row.
//   With no entries at all the clear button is disabled.
// - A time reads hours:minutes:seconds, each at least two digits (3725 s: "01:02:05").
// - Clear asks ConfirmRemoveResultsScreen; confirmed, the table is emptied and written at once.
//   When the empty table could not be written the screen says so (the text
//   "menu/best-results/@clear_failed" in the rows' place) instead of showing the old rows as gone.
// - After tell_not_saved the next rebuild shows "menu/best-results/@save_failed" above the rows.
// - The cancel button and Escape pop the screen. Main thread only.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "gui/screens/basic_screen.h"

namespace ravel::wren {
class ImageTextPushButton;
class StringSpot;
} // namespace ravel::wren

namespace ravel::gloam::gui {

// The time text of a number of seconds.
std::wstring results_time_text(unsigned seconds);

class BestResultsScreen : public BasicScreen {
public:
    explicit BestResultsScreen(ScreenSystem* system);
    ~BestResultsScreen() override;

    ravel::wren::ImageTextPushButton& cancel_button() const { return *cancel_; }
    ravel::wren::ImageTextPushButton& clear_button() const { return *clear_; }
    // The texts in drawing order: name, time, name, time, ...
    const std::list<std::shared_ptr<ravel::wren::StringSpot>>& spots() const { return spots_; }
    // The last clear failed: the table on disc could not be emptied.
    bool clear_failed() const { return clear_failed_; }

    void on_clear();
    // What the confirmation's ok runs.
    void clear_results();
    // The next rebuild says first that the newest result or progress could not be written
    // ("menu/best-results/@save_failed"), the rows following one step lower.
    void tell_not_saved() { tell_not_saved_ = true; }

protected:
    void on_activated() override;
    void on_escape() override;
    void on_screen_control_draw(Wren::Graphics& graphics) override;

private:
    void rebuild();

    std::unique_ptr<ravel::wren::ImageTextPushButton> cancel_;
    std::unique_ptr<ravel::wren::ImageTextPushButton> clear_;
    std::list<std::shared_ptr<ravel::wren::StringSpot>> spots_;
    bool clear_failed_ = false;
    bool tell_failure_ = false;
    bool tell_not_saved_ = false;
};

} // namespace ravel::gloam::gui
