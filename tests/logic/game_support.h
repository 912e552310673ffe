// A level without a display for the game tests: a fake creator that records the actions,
// rectangle shapes that follow their objects, and a small catalogue builder.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "logic/game.h"
#include "logic/level_desc.h"
#include "logic/objs.h"
#include "support/rect_shape.h"

namespace game_test {

using namespace ravel::gloam::logic;

using testsupport::RectShape;

// Records everything the game reports through the creator's callbacks, so tests can assert on it
// afterwards. Every returned lambda captures this, so the creator must outlive the game's use of
// them. The shape function also needs the game reference to build its RectShapes.
class FakeCreator : public GameCreator {
public:
    explicit FakeCreator(Game& game) : game_(game) {}

    // Every raised action in raise order, kept shared so tests can read the records' data later.
    // Level::create clears this list after creation.
    std::vector<boost::shared_ptr<GameAction>> actions;
    // Raw addresses taken from the weak pointer at call time. An already expired pointer is
    // recorded as null.
    std::vector<const Obj*> added;
    std::vector<const Obj*> removed;
    std::vector<const Obj*> refreshed;
    Vector2f mouse;
    // Size given to any object whose name has no entry in shape_sizes.
    Vector2f shape_size{10.0f, 10.0f};
    std::map<std::string, Vector2f> shape_sizes; // by object name
    ObjsDataManager catalogue;
    // The game reads this once when it is created without a save. GameTest expects three fouls
    // left from it.
    PlayerState player{0, 3, {}};
    // Called after the action is recorded and before the raising call returns. It can therefore
    // change the record, for example clear proceed, and the game sees the change.
    std::function<void(GameAction&)> listener; // runs inside the raising call
    int missions_made = 0;
    int player_states_asked = 0;

    boost::shared_ptr<Mission> create_mission() override
    {
        ++missions_made;
        return boost::make_shared<Mission>();
    }
    ObjectAddedFunction object_added_function() override
    {
        return [this](const boost::weak_ptr<Obj>& o) { added.push_back(o.lock().get()); };
    }
    ObjectRefreshFunction object_refresh_function() override
    {
        return [this](const boost::weak_ptr<Obj>& o) { refreshed.push_back(o.lock().get()); };
    }
    ObjectRemovedFunction object_removed_function() override
    {
        return [this](const boost::weak_ptr<Obj>& o) { removed.push_back(o.lock().get()); };
    }
    GameActionFunction game_action_function() override
    {
        return [this](const boost::shared_ptr<GameAction>& a) {
            actions.push_back(a);
            if (listener)
                listener(*a);
        };
    }
    MousePositionFunction mouse_position_function() override
    {
        return [this] { return mouse; };
    }
    ObjShapeFunction obj_shape_function() override
    {
        return [this](MaterialObj* obj) -> boost::shared_ptr<Shape> {
            // Looks up by object name: a per-name size wins, otherwise shape_size applies. For
            // example, a "vase" absent from the map gets 10 x 10.
            const auto it = shape_sizes.find(obj->name);
            return boost::make_shared<RectShape>(obj, &game_, it == shape_sizes.end() ? shape_size : it->second);
        };
    }
    RereadDynPresentationFunction reread_dyn_presentation_function() override
    {
        // There is no stored text: every reread returns an empty string.
        return [](const std::string&, const std::string&, const std::string&) { return std::string(); };
    }
    ReadObjFunction read_dynamic_obj_function() override
    {
        // Reads find nothing and return empty text.
        return [](const std::string&, const std::string&) { return std::string(); };
    }
    ReadObjFunction read_static_obj_function() override
    {
        return [](const std::string&, const std::string&) { return std::string(); };
    }
    ObjsDataManager objs_data_manager() override { return catalogue; }
    PlayerState player_state() override
    {
        // Counted so tests can tell a new game, which asks once, from a restored one, which never
        // asks.
        ++player_states_asked;
        return player;
    }
    std::string level_file_name() override { return "levels/test"; }

    std::vector<int> kinds() const
    {
        std::vector<int> k;
        for (const auto& a : actions)
            k.push_back(a->kind);
        return k;
    }
    int count(int kind) const
    {
        int n = 0;
        // Adds 1 for each matching kind through bool-to-int conversion.
        for (const auto& a : actions)
            n += a->kind == kind;
        return n;
    }

private:
    Game& game_;
};

// Catalogue building.
struct PresentationSpec {
    PresentationSpec() = default;
    PresentationSpec(std::string title_, bool takeable_ = true, bool take_by_box_ = false,
                     std::vector<std::string> keys_ = {})
        : title(std::move(title_)), takeable(takeable_), take_by_box(take_by_box_), keys(std::move(keys_))
    {}

