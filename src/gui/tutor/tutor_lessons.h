// The tutor's lessons. Each watches the game through the session's game-action dispatcher and the
// desktop (or the mini-game screen), decides when its mechanism matters, builds the tooltips that
// explain it and decides when it counts as learned. Texts are string ids of the main skin.
//
// Contract (ids are the bits of the learned flags; kinds are logic::GameActionKind values):
// - BadClicks (0), always ready: shows once the game's bad-click error is at least
//   "bad_clicks/@error_for_foul" (5) minus "bad_clicks/@click_error" (2), learned when shown; its
//   centred tooltip holds one more pause of the game until it is closed. bad_click_counts: true
//   when learned or while that difference is above the error.
// - TasksList (1 to 4; 5, by keys, is never made): once the tasks list's first entry has faded in,
//   in a level of its play mode; a pointer at the tasks list; back 3 s ("tutor/@remind_interval")
//   after each close; learned by a take (8) in a level of its mode.
// - Ghost (10), always ready: once a big ghost finished (11); learned when shown.
// - Tip (11): at "tutor_lesson_tip/@time_to_teach" (10 s) after the level objects were made (5),
//   or 180 s ("tutor_lesson_tip/@remind_interval") after the last take (8), tip (14, which also
//   closes it) or close; never learned.
// - DynObj (12): the last active dynamic object (5; 12 replaces it) after
//   "tutor_lesson_dyn_obj/@time_to_teach" (15 s); a lit pointer at it; reminds; learned when any
//   dynamic object changes state (10).
// - CompoundObj (13), LightingObj (17): never show, never learned.
// - Obj (14 candlestick, 15 candle, 16 match): the visible level object of that name (5); a lit
//   pointer at it (the candlestick only while it waits for the carried candle, or, holding it, for
//   the carried match); reminds unless its compound object changed (13 closes the tooltips
//   without re-arming); learned by its take (8) or its light (4).
// - Time (18) and Ghosts (19): after "tutor_lesson_time/@time_to_teach" (30 s) and
//   "tutor_lesson_ghosts/@time_to_teach" (90 s) of play, a pointer at the clock or the fouls;
//   learned when closed.
// - Fairy (20), always ready: the fairy that appeared (22), once its whole box lies inside
//   "screen/@lx" x "screen/@ly"; learned when shown.
// - MiniGame (6 gears, 7 tumble, 8 puzzle, 9 pipe): only on the screen of its game type; centred;
//   reminds; learned on completion (15) or, for the puzzle and Tumble, on their first event
//   (17, 19); the gears' and pipe's events (16, 18) move the reminder.
// - A lesson whose object, renderer or fairy is gone shows nothing and is asked again later.
// - Every subscription is made in on_attached and dropped by the lesson's destructor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <boost/weak_ptr.hpp>

#include "core/session.h"
#include "gui/tutor/tutor.h"

namespace ravel::gloam::logic {
class DynamicObj;
class GameAction;
class MaterialObj;
} // namespace ravel::gloam::logic

namespace ravel::gloam::gui {
class BasicRenderer;
// The level lessons in the desktop tutor's checking order, and the mini-game lessons.
std::vector<std::shared_ptr<TutorLesson>> make_desktop_lessons();
std::vector<std::shared_ptr<TutorLesson>> make_mini_game_lessons();
} // namespace ravel::gloam::gui

