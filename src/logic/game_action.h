// Game actions: the one-way messages through which the logic tells its surroundings
// what happened in a level. Delivered synchronously through the game's action function.
#pragma once

#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "logic/drawing_params.h"

namespace ravel::gloam::logic {

class MaterialObj;
class CompoundObj;
class DynamicObj;

namespace GameActionKind {
enum : int {
    light_value_changed = 0,
    life_lost = 1,
    reserved_kind = 2,
    play_animation = 3,
    light_source_changed = 4,
    level_objects_created = 5,
    foul = 6,
    run_mini_game = 7,
    object_taken = 8,
    dynamic_object_unlock = 9,
    dynamic_object_state_changed = 10,
    ghost_finished = 11,
    necessary_action_pending = 12,
    compound_object_changed = 13,
    tip_used = 14,
    mini_game_complete = 15,
    gears_event = 16,
    puzzle_event = 17,
    pipe_event = 18,
    tumble_event = 19,
    bad_click = 20,
    view_click = 21,
    fairy_clicked = 22,
};
inline constexpr int count = 23;
} // namespace GameActionKind

// The base of every data record; kind 5 carries a plain instance of it.
class GameActionData {
public:
    virtual ~GameActionData() = default;
};

class GameActionData_BadClick : public GameActionData {
public:
    bool proceed = true; // a receiver clears it to keep the click from counting as an error
};

class GameActionData_OnClick : public GameActionData {
public:
    bool proceed = true; // a receiver clears it to stop the click
};

class GameActionTakeObj : public GameActionData {
public:
    GameActionTakeObj(MaterialObj* obj_, bool item_) : obj(obj_), item(item_) {}
    MaterialObj* obj;
    bool item;
};

class GameActionCompoundObjChanged : public GameActionData {
public:
    explicit GameActionCompoundObjChanged(CompoundObj* obj_) : obj(obj_) {}
    CompoundObj* obj;
};

class GameActionLightSourceChange : public GameActionData {
public:
    explicit GameActionLightSourceChange(const boost::weak_ptr<MaterialObj>& obj_) : obj(obj_) {}
    boost::weak_ptr<MaterialObj> obj;
};

class GameActionData_DynObj : public GameActionData {
public:
    explicit GameActionData_DynObj(const boost::weak_ptr<DynamicObj>& obj_) : obj(obj_) {}
    boost::weak_ptr<DynamicObj> obj;
};

class GameActionDynObjUnlock : public GameActionData {
public:
    GameActionDynObjUnlock(DynamicObj* obj_, const boost::function<void()>& on_done_) : obj(obj_), on_done(on_done_) {}
    DynamicObj* obj;
    boost::function<void()> on_done; // may be empty
    bool flag = false;               // set by a receiver, read back by the raising object
};

class GameActionRunMiniGame : public GameActionData {
public:
    GameActionRunMiniGame(const std::string& type_, const std::string& id_, const boost::function<void(bool)>& on_done_)
        : type(type_), id(id_), on_done(on_done_)
    {}
    std::string type;
    std::string id;
    boost::function<void(bool)> on_done; // called with true when the mini-game was won; may be empty
    bool flag = false;
};

class GameActionAnimation : public GameActionData {
public:
    GameActionAnimation(const std::string& file_name_, const ObjDrawingParams& drawing_params_, int time_)
        : file_name(file_name_), drawing_params(drawing_params_), time(time_)
    {}
    std::string file_name;
    ObjDrawingParams drawing_params;
    int time;
};

class GameAction {
public:
    GameAction(int kind_, const boost::shared_ptr<GameActionData>& data_) : data(data_), kind(kind_) {}

    const boost::shared_ptr<GameActionData> data; // empty for the kinds that carry nothing
    const int kind;                               // a GameActionKind value

    // The data record as the type the kind prescribes; null when empty or of another type.
    template <class T>
    T* data_as() const
    {
        return dynamic_cast<T*>(data.get());
    }
};

using GameActionFunction = boost::function<void(const boost::shared_ptr<GameAction>&)>;

// Creates the action, wraps it in a shared pointer and hands it to the function
// (which must not be empty).
inline void raise_game_action(const GameActionFunction& fn, int kind,
                              const boost::shared_ptr<GameActionData>& data = {})
{
    fn(boost::shared_ptr<GameAction>(new GameAction(kind, data)));
}

} // namespace ravel::gloam::logic
