/*
 * Implements how the lessons defined here decide when to speak and when they count as learned.
 * Listening lessons subscribe to game action kinds in on_attached and update their own timers or
 * target objects from those events. tooltips() then turns that state, the play time and what the
 * desktop shows into one tooltip or none. Reminding lessons push a remind time forward when their
 * tooltip closes, while others mark themselves learned as they hand out a tooltip or when the
 * player performs the action. The two factory functions fix the order in which the tutor asks
 * them.
 */
#include "gui/tutor/tutor_lessons.h"

#include "base/text_conversion.h"
#include "gui/renderers/basic_renderer.h"
#include "gui/view/game_desktop.h"
#include "gui/view/game_view_parts.h"
#include "gui/renderers/obj_drawer.h"
#include "gui/renderers/obj_renderer.h"
#include "gui/view/obj_shape.h"
#include "gui/tutor/tutor_tooltip.h"
#include "gui/tutor/tutor_view_links.h"
#include "logic/config.h"
#include "logic/game.h"
#include "logic/game_action.h"
#include "logic/objs.h"
#include "logic/shape.h"
#include "wren/config_value.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"

namespace ravel::gloam {

namespace {

namespace Kind = logic::GameActionKind;
using gui::TutorTooltip;
using gui::TutorTooltipList;
using ravel::math::Point2i;

// Default seconds between a closed reminder tooltip and its next showing, shared by the
// tasks-list, dynamic-object, light-source object and mini-game lessons.
ravel::wren::ConfigValueReadOnly<float> remind_interval("tutor/@remind_interval", 3.0f);
// Tip timing: by default the first offer comes 10 s after the level's objects are created, and
// later ones 180 s after a take, a tip use or a close.
ravel::wren::ConfigValueReadOnly<float> tip_time_to_teach("tutor_lesson_tip/@time_to_teach", 10.0f);
ravel::wren::ConfigValueReadOnly<float> tip_remind_interval("tutor_lesson_tip/@remind_interval", 180.0f);
// Seconds of play before the dynamic-object, time and ghosts lessons may first speak; these are
// compared with total play time, not with the time since an event.
ravel::wren::ConfigValueReadOnly<float> dyn_obj_time_to_teach("tutor_lesson_dyn_obj/@time_to_teach", 15.0f);
ravel::wren::ConfigValueReadOnly<float> time_time_to_teach("tutor_lesson_time/@time_to_teach", 30.0f);
ravel::wren::ConfigValueReadOnly<float> ghosts_time_to_teach("tutor_lesson_ghosts/@time_to_teach", 90.0f);

std::wstring skin_text(const std::string& id)
{
    ravel::wren::Skin* skin = ravel::wren::skin();
    // Without a skin the id itself is shown, widened, so a missing text stays readable rather than
    // empty.
    return skin != nullptr ? skin->text(id) : ravel::widen(id);
}

// Integer division truncates: a rect from 10 to 21 has centre x 15.
Point2i centre(const ravel::math::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A region read from the skins: the common skin's position of `node` and the picture at `path`.
TutorTooltip::Region skin_region(const std::string& node, const std::string& path)
{
    TutorTooltip::Region region;
    if (ravel::wren::Skin* common = ravel::wren::common_skin())
        region.position = common->position(node);
    if (ravel::wren::Skin* skin = ravel::wren::skin())
        region.image = skin->image_by_path(path, true);
    return region;
}

TutorTooltipList one(std::shared_ptr<TutorTooltip> tooltip) { return {std::move(tooltip)}; }

// The shape's answer whether the object is drawn: the view's shape knows; another shape is taken
// as drawn while it has a rectangle.
bool shape_valid(const logic::Shape& shape)
{
    // The view shape's own answer is used as is, whatever its rectangle.
    if (const auto* view_shape = dynamic_cast<const gui::ObjShape*>(&shape))
        return view_shape->is_valid();
    // A rectangle equal to a default-constructed RectF counts as not drawn.
    return !(shape.rect() == logic::RectF());
}

// The object's renderer's shape; empty without a renderer.
boost::shared_ptr<logic::Shape> shape_of(gui::GameDesktop& desktop, const logic::MaterialObj* obj)
{
    const auto renderer = desktop.renderer_of(obj);
    return renderer ? renderer->shape() : boost::shared_ptr<logic::Shape>();
}

// The centre of the shape's rectangle, each coordinate truncated toward zero.
Point2i shape_centre(const logic::Shape& shape)
{
    const logic::RectF r = shape.rect();
    // Example: left 10.6 and right 21.0 give 15.8, truncated to 15; negative sums truncate toward
    // zero, not down.
    return {static_cast<int>((r.left + r.right) * 0.5f), static_cast<int>((r.top + r.bottom) * 0.5f)};
}

// The picture the object's renderer drew last, where it drew it; no image without one.
TutorTooltip::Region drawn_region(gui::GameDesktop& desktop, const logic::MaterialObj* obj)
{
    TutorTooltip::Region region;
    // Only an ObjRenderer has a drawer; any other renderer, or none, gives a region with its
    // default image and position.
    const auto renderer = std::dynamic_pointer_cast<gui::ObjRenderer>(desktop.renderer_of(obj));
    if (!renderer)
        return region;
    gui::ObjDrawer& drawer = renderer->drawer();
    region.image = drawer.current_image();
    region.position = {static_cast<int>(drawer.drawn_position().x), static_cast<int>(drawer.drawn_position().y)};
    return region;
}

// A lesson taught once after `time_to_teach` seconds of play: a pointer at the middle of the
// interface's rectangle, with the region "menu/game/interface/<element>/region_without_dark" and
// its picture; learned when its tooltip is closed.
TutorTooltipList learned_on_close_region_tooltips(TutorLesson& lesson, float time_to_teach, const std::string& text_id,
                                                  const ravel::math::Rect& rect, const std::string& element,
                                                  const std::string& picture)
{
    // time_to_teach is compared with total play time, so with the 90 s ghosts default the first
    // offer comes after a minute and a half of play; a tooltip of this lesson still visible blocks
    // a second one.
    if (lesson.tutor()->play_time() < time_to_teach || lesson.tooltip_visible())
        return {};
    const TutorTooltip::Region region = skin_region("menu/game/interface/" + element + "/region_without_dark", picture);
    auto tooltip = gui::make_tutor_tooltip_with_pointer(skin_text(text_id), centre(rect), region);
    // Learning waits for the close of the tooltip, not for its handing out; the lesson is captured
    // by reference.
    tooltip->set_close_callback([&lesson] { lesson.mark_learned(); });
    return one(tooltip);
}

const char* play_mode_name(int mode)
{
    static const char* const names[] = {"search_by_title", "search_pairs", "search_differences", "search_by_image",
                                        "search_by_keys"};
    // Indices 0 to 4 only; any other mode gives an empty name, making the text id just
    // "menu/tutor/".
    return mode >= 0 && mode < 5 ? names[mode] : "";
}

} // namespace

// ---- Listening lessons ----

TutorLessonListening::~TutorLessonListening()
{
    // A lesson kept past its session (a screen held longer than the game) has nothing to leave.
    if (dispatcher_ != nullptr && !dispatcher_alive_.expired())
        for (const auto handle : handles_)
            dispatcher_->disconnect(handle);
}

void TutorLessonListening::connect(int kind, const core::GameActionsDispatcher::Listener& listener)
{
    // Each call stores the same dispatcher and its liveness token again, and the handles
    // accumulate so the destructor can disconnect every listener.
    dispatcher_ = &tutor()->session().game_actions();
    dispatcher_alive_ = dispatcher_->liveness();
    handles_.push_back(dispatcher_->connect(kind, listener));
}

float TutorLessonListening::play_time() const { return tutor()->play_time(); }

// ---- Bad clicks ----

TutorTooltipList TutorLesson_BadClicks::tooltips()
{
    const logic::Game& game = tutor()->game();
    // With the defaults the threshold is 5 − 2 = 3. An error of 3 or more shows the warning and
    // marks the lesson learned in the same step, so the warning appears once.
    const float threshold = logic::config::get_float("bad_clicks/@error_for_foul", 5.0f) -
                            logic::config::get_float("bad_clicks/@click_error", 2.0f);
    if (game.error() < threshold)
        return {};
    mark_learned();
    auto tooltip = gui::make_tutor_tooltip(skin_text("menu/tutor/bad_clicks"), tutor()->control_rect());
    tooltip->hold_pause(*tutor());
    return one(tooltip);
}

void TutorLesson_BadClicks::on_attached()
{
    connect(Kind::bad_click, [this](const logic::GameAction& action) {
        // While the lesson is unlearned and the error has reached the threshold, each further bad
        // click action gets proceed set to false.
        if (auto* data = action.data_as<logic::GameActionData_BadClick>(); data != nullptr && !bad_click_counts())
            data->proceed = false;
    });
}

bool TutorLesson_BadClicks::bad_click_counts() const
{
    // Once the lesson is learned, every bad click counts again.
    if (!not_learned())
        return true;
    const float threshold = logic::config::get_float("bad_clicks/@error_for_foul", 5.0f) -
                            logic::config::get_float("bad_clicks/@click_error", 2.0f);
    // Example with the defaults: an error of 2.5 counts (3 > 2.5), an error of 3 does not.
    return threshold > tutor()->game().error();
}

// ---- Tasks list ----

TutorLesson_TasksList::TutorLesson_TasksList(int id) : TutorLessonListening(id), play_mode_(id - 1) {}

void TutorLesson_TasksList::on_attached()
{
    connect(Kind::object_taken, [this](const logic::GameAction& action) { on_take(action); });
}

void TutorLesson_TasksList::on_take(const logic::GameAction&)
{
    // A take made in another play mode does not teach this lesson.
    if (tutor()->game().play_mode() == play_mode_)
        learned_by_action();
}

TutorTooltipList TutorLesson_TasksList::tooltips()
{
    gui::Tutor& t = *tutor();
    gui::GameDesktop& desktop = *t.desktop();
    // All five must hold: the remind time has passed, the level is in this lesson's play mode,
    // there is at least one task, the first task's alpha is exactly 255, and no tooltip of this
    // lesson is still up.
    if (play_time() < remind_time_ || t.game().play_mode() != play_mode_ ||
        gui::tutor_links::tasks_count(desktop) < 1 || gui::tutor_links::task_alpha(desktop, 0) != 255 ||
        tooltip_visible())
        return {};
    const TutorTooltip::Region region = skin_region("menu/game/interface/tasks_list/region_without_dark",
                                                    "data\\Gui\\Images\\tasks_list_region_without_dark");
    // Example: lesson id 3 has play mode 2 and shows the text "menu/tutor/search_differences".
    auto tooltip =
        gui::make_tutor_tooltip_with_pointer(skin_text(std::string("menu/tutor/") + play_mode_name(play_mode_)),
                                             centre(gui::tutor_links::tasks_rect(desktop)), region);
    // Closing only reschedules; the lesson is learned only by taking an object in its play mode.
    tooltip->set_close_callback([this] { remind_time_ = play_time() + remind_interval.value(); });
    return one(tooltip);
}

// ---- Ghost ----

void TutorLesson_Ghost::on_attached()
{
    connect(Kind::ghost_finished, [this](const logic::GameAction& action) { on_ghost_finished(action); });
}

void TutorLesson_Ghost::on_ghost_finished(const logic::GameAction&) { ghost_finished_ = true; }

TutorTooltipList TutorLesson_Ghost::tooltips()
{
    // ghost_finished_ is not reset here, so once a ghost has finished, the next ready step shows
    // the lesson.
    if (!ghost_finished_)
        return {};
    // Marked learned while the tooltip is handed out, so it appears once however it is closed.
    mark_learned();
    return one(gui::make_tutor_tooltip(skin_text("menu/tutor/ghost"), tutor()->control_rect()));
}

// ---- Ghosts ----

TutorTooltipList TutorLesson_Ghosts::tooltips()
{
    return learned_on_close_region_tooltips(*this, ghosts_time_to_teach.value(), "menu/tutor/ghosts",
                                            gui::tutor_links::fouls_rect(*tutor()->desktop()), "ghosts",
                                            "data\\Gui\\Images\\ghosts_region_without_dark");
}

// ---- Tip ----

void TutorLesson_Tip::on_attached()
{
    // Creation sets the first offer time, and a take or a tip use postpones it.
    connect(Kind::level_objects_created, [this](const logic::GameAction& action) { on_objects_created(action); });
    connect(Kind::object_taken, [this](const logic::GameAction& action) { on_take(action); });
    connect(Kind::tip_used, [this](const logic::GameAction& action) { on_tip_used(action); });
}

void TutorLesson_Tip::on_objects_created(const logic::GameAction&)
{
    next_time_ = play_time() + tip_time_to_teach.value();
}

void TutorLesson_Tip::on_take(const logic::GameAction&) { next_time_ = play_time() + tip_remind_interval.value(); }

void TutorLesson_Tip::on_tip_used(const logic::GameAction&)
{
    // Closed before rescheduling: the close callback also writes next_time_, and the next line
    // then sets the same value.
    close_tooltips();
    next_time_ = play_time() + tip_remind_interval.value();
}

TutorTooltipList TutorLesson_Tip::tooltips()
{
    // next_time_ is an absolute play time: objects created at 4 s allow the first offer at 14 s,
    // and a take at 20 s pushes it to 200 s.
    if (play_time() < next_time_ || tooltip_visible())
        return {};
    gui::GameDesktop& desktop = *tutor()->desktop();
    const ravel::math::Rect rect = gui::tutor_links::tip_button_rect(desktop);
    TutorTooltip::Region region;
    // The tip button's image goes at its top-left corner, while the pointer aims at its centre.
    region.position = {rect.left, rect.top};
    region.image = gui::tutor_links::tip_button_image(desktop);
    auto tooltip = gui::make_tutor_tooltip_with_pointer(skin_text("menu/tutor/tip"), centre(rect), region);
    tooltip->set_close_callback([this] { next_time_ = play_time() + tip_remind_interval.value(); });
    return one(tooltip);
}

// ---- Dynamic object ----

void TutorLesson_DynObj::on_attached()
{
    connect(Kind::level_objects_created, [this](const logic::GameAction& action) { on_objects_created(action); });
    connect(Kind::necessary_action_pending, [this](const logic::GameAction& action) { on_activated(action); });
    connect(Kind::dynamic_object_state_changed, [this](const logic::GameAction& action) { on_state_changed(action); });
}

void TutorLesson_DynObj::on_objects_created(const logic::GameAction&)
{
    const logic::Game& game = tutor()->game();
    // Stops at the first index whose object is gone or inactive, so later entries are not looked
    // at; the last openable object met overwrites the earlier ones.
    for (int i = 0;; ++i) {
        const auto obj = game.dynamic_obj_at(i).lock();
        if (!obj || !obj->active)
            break;
        // Scenery (a one-state object nothing opens) is never offered as a thing to open.
        if (obj->can_open())
            object_ = obj;
    }
}

void TutorLesson_DynObj::on_activated(const logic::GameAction& action)
{
    if (const auto* data = action.data_as<logic::GameActionData_DynObj>())
        object_ = data->obj;
}

// Any dynamic object state change teaches the lesson, not only a change of object_.
void TutorLesson_DynObj::on_state_changed(const logic::GameAction&) { learned_by_action(); }

TutorTooltipList TutorLesson_DynObj::tooltips()
{
    // By default there is no offer before 15 s of total play.
    if (play_time() < dyn_obj_time_to_teach.value())
        return {};
    const auto obj = object_.lock();
    if (!obj || !obj->active)
        return {};
    gui::GameDesktop& desktop = *tutor()->desktop();
    const auto shape = shape_of(desktop, obj.get());
    // An object without a renderer, or with a shape that is not drawn, gives nothing even when the
    // remind time has passed.
    if (!shape || !shape_valid(*shape) || play_time() < remind_time_ || tooltip_visible())
        return {};
    auto tooltip = gui::make_tutor_tooltip_with_light(skin_text("menu/tutor/dyn_obj"), desktop, shape_centre(*shape),
                                                      drawn_region(desktop, obj.get()));
    tooltip->set_close_callback([this] { remind_time_ = play_time() + remind_interval.value(); });
    return one(tooltip);
}

// ---- Objects of the light source ----

bool TutorLesson_Obj::suppress_remind_ = false;

void TutorLesson_Obj::on_attached()
{
    // Creation picks the target by name; a take or a light-source change of that name teaches the
    // lesson; a compound change only closes its tooltip.
    connect(Kind::level_objects_created, [this](const logic::GameAction& action) { on_objects_created(action); });
    connect(Kind::object_taken, [this](const logic::GameAction& action) { on_take(action); });
    connect(Kind::light_source_changed, [this](const logic::GameAction& action) { on_light_changed(action); });
    connect(Kind::compound_object_changed, [this](const logic::GameAction& action) { on_compound_changed(action); });
}

void TutorLesson_Obj::on_objects_created(const logic::GameAction&)
{
    const logic::Game& game = tutor()->game();
    const auto& hint = game.light_source_hint();
    // The id chooses which name from the light-source hint this lesson follows; other ids leave
    // the name and text unset and never find an object.
    switch (id()) {
    case 14:
        object_name_ = hint.lamp_obj;
        text_ = skin_text("menu/tutor/candlestick");
        break;
    case 15:
        object_name_ = hint.candle_item;
        text_ = skin_text("menu/tutor/candle");
        break;
    case 16:
        object_name_ = hint.match_item;
        text_ = skin_text("menu/tutor/match");
        break;
    default: return;
    }
    // An object without a name is none of the three.
    if (object_name_.empty())
        return;
    // Every visible material object of that name matches, and the last one in the list is kept.
    for (const auto& obj : game.objects()) {
        const auto material = boost::dynamic_pointer_cast<logic::MaterialObj>(obj);
        if (material && material->name == object_name_ && material->params.visible)
            object_ = material;
    }
}

void TutorLesson_Obj::on_take(const logic::GameAction& action)
{
    const auto* data = action.data_as<logic::GameActionTakeObj>();
    // Matched by name, not by identity, so any object of the same name counts.
    if (data != nullptr && data->obj != nullptr && !object_name_.empty() && data->obj->name == object_name_)
        learned_by_action();
}

void TutorLesson_Obj::on_light_changed(const logic::GameAction& action)
{
    const auto* data = action.data_as<logic::GameActionLightSourceChange>();
    if (data == nullptr)
        return;
    const auto obj = data->obj.lock();
    if (obj && !object_name_.empty() && obj->name == object_name_)
        learned_by_action();
}

void TutorLesson_Obj::on_compound_changed(const logic::GameAction& action)
{
    const auto* data = action.data_as<logic::GameActionCompoundObjChanged>();
    if (data == nullptr || data->obj == nullptr || object_name_.empty() || data->obj->name != object_name_)
        return;
    // The flag is static and shared by all instances, but it is raised only for this call. The
    // close callbacks then leave remind_time_ unchanged, so the tooltip can return on the next
    // ready step rather than after the remind interval.
    suppress_remind_ = true;
    close_tooltips();
    suppress_remind_ = false;
}

TutorTooltipList TutorLesson_Obj::tooltips()
{
    const auto obj = object_.lock();
    if (!obj)
        return {};
    gui::GameDesktop& desktop = *tutor()->desktop();
    const auto shape = shape_of(desktop, obj.get());
    if (!shape || !shape_valid(*shape) || play_time() < remind_time_ || tooltip_visible())
        return {};
    logic::Game& game = tutor()->game();
    bool show = true;
    // Only the candlestick lesson (14) depends on the carried items; lessons 15 and 16 show
    // whenever their target is drawn.
    if (id() == 14) {
        const auto& hint = game.light_source_hint();
        const std::string presentation = obj->presentation_name();
        // In lamp_presentation the candlestick is pointed at only while the candle item is
        // carried. In lit_presentation it is pointed at only while the match item is carried, with
        // the with-candle text. Any other presentation shows nothing.
        if (presentation == hint.lamp_presentation) {
            show = game.carried().contains(hint.candle_item);
            text_ = skin_text("menu/tutor/candlestick");
        } else if (presentation == hint.lit_presentation) {
            show = game.carried().contains(hint.match_item);
            text_ = skin_text("menu/tutor/candlestick_with_candle");
        } else {
            show = false;
        }
    }
    if (!show)
        return {};
    auto tooltip =
        gui::make_tutor_tooltip_with_light(text_, desktop, shape_centre(*shape), drawn_region(desktop, obj.get()));
    tooltip->set_close_callback([this] {
        if (!suppress_remind_)
            remind_time_ = play_time() + remind_interval.value();
    });
    return one(tooltip);
}

// ---- Time ----

TutorTooltipList TutorLesson_Time::tooltips()
{
    return learned_on_close_region_tooltips(*this, time_time_to_teach.value(), "menu/tutor/time",
                                            gui::tutor_links::time_rect(*tutor()->desktop()), "time",
                                            "data\\Gui\\Images\\game_time_region_without_dark");
}

// ---- Fairy ----

void TutorLesson_Fairy::on_attached()
{
    connect(Kind::fairy_clicked, [this](const logic::GameAction& action) { on_fairy(action); });
}

void TutorLesson_Fairy::on_fairy(const logic::GameAction& action)
{
    // Only the last clicked fairy is kept; the lesson speaks only while it still exists and has a
    // view.
    if (const auto* data = action.data_as<gui::GameActionData_Fairy>())
        fairy_ = data->fairy;
}

TutorTooltipList TutorLesson_Fairy::tooltips()
{
    const auto fairy = fairy_.lock();
    if (!fairy)
        return {};
    const auto view = gui::tutor_links::fairy_view(*fairy);
    if (!view)
        return {};
    // Example: a view at (100, 50) sized 40 by 30 gives left 80 and top 35. It is shown only if 80
    // + 40 stays below the screen width (800 by default) and 35 + 30 below the height (600), so a
    // fairy touching any edge gives nothing.
    const int x = static_cast<int>(view->position.x);
    const int y = static_cast<int>(view->position.y);
    const int left = x - view->size.width / 2;
    const int top = y - view->size.height / 2;
    if (left < 0 || left + view->size.width >= logic::config::get_int("screen/@lx", 800) || top < 0 ||
        top + view->size.height >= logic::config::get_int("screen/@ly", 600))
        return {};
    // Learned the moment the tooltip is handed out.
    mark_learned();
    TutorTooltip::Region region;
    region.image = view->light_image;
    // Without a light image the region keeps its default position; with one, it is centred on the
    // fairy by the light cel's size.
    if (region.image)
        region.position = {x - view->light_cel.width / 2, y - view->light_cel.height / 2};
    return one(gui::make_tutor_tooltip_with_pointer(skin_text("menu/tutor/fairy"), {x, y}, region));
}

// ---- Mini-games ----

TutorLesson_MiniGame::TutorLesson_MiniGame(int id) : TutorLessonListening(id)
{
    // Ids 6 to 9 map in order to gears, tumble, puzzle and pipe; any other id leaves game_type_
    // empty.
    static const char* const types[] = {"gears", "tumble", "puzzle", "pipe"};
    if (id >= 6 && id <= 9)
        game_type_ = types[id - 6];
}

void TutorLesson_MiniGame::on_attached()
{
    const auto learning = [this](const logic::GameAction& action) { on_learning_event(action); };
    const auto remind = [this](const logic::GameAction& action) { on_remind_event(action); };
    // Completion, a puzzle event or a tumble event teaches the lesson; gears and pipe events only
    // postpone the reminder, so those two games are learned only on completion.
    connect(Kind::mini_game_complete, learning);
    connect(Kind::gears_event, remind);
    connect(Kind::puzzle_event, learning);
    connect(Kind::pipe_event, remind);
    connect(Kind::tumble_event, learning);
}

void TutorLesson_MiniGame::on_learning_event(const logic::GameAction&)
{
    // Events are shared by all four lessons; comparing the tutor's mini-game type keeps other
    // games' events from teaching this one.
    if (tutor()->mini_game_type() == game_type_)
        learned_by_action();
}

void TutorLesson_MiniGame::on_remind_event(const logic::GameAction&)
{
    remind_time_ = play_time() + remind_interval.value();
}

TutorTooltipList TutorLesson_MiniGame::tooltips()
{
    // The type check means only the lesson of the running mini-game can speak.
    if (tutor()->mini_game_type() != game_type_ || play_time() < remind_time_ || tooltip_visible())
        return {};
    // Example: id 9 shows "menu/tutor/pipe" over the whole control.
    auto tooltip = gui::make_tutor_tooltip(skin_text("menu/tutor/" + game_type_), tutor()->control_rect());
    tooltip->set_close_callback([this] { remind_time_ = play_time() + remind_interval.value(); });
    return one(tooltip);
}

} // namespace ravel::gloam

namespace ravel::gloam::gui {

std::vector<std::shared_ptr<TutorLesson>> make_desktop_lessons()
{
    // List order is teaching priority: the tutor asks lessons in this order each step and the
    // first with tooltips wins, so the bad-clicks warning comes before all others.
    return {std::make_shared<TutorLesson_BadClicks>(),  std::make_shared<TutorLesson_TasksList>(1),
            std::make_shared<TutorLesson_TasksList>(2), std::make_shared<TutorLesson_TasksList>(3),
            std::make_shared<TutorLesson_TasksList>(4), std::make_shared<TutorLesson_Ghost>(),
            std::make_shared<TutorLesson_Ghosts>(),     std::make_shared<TutorLesson_Tip>(),
            std::make_shared<TutorLesson_DynObj>(),     std::make_shared<TutorLesson_CompoundObj>(),
            std::make_shared<TutorLesson_Obj>(14),      std::make_shared<TutorLesson_Obj>(15),
            std::make_shared<TutorLesson_Obj>(16),      std::make_shared<TutorLesson_LightingObj>(),
            std::make_shared<TutorLesson_Time>(),       std::make_shared<TutorLesson_Fairy>()};
}

std::vector<std::shared_ptr<TutorLesson>> make_mini_game_lessons()
{
    // Ids 6 to 9 give the gears, tumble, puzzle and pipe lessons.
    return {std::make_shared<TutorLesson_MiniGame>(6), std::make_shared<TutorLesson_MiniGame>(7),
            std::make_shared<TutorLesson_MiniGame>(8), std::make_shared<TutorLesson_MiniGame>(9)};
}

} // namespace ravel::gloam::gui
