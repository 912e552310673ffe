// Level objects: everything that lives in a level being played. `Obj` is the abstract base;
// `MaterialObj` the base of every visible object, with the light switch; the concrete kinds
// are static, animated, compound and dynamic objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "base/io_stream.h"
#include "logic/drawing_params.h"
#include "logic/obj_data.h"
#include "logic/shape.h"

namespace ravel::gloam::logic {

class Game;
class DynamicObj;

class Obj : public ravel::io::Object {
public:
    Game* game = nullptr; // not owning; null while detached

    Obj() = default;
    Obj(const Obj& other) : ravel::io::Object(other), game(nullptr) {}

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;

    // The click was used.
    virtual bool click() { return false; }
    virtual void update(float /*dt*/) {}
    virtual void on_added() {}
    virtual void on_removed() {}
    virtual void on_restored() {}

    void attach(Game* g)
    {
        game = g;
        on_added();
    }
    void detach()
    {
        on_removed();
        game = nullptr;
    }
};

class MaterialObj : public Obj {
public:
    std::string name;
    std::string shadow_name;
    Vector2f shadow_offset;
    ObjDrawingParams params;
    bool lit = false;
    boost::weak_ptr<DynamicObj> owner;
    std::vector<ObjDrawingParams> owner_params;
    boost::shared_ptr<Shape> shape;

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    bool click() override;
    void update(float dt) override;
    void on_added() override;

    virtual std::string presentation_name() const = 0;
    virtual std::vector<ObjDrawingParams> drawing_params_list() const = 0;

    // The description in the game's catalogue; empty when detached or unknown.
    boost::shared_ptr<ObjData> obj_data() const;
    // The presentation now shown, from the game's catalogue; empty when unknown.
    boost::shared_ptr<PresentationData> presentation() const;

    void set_name(const std::string& n) { name = n; }
    void set_shadow(const std::string& n, const Vector2f& offset)
    {
        shadow_name = n;
        shadow_offset = offset;
    }
    void set_lit(bool on) { lit = on; }
    void set_params(const ObjDrawingParams& p) { params = p; }
    void set_owner(const boost::weak_ptr<DynamicObj>& o, const std::vector<ObjDrawingParams>& p)
    {
        owner = o;
        owner_params = p;
    }

    // The shape's rectangle in the coordinates of the object's plane; all 0 without a shape
    // or when the window or the plane of the parameters is not in the game.
    RectF plane_rect() const;

protected:
    // `owner_params` when not empty, else `params` alone.
    std::vector<ObjDrawingParams> own_drawing_params_list() const;
    // The object is the first live object under the mouse (the hit index's box search).
    bool is_under_mouse() const;
};

class StaticObj : public MaterialObj {
public:
    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    std::string presentation_name() const override;
    std::vector<ObjDrawingParams> drawing_params_list() const override { return own_drawing_params_list(); }
};

class AnimatedObj : public MaterialObj {
public:
    struct Created {
        boost::weak_ptr<MaterialObj> object;
        std::int32_t count = 0;
    };

    std::string presentation;
    AnimStates states;
    std::vector<Created> created;
    bool playing = false;
    float end_time = 0.0f;
    std::int32_t limitation = 0;

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    bool click() override;
    void update(float dt) override;
    void on_added() override;
    std::string presentation_name() const override { return presentation; }
    std::vector<ObjDrawingParams> drawing_params_list() const override { return own_drawing_params_list(); }

    void set_states(const AnimStates& s);
    bool can_animate() const;

private:
    const AnimState* current_state() const;
};

class CompoundObj : public MaterialObj {
public:
    std::string presentation;
    std::vector<CompoundPart> parts;

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    bool click() override;
    void update(float dt) override;
    std::string presentation_name() const override { return presentation; }
    std::vector<ObjDrawingParams> drawing_params_list() const override { return own_drawing_params_list(); }

    void set_data(const boost::shared_ptr<CompoundObjData>& data);
};

struct DynamicObjState {
    std::string presentation;
    ObjDrawingParams params;
    bool separate_window = false;
};

class DynamicObj : public MaterialObj {
public:
    std::string id;
    std::vector<DynamicObjState> states;
    bool locked = false;
    std::string key_name;
    std::string mini_game_type;
    std::string mini_game_id;
    std::int32_t state = 0;
    bool advance_pending = false;
    bool active = true;
    bool reserved = true;
    bool unlock_pending = false;

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    bool click() override;
    void update(float dt) override;
    void on_added() override;
    std::string presentation_name() const override;
    std::vector<ObjDrawingParams> drawing_params_list() const override;

    void set_id(const std::string& i) { id = i; }
    void set_key(const std::string& key)
    {
        locked = true;
        key_name = key;
    }
    // Only when both are given.
    void set_mini_game(const std::string& type, const std::string& mini_id);
    void add_state(const DynamicObjState& s) { states.push_back(s); }

    void next_state();
    void set_active(bool value);
    void set_state_level(int state_index, std::int32_t level);
    void on_unlock_done();
    void on_mini_game_done(bool won);

    // Whether a click can open it: it is locked (by a key or a mini-game), has a state to advance
    // to, or is one-state scenery named by the level's necessary action. Any other click on it is a
    // bad click, and neither the cursor nor the tutor offers it.
    bool can_open() const;

    // The current state; null when there is none.
    const DynamicObjState* current_state() const;
    std::size_t state_count() const { return states.size(); }

private:
    void raise_unlock();
    // The tasks list's necessary action names this object.
    bool named_by_necessary_action() const;
    boost::weak_ptr<DynamicObj> self() const;
};

// Makes the object a creation record describes (static, animated or compound, by the kind of
// its description) and adds it to the game; empty for a dynamic description or a name the
// catalogue does not hold.
boost::shared_ptr<Obj> create_obj(Game& game, const ObjCreation& record);

} // namespace ravel::gloam::logic
