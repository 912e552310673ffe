// The tutor: it teaches each mechanism of the game the first time it matters. It owns an ordered
// list of lessons, asks them once per step whether one is ready and shows the first one that has
// tooltips on a lesson screen (gui/tutor/tutor_screen.h) over the paused level or mini-game, with the
// sound "data//sound//game//lesson". The game desktop owns one for its level (the level lessons),
// each mini-game screen one for its mini-game (the four mini-game lessons).
//
// Contract:
// - Play time is the desktop game's play time, or the mini-game's. can_teach is false while a
//   lesson is shown, else true once play time minus the end of the last lesson is at least
//   "tutor/@teach_time_interval_min" (10 s); right after construction it is true.
// - update walks the lessons in order; the first ready one that hands out tooltips wins, the
//   later ones are not asked in that step. The screen gets the tooltips in order, is pushed as a
//   kept modal screen, the game is paused once and the lesson sound plays.
// - on_lesson_closed (the screen's call when its last tooltip closed) clears the shown state,
//   stores the play time as the lesson's end and resumes the game once.
// - Learned lessons are bits of the current profile's CampaignPlayer flags (bit = lesson id); a
//   lesson reads its bit when attached and sets it when learned; the tutor itself saves nothing.
//   Without a profile (or its campaign progress) nothing is learned or remembered.
// - A tutor destroyed while its lesson screen is up leaves the screen without a tutor (it only
//   pops itself then), and the screen's tooltips forget the game.
// - Main thread only.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/math.h"

namespace ravel::wren {
class Control;
class MiniGameBase;
} // namespace ravel::wren

namespace ravel::gloam::core {
class CampaignPlayer;
class Session;
} // namespace ravel::gloam::core

namespace ravel::gloam::logic {
class Game;
}

namespace ravel::gloam {
class TutorLesson;
}

namespace ravel::gloam::gui {

class EmptyScreen;
class GameDesktop;
class MiniGameScreen;
class ScreenSystem;
class SessionControllerBase;
class TutorTooltip;

using TutorTooltipList = std::vector<std::shared_ptr<TutorTooltip>>;

class Tutor {
public:
    // Exactly one of `desktop` and `mini_game_screen` is given; the controller is held by
    // reference and must outlive the tutor.
    Tutor(std::shared_ptr<SessionControllerBase>& controller, GameDesktop* desktop, MiniGameScreen* mini_game_screen);
    ~Tutor();
    Tutor(const Tutor&) = delete;
    Tutor& operator=(const Tutor&) = delete;

    void update();
    bool can_teach() const;
    void pause_game();
    void resume_game();
    void on_lesson_closed();

    // The seconds of play of the served game.
    float play_time() const;
    bool lesson_shown() const { return lesson_shown_; }
    float last_lesson_time() const { return last_lesson_time_; }

    GameDesktop* desktop() const { return desktop_; }
    MiniGameScreen* mini_game_screen() const { return mini_game_screen_; }
    SessionControllerBase* controller() const { return controller_.get(); }
    ScreenSystem* screen_system() const;
    // Only for a desktop tutor.
    logic::Game& game() const;
    // The desktop, or the mini-game screen's root control.
    ravel::wren::Control& control() const;
    // The control's rectangle (position to position plus size).
    ravel::math::Rect control_rect() const;
    core::Session& session() const;
    // Only for a mini-game tutor.
    ravel::wren::MiniGameBase& mini_game() const;
    const std::string& mini_game_type() const;
    // The current profile's campaign progress; null without one.
    core::CampaignPlayer* campaign_player() const;

    const std::vector<std::shared_ptr<TutorLesson>>& lessons() const { return lessons_; }
    // Whether a bad click counts as an error: each bad-clicks lesson (id 0) of the list answers in
    // turn, the last answer holds; true without one.
    bool bad_click_counts() const;
    // The lesson screen while it is up.
    std::shared_ptr<EmptyScreen> lesson_screen() const { return screen_.lock(); }

private:
    std::shared_ptr<SessionControllerBase>& controller_;
    GameDesktop* desktop_;
    MiniGameScreen* mini_game_screen_;
    std::vector<std::shared_ptr<TutorLesson>> lessons_;
    bool lesson_shown_ = false;
    float last_lesson_time_ = -std::numeric_limits<float>::infinity();
    std::weak_ptr<EmptyScreen> screen_;
};

} // namespace ravel::gloam::gui

namespace ravel::gloam {

// The base of every lesson: its id (the bit of its learned flag), whether it is still to learn,
// and the tooltips it handed out since they were last closed.
class TutorLesson {
public:
    explicit TutorLesson(int id) : id_(id) {}
    virtual ~TutorLesson();
    TutorLesson(const TutorLesson&) = delete;
    TutorLesson& operator=(const TutorLesson&) = delete;

    // Whether the lesson may be asked for tooltips in this step: the tutor can teach and, for a
    // desktop tutor, no big ghost lives and no dynamic object shows in its own window.
    virtual bool ready();
    // Once, from attach; lessons subscribe to game actions here.
    virtual void on_attached() {}
    // The tooltips to show now; empty when there is nothing to show.
    virtual gui::TutorTooltipList tooltips() = 0;

    void attach(gui::Tutor& tutor);
    // tooltips while not learned (kept among the shown ones); empty once learned.
    gui::TutorTooltipList teach();
    void mark_learned();
    void close_tooltips();
    bool tooltip_visible() const;
    // Closes the tooltips, then marks the lesson learned.
    void learned_by_action();

    int id() const { return id_; }
    bool not_learned() const { return not_learned_; }
    gui::Tutor* tutor() const { return tutor_; }
    const gui::TutorTooltipList& shown_tooltips() const { return shown_tooltips_; }

private:
    gui::Tutor* tutor_ = nullptr;
    int id_;
    bool not_learned_ = true;
    gui::TutorTooltipList shown_tooltips_;
};

} // namespace ravel::gloam