    std::string title;
    bool takeable = true;
    bool take_by_box = false;
    std::vector<std::string> keys;
};

// Registers a presentation keyed by file name, with fields copied from spec. Each key in spec is
// added to the presentation's key holder in order.
inline boost::shared_ptr<PresentationData> add_presentation(ObjsDataManager& cat, const std::string& file,
                                                            const PresentationSpec& spec = {})
{
    auto p = boost::make_shared<PresentationData>();
    p->file_name = file;
    p->title_key = spec.title;
    p->takeable = spec.takeable;
    p->take_by_box = spec.take_by_box;
    for (const auto& k : spec.keys)
        p->keys.add(k);
    cat.add_presentation(p);
    return p;
}

// A static description "name" showing "name.png".
inline boost::shared_ptr<StaticObjData> add_static(ObjsDataManager& cat, const std::string& name,
                                                   const PresentationSpec& spec = {}, bool item = false)
{
    auto d = boost::make_shared<StaticObjData>();
    // Names the description and its picture file, so "vase" shows "vase.png". The presentation
    // added below is then found under that same file name.
    d->set_names(name, name + ".png");
    d->item = item;
    cat.add_obj_data(d);
    add_presentation(cat, name + ".png", spec);
    return d;
}

// Drawing params at (x, y) in the given window and plane, with the final flag always true.
inline ObjDrawingParams at(float x, float y, int level = 0, int plane = 0, int window = 0)
{
    return ObjDrawingParams(window, plane, Vector2f(x, y), level, true);
}

// A level description given as attribute paths and texts.
class DescriptionMap : public AttributeSource {
public:
    std::map<std::string, std::string> values;
    bool has(const std::string& path) const override
    {
        // A path counts as present if it has a value itself or if any stored path lies beneath it.
        // For "level/window0", the key "level/window0/@position" sorts at or after
        // "level/window0/" and starts with it, so lower_bound finds it.
        if (values.count(path))
            return true;
        const std::string prefix = path + "/";
        const auto it = values.lower_bound(prefix);
        return it != values.end() && it->first.compare(0, prefix.size(), prefix) == 0;
    }
    std::string text(const std::string& path) const override
    {
        // A missing path reads as empty text.
        const auto it = values.find(path);
        return it == values.end() ? std::string() : it->second;
    }
};

// Creates the game with `description` as its level description.
inline void create_described(Game& game, GameCreator& creator, const DescriptionMap& description,
                             ravel::io::IStream* saved = nullptr)
{
    // Installs a global opener that returns a copy of description for any file name. The previous
    // opener is kept so it can be put back.
    const DescriptionOpener previous =
        set_description_opener([&description](const std::string&) -> std::unique_ptr<AttributeSource> {
            return std::make_unique<DescriptionMap>(description);
        });
    // The previous opener is restored on both the throwing and the normal path. Otherwise the
    // installed lambda would keep its reference to description after this call returns, and tests
    // that expect failed loads would leave it in place.
    try {
        game.create(creator, saved);
    } catch (...) {
        set_description_opener(previous);
        throw;
    }
    set_description_opener(previous);
}

// One 800 x 600 window and plane, no play mode.
inline DescriptionMap plain_description()
{
    DescriptionMap d;
    d.values["level/play_params/@play_mode"] = "none";
    d.values["level/window0/@position"] = "0;0";
    d.values["level/window0/@dimensions"] = "800;600";
    d.values["level/plane0/@dimensions"] = "800;600";
    return d;
}

// A game created from the fake creator, with one 800x600 window and one plane at the origin.
// Its level description ("none" play mode) describes the same windows and plane, so creating
// the game rebuilds them as they are and places no objects; tests add their own.
struct Level {
    // Declared before creator, which keeps a reference to it; member order makes the game exist
    // first.
    Game game;
    FakeCreator creator{game};
    DescriptionMap description;

    // Windows are 400 wide and sit side by side, window i at x = 400 * i. The description repeats
    // the same values as text, so for i = 1 it records "400;0" and "400;600". With zero windows,
    // only the plane is set up.
    explicit Level(int windows = 1)
    {
        description.values["level/play_params/@play_mode"] = "none";
        for (int i = 0; i < windows; ++i) {
            game.windows().add(Window(Vector2f(static_cast<float>(i) * 400.0f, 0.0f), Vector2f(400.0f, 600.0f)));
            const std::string w = "level/window" + std::to_string(i);
            description.values[w + "/@position"] = std::to_string(i * 400) + ";0";
            description.values[w + "/@dimensions"] = "400;600";
        }
        // One plane covering 800 x 600, whatever the window count.
        game.planes().add(boost::make_shared<Plane>(Vector2f(0.0f, 0.0f), Vector2f(800.0f, 600.0f)));
        description.values["level/plane0/@dimensions"] = "800;600";
        // A fixed seed makes draws from the game's random source repeat from run to run.
        game.random().seed(12345);
    }

    void create()
    {
        create_described(game, creator, description);
        creator.actions.clear(); // creation's own level_objects_created
    }

    boost::shared_ptr<StaticObj> add_static_obj(const std::string& name, const ObjDrawingParams& p)
    {
        auto obj = boost::make_shared<StaticObj>();
        obj->set_name(name);
        obj->set_params(p);
        game.add_object(obj);
        return obj;
    }

    // Indexes the objects as a frame would.
    void frame(float dt = 0.0f) { game.update(dt); }

    // The game reads the fake's mouse position during on_click, so it is set first.
    void click_at(float x, float y)
    {
        creator.mouse = Vector2f(x, y);
        game.on_click();
    }
};

} // namespace game_test
