// One level being played, without any display: its objects, windows and planes, the task
// list, the mission, the carried objects, the hit index, the tip meter, the fouls and the
// error meter. The game view builds it through a GameCreator, updates it every frame, hands
// it the clicks and learns what happened through game actions.
#pragma once

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "logic/game_action.h"
#include "logic/game_creator.h"
#include "logic/hit_index.h"
#include "logic/level_desc.h"
#include "logic/mission.h"
#include "logic/obj_data.h"
#include "logic/obj_name_list.h"
#include "logic/objs.h"
#include "logic/plane.h"
#include "logic/play_params.h"
#include "logic/random.h"
#include "logic/search.h"
#include "logic/tasks_list.h"
#include "logic/window.h"

namespace ravel::gloam::logic {

class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Builds the game from the creator; with a saved stream, restores it from that stream.
    void create(GameCreator& creator, ravel::io::IStream* saved = nullptr);
    void reset_state();
    void update(float dt);
    // Resolves a click at the creator's mouse position; a game not running (not yet created, or
    // reset) takes none.
    void on_click();

    void pause() { ++m_pause_count; }
    void resume() { --m_pause_count; }
    bool is_paused() const { return m_pause_count > 0; }
    int pause_count() const { return m_pause_count; }
    bool is_running() const { return m_running; }

    int mode() const { return m_mode; }
    void set_mode(int mode);
    void set_cursor_kind(int kind) { m_cursor_kind = kind; }
    int cursor_kind() const { return m_cursor_kind; }
    void scroll_planes(float dx) { m_planes.scroll(dx); }

    // Tips. At a full meter: the task list's hint objects, or when it has none the next step of
    // the necessary action (logic/action_step.h); the meter is spent only when there is one.
    std::vector<MaterialObj*> use_tip();
    void restore_tip(float share);
    float tip() const { return m_tip; }
    void set_tip(float value) { m_tip = value; }

    // Objects.
    void add_object(const boost::shared_ptr<Obj>& obj);
    boost::shared_ptr<Obj> find_obj(const Obj* obj) const;
    boost::weak_ptr<DynamicObj> find_dynamic_obj(const std::string& id) const;
    boost::weak_ptr<DynamicObj> dynamic_obj_at(int n) const;
    void take_object(MaterialObj* obj);
    void purge_taken();
    void foul();
    bool is_selected_material(const MaterialObj* obj) const;
    const ObjList& objects() const { return m_objects; }
    const std::set<Obj*>& taken() const { return m_taken; }

    // Separate window.
    void set_separate_window(const boost::weak_ptr<DynamicObj>& obj);
    void clear_separate_window(const DynamicObj* obj);
    const boost::weak_ptr<DynamicObj>& dyn_obj_in_separate_window() const { return m_dyn_obj_in_separate_window; }

    // Forwarders to the creator's functions. Before `create`, and for the view's callbacks after
    // `reset_state`, they reach no view: nothing is told, the pointer is over no level, objects
    // have no shape.
    void raise_action(const boost::shared_ptr<GameAction>& action) { m_action_function(action); }
    void raise_action(int kind, const boost::shared_ptr<GameActionData>& data = {})
    {
        raise_game_action(m_action_function, kind, data);
    }
    // Asks the view to rebuild the object's drawing (nothing without a view).
    void refresh_object(const boost::weak_ptr<Obj>& obj) const { m_object_refresh(obj); }
    Vector2f mouse_position() const { return m_mouse_position(); }
    boost::shared_ptr<Shape> obj_shape(MaterialObj* obj) const { return m_obj_shape_function(obj); }
    std::string reread_dyn_presentation(const std::string& obj_name, const std::string& file,
                                        const std::string& path) const
    {
        return m_reread_dyn_presentation(obj_name, file, path);
    }
    std::string read_dynamic_obj(const std::string& file, const std::string& path) const
    {
        return m_read_dynamic_obj(file, path);
    }

    // Save and restore of a running game.
    void save(ravel::io::OStream& out);
    void load(ravel::io::IStream& in);