namespace ravel::gloam {

// A lesson that listens to game actions: connect in on_attached; the destructor disconnects.
class TutorLessonListening : public TutorLesson {
public:
    using TutorLesson::TutorLesson;
    ~TutorLessonListening() override;

protected:
    void connect(int kind, const core::GameActionsDispatcher::Listener& listener);
    // Seconds of play of the tutor's game.
    float play_time() const;

private:
    core::GameActionsDispatcher* dispatcher_ = nullptr;
    std::weak_ptr<const void> dispatcher_alive_;
    std::vector<core::GameActionsDispatcher::Handle> handles_;
};

class TutorLesson_BadClicks : public TutorLessonListening {
public:
    TutorLesson_BadClicks() : TutorLessonListening(0) {}
    bool ready() override { return true; }
    // Listens to the bad clicks (20) itself, so that a click its answer keeps from counting does
    // not count even before the view's own handler asks it.
    void on_attached() override;
    gui::TutorTooltipList tooltips() override;
    bool bad_click_counts() const;
};

class TutorLesson_TasksList : public TutorLessonListening {
public:
    explicit TutorLesson_TasksList(int id);
    void on_attached() override;
    gui::TutorTooltipList tooltips() override;
    int play_mode() const { return play_mode_; }

private:
    void on_take(const logic::GameAction& action);
    int play_mode_;
    float remind_time_ = 0.0f;
};

class TutorLesson_Ghost : public TutorLessonListening {
public:
    TutorLesson_Ghost() : TutorLessonListening(10) {}
    bool ready() override { return true; }
    void on_attached() override;
    gui::TutorTooltipList tooltips() override;

private:
    void on_ghost_finished(const logic::GameAction& action);
    bool ghost_finished_ = false;
};

class TutorLesson_Ghosts : public TutorLesson {
public:
    TutorLesson_Ghosts() : TutorLesson(19) {}
    gui::TutorTooltipList tooltips() override;
};

class TutorLesson_Tip : public TutorLessonListening {
public:
    TutorLesson_Tip() : TutorLessonListening(11) {}
    void on_attached() override;
    gui::TutorTooltipList tooltips() override;
    float next_time() const { return next_time_; }

private:
    void on_objects_created(const logic::GameAction& action);
    void on_take(const logic::GameAction& action);
    void on_tip_used(const logic::GameAction& action);
    float next_time_ = 0.0f;
};

class TutorLesson_DynObj : public TutorLessonListening {
public:
    TutorLesson_DynObj() : TutorLessonListening(12) {}
    void on_attached() override;
    gui::TutorTooltipList tooltips() override;
    boost::shared_ptr<logic::DynamicObj> object() const { return object_.lock(); }

private:
    void on_objects_created(const logic::GameAction& action);
    void on_activated(const logic::GameAction& action);
    void on_state_changed(const logic::GameAction& action);
    boost::weak_ptr<logic::DynamicObj> object_;
    float remind_time_ = 0.0f;
};

class TutorLesson_CompoundObj : public TutorLesson {
public:
    TutorLesson_CompoundObj() : TutorLesson(13) {}
    gui::TutorTooltipList tooltips() override { return {}; }
};

class TutorLesson_Obj : public TutorLessonListening {
public:
    explicit TutorLesson_Obj(int id) : TutorLessonListening(id) {}
    void on_attached() override;
    gui::TutorTooltipList tooltips() override;
    const std::string& object_name() const { return object_name_; }
    boost::shared_ptr<logic::MaterialObj> object() const { return object_.lock(); }

private:
    void on_objects_created(const logic::GameAction& action);
    void on_take(const logic::GameAction& action);
    void on_light_changed(const logic::GameAction& action);
    void on_compound_changed(const logic::GameAction& action);
    std::string object_name_;
    std::wstring text_;
    boost::weak_ptr<logic::MaterialObj> object_;
    float remind_time_ = 0.0f;
    // Set around a compound object's close, so the close callbacks leave the reminder alone.
    static bool suppress_remind_;
};

class TutorLesson_LightingObj : public TutorLesson {
public:
    TutorLesson_LightingObj() : TutorLesson(17) {}
    gui::TutorTooltipList tooltips() override { return {}; }
};

class TutorLesson_Time : public TutorLesson {
public:
    TutorLesson_Time() : TutorLesson(18) {}
    gui::TutorTooltipList tooltips() override;
};

class TutorLesson_Fairy : public TutorLessonListening {
public:
    TutorLesson_Fairy() : TutorLessonListening(20) {}
    bool ready() override { return true; }
    void on_attached() override;
    gui::TutorTooltipList tooltips() override;

private:
    void on_fairy(const logic::GameAction& action);
    std::weak_ptr<gui::BasicRenderer> fairy_;
};

class TutorLesson_MiniGame : public TutorLessonListening {
public:
    explicit TutorLesson_MiniGame(int id);
    void on_attached() override;
    gui::TutorTooltipList tooltips() override;
    const std::string& game_type() const { return game_type_; }

private:
    void on_learning_event(const logic::GameAction& action);
    void on_remind_event(const logic::GameAction& action);
    std::string game_type_;
    float remind_time_ = 0.0f;
};

} // namespace ravel::gloam
