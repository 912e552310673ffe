/*
 * Runs the tutor and the base of its lessons. The constructor picks the level lessons when a
 * desktop is given, else the mini-game lessons, and attaches each one; attaching reads its learned
 * bit and lets it subscribe. Each update asks the ready lessons in list order for tooltips through
 * teach. It pushes a lesson screen with the first non-empty list and pauses the game; the screen's
 * on_lesson_closed call resumes it and restarts the teaching interval. Lessons reach the game,
 * session and profile only through their tutor pointer.
 */
#include "gui/tutor/tutor.h"

#include "base/profile.h"
#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/session.h"
#include "gui/view/game_desktop.h"
#include "gui/screens/mini_game_screen.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "gui/tutor/tutor_lessons.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/tutor/tutor_tooltip.h"
#include "logic/game.h"
#include "wren/config_value.h"
#include "wren/mini_game.h"
#include "wren/sound_by_path.h"

namespace ravel::gloam::gui {

namespace {

ravel::wren::ConfigValueReadOnly<float> teach_time_interval_min("tutor/@teach_time_interval_min", 10.0f);

} // namespace

Tutor::Tutor(std::shared_ptr<SessionControllerBase>& controller, GameDesktop* desktop, MiniGameScreen* mini_game_screen)
    : controller_(controller), desktop_(desktop), mini_game_screen_(mini_game_screen)
{
    // The desktop decides the kind of tutor, and every later desktop_/mini_game_screen_ branch
    // follows the same test.
    lessons_ = desktop_ != nullptr ? make_desktop_lessons() : make_mini_game_lessons();
    for (const auto& lesson : lessons_)
        lesson->attach(*this);
}

Tutor::~Tutor()
{
    // Detached first, while the lessons still exist, so the screen no longer refers to this tutor.
    if (const auto screen = screen_.lock())
        screen->detach_tutor();
    // The lessons leave the session's dispatcher before the tutor goes.
    lessons_.clear();
}

void Tutor::update()
{
    ravel::ProfileScope scope("Tutor::update()");
    TutorTooltipList tooltips;
    for (const auto& lesson : lessons_) {
        // A lesson that is not ready is skipped without being asked, so its tooltips() is not
        // called in this step.
        if (!lesson->ready())
            continue;
        // teach returns empty for a learned lesson. A non-empty list ends the walk, so an earlier
        // lesson in the list wins over later ones in the same step.
        tooltips = lesson->teach();
        if (!tooltips.empty())
            break;
    }
    if (tooltips.empty())
        return;
    auto screen = std::make_shared<EmptyScreen>(screen_system(), this);
    for (const auto& tooltip : tooltips)
        screen->add_tooltip(tooltip);
    // screen_ is weak, so lesson_screen() turns null once nothing else keeps the screen.
    controller_->push_modal_screen_kept(screen);
    screen_ = screen;
    // This makes can_teach false, so no lesson at all is asked until on_lesson_closed.
    lesson_shown_ = true;
    pause_game();
    ravel::wren::play_sound("data//sound//game//lesson", false);
}

bool Tutor::can_teach() const
{
    if (lesson_shown_)
        return false;
    // Example: a lesson closed at 42 s of play with the 10 s default allows the next at 52 s.
    // While last_lesson_time_ is still minus infinity, the difference is infinite, so the first
    // check passes at once.
    return play_time() - last_lesson_time_ >= teach_time_interval_min.value();
}

void Tutor::pause_game()
{
    if (desktop_ != nullptr)
        desktop_->game().pause();
    else
        mini_game().pause();
}

void Tutor::resume_game()
{
    if (desktop_ != nullptr)
        desktop_->game().resume();
    else
        mini_game().resume();
}

void Tutor::on_lesson_closed()
{
    lesson_shown_ = false;
    last_lesson_time_ = play_time();
    resume_game();
}

float Tutor::play_time() const { return desktop_ != nullptr ? desktop_->game().play_time() : mini_game().play_time(); }

ScreenSystem* Tutor::screen_system() const
{
    return desktop_ != nullptr ? desktop_->screen_system() : mini_game_screen_->screen_system();
}

logic::Game& Tutor::game() const { return desktop_->game(); }

ravel::wren::Control& Tutor::control() const
{
    if (desktop_ != nullptr)
        return *desktop_;
    return mini_game_screen_->control();
}

ravel::math::Rect Tutor::control_rect() const
{
    const ravel::wren::Control& c = control();
    const auto p = c.position();
    const auto size = c.dimensions();
    // Example: a control at (10, 20) sized 100 by 50 gives left 10, top 20, right 110, bottom 70.
    return {p.x, p.y, p.x + size.width, p.y + size.height};
}

core::Session& Tutor::session() const { return controller_->session(); }

ravel::wren::MiniGameBase& Tutor::mini_game() const { return mini_game_screen_->mini_game(); }

const std::string& Tutor::mini_game_type() const { return mini_game_screen_->mini_game_type(); }

core::CampaignPlayer* Tutor::campaign_player() const
{
    const auto profile = session().profile();
    if (!profile)
        return nullptr;
    return profile->get_property<core::CampaignPlayer>().get();
}

bool Tutor::bad_click_counts() const
{
    // Checked by id first, then by dynamic type, so only a real TutorLesson_BadClicks with id 0
    // answers.
    bool counts = true;
    for (const auto& lesson : lessons_)
        if (lesson->id() == 0)
            if (const auto* bad_clicks = dynamic_cast<const TutorLesson_BadClicks*>(lesson.get()))
                counts = bad_clicks->bad_click_counts();
    return counts;
}

} // namespace ravel::gloam::gui