    // State read by the view and the session.
    float play_time() const { return m_play_time; }
    int lives() const { return m_lives; }
    void set_lives(int lives) { m_lives = lives; }
    int reference() const { return m_reference; }
    void set_reference(int value) { m_reference = value; }
    bool life_lost() const { return m_life_lost; }
    int fouls_left() const { return m_fouls_left; }
    void set_fouls_left(int n) { m_fouls_left = n; }
    const boost::shared_ptr<Mission>& mission() const { return m_mission; }
    void set_mission(const boost::shared_ptr<Mission>& mission);
    const boost::shared_ptr<TasksList>& tasks_list() const { return m_tasks_list; }
    void set_tasks_list(const boost::shared_ptr<TasksList>& list);
    ObjNameList& carried() { return m_carried; }
    const ObjNameList& carried() const { return m_carried; }
    WindowList& windows() { return m_windows; }
    const WindowList& windows() const { return m_windows; }
    PlaneList& planes() { return m_planes; }
    const PlaneList& planes() const { return m_planes; }
    HitIndex& hit_index() { return m_hit_index; }
    const HitIndex& hit_index() const { return m_hit_index; }
    const ObjsDataManager& objs_data() const { return m_objs_data; }
    void set_objs_data(const ObjsDataManager& data) { m_objs_data = data; }
    PairsSearch& pairs_search() { return m_pairs_search; }
    ErrorMeter& error_meter() { return m_error; }
    const ErrorMeter& error_meter() const { return m_error; }
    float error() const { return m_error.value; }
    const std::string& level_file_name() const { return m_level_file_name; }

    // The level description and marking, read by `create`.
    LevelMarking& level_marking() { return m_level_marking; }
    const LevelMarking& level_marking() const { return m_level_marking; }

    // The play mode of the level (PlayMode values): the level description's, taken by `create`;
    // tests and the editor may set another.
    std::int32_t play_mode() const { return m_play_mode; }
    void set_play_mode(std::int32_t mode) { m_play_mode = mode; }

    // The light-source hint of the game's catalogue.
    const ObjsDataManager::LightSourceHint& light_source_hint() const { return m_objs_data.light_source_hint(); }

    // The generator of every random choice of the level; seeded once from the
    // high-resolution counter, tests seed it again.
    Random& random() { return m_random; }

    // The search box side, "game/@objs_box_search_size".
    static float objs_box_search_size();

private:
    // Makes the windows, planes and objects of the level from its description.
    void create_level_objs();
    bool resolve_ordinary_click(const Vector2f& p);
    void notify_objects_restored();

    int m_pause_count = 0;
    bool m_running = false;
    float m_play_time = 0.0f;
    float m_reserved_float = std::numeric_limits<float>::infinity();
    bool m_life_lost = false;
    int m_lives = 3;
    int m_reference = 0;
    boost::shared_ptr<Mission> m_mission;
    ObjectAddedFunction m_on_object_added;
    ObjectRefreshFunction m_object_refresh;
    ObjectRemovedFunction m_on_object_removed;
    GameActionFunction m_action_function;
    MousePositionFunction m_mouse_position;
    ObjShapeFunction m_obj_shape_function;
    RereadDynPresentationFunction m_reread_dyn_presentation;
    ReadObjFunction m_read_dynamic_obj;
    ReadObjFunction m_read_static_obj;
    WindowList m_windows;
    PlaneList m_planes;
    ObjList m_objects;
    HitIndex m_hit_index;
    std::string m_level_file_name;
    LevelMarking m_level_marking;
    std::int32_t m_play_mode = play_mode_none;
    int m_mode = 0;
    ObjNameList m_carried;
    float m_tip = 1.0f;
    int m_fouls_left = 0;
    std::set<Obj*> m_taken;
    boost::shared_ptr<TasksList> m_tasks_list;
    ObjsDataManager m_objs_data;
    PairsSearch m_pairs_search;
    DifferencesSearch m_differences_search;
    ErrorMeter m_error;
    int m_cursor_kind = 0;
    boost::weak_ptr<DynamicObj> m_dyn_obj_in_separate_window;
    Random m_random;
};

} // namespace ravel::gloam::logic