namespace ravel::gloam {

TutorLesson::~TutorLesson() = default;

bool TutorLesson::ready()
{
    // Every lesson shares the tutor's interval and shown state, so one lesson on screen blocks all
    // the others.
    if (!tutor_->can_teach())
        return false;
    if (gui::GameDesktop* desktop = tutor_->desktop())
        if (desktop->has_ghost() || desktop->has_separate_window_object())
            return false;
    return true;
}

void TutorLesson::attach(gui::Tutor& tutor)
{
    tutor_ = &tutor;
    const core::CampaignPlayer* player = tutor.campaign_player();
    // Without campaign progress the bit cannot be read, so the lesson counts as not learned.
    not_learned_ = player == nullptr || !player->is_flag_set(static_cast<unsigned>(id_));
    // Called after tutor_ is set, because listening lessons reach the session's dispatcher through
    // tutor().
    on_attached();
}

gui::TutorTooltipList TutorLesson::teach()
{
    if (!not_learned_)
        return {};
    gui::TutorTooltipList list = tooltips();
    // Kept so close_tooltips and tooltip_visible can reach every tooltip handed out since the last
    // close.
    shown_tooltips_.insert(shown_tooltips_.end(), list.begin(), list.end());
    return list;
}

void TutorLesson::mark_learned()
{
    if (core::CampaignPlayer* player = tutor_->campaign_player())
        player->set_flag(static_cast<unsigned>(id_));
    // Cleared even without a profile, so teach stops handing out tooltips for the rest of this
    // tutor's life although nothing is stored.
    not_learned_ = false;
}

void TutorLesson::close_tooltips()
{
    // Taken out first: a close callback may reach this lesson again.
    gui::TutorTooltipList list;
    list.swap(shown_tooltips_);
    for (const auto& tooltip : list)
        tooltip->close();
}

bool TutorLesson::tooltip_visible() const
{
    for (const auto& tooltip : shown_tooltips_)
        if (tooltip->is_visible())
            return true;
    return false;
}

void TutorLesson::learned_by_action()
{
    close_tooltips();
    // Closing first means close callbacks that set remind times still run while the lesson counts
    // as not learned.
    mark_learned();
}

} // namespace ravel::gloam
