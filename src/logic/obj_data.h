// Object descriptions: the catalogue's records of every object a level can show,
// and the catalogue as the logic queries it.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "base/math.h"
#include "logic/keys_holder.h"

namespace ravel::io {
class IStream;
class OStream;
} // namespace ravel::io

namespace ravel::gloam::logic {

using Vector2f = ravel::math::Vector2<float>;

class ObjsDataManager;

// Where a description reader takes its attribute values from: paths are element paths
// followed by "/@" and an attribute name. The adapter's XML attribute files back it.
class AttributeSource {
public:
    virtual ~AttributeSource() = default;
    virtual bool has(const std::string& path) const = 0;
    // The text at the path, or the empty string when it is absent.
    virtual std::string text(const std::string& path) const = 0;
};

class PresentationData {
public:
    class LightSource {
    public:
        std::string fire_presentation;
        Vector2f fire_point;
        std::string lighting_image;
        std::string turn_on_obj_key; // empty: a click lights it
        bool turn_off_available = false;
    };

    // The area changed since it was last drawn.
    using DirtyRect = ravel::math::Rect;

    std::string file_name;
    std::string title_key;
    bool takeable = true;
    bool take_by_box = false;
    Vector2f junction_point;
    std::int32_t num_rows = 1;
    bool additive = false;
    float play_time = 0.0f;
    DirtyRect dirty_rect;
    KeysHolder keys;
    boost::shared_ptr<LightSource> light_source;
    Vector2f lighting_center;
};

class ShadowData {
public:
    std::string file_name;
    Vector2f junction_point;
    std::int32_t num_rows = 1;
};

// One state of an animated description (and of an animated object).
class AnimState {
public:
    std::string presentation;
    std::string animation_file_name;
    float animation_time = 0.0f;
    std::string obj_new_name;
    Vector2f obj_new_position_delta;
    std::int32_t obj_new_limitation = 0; // 0 none, 1 disable_parent

    void write(ravel::io::OStream& out) const;
    void read(ravel::io::IStream& in);

    friend bool operator==(const AnimState& a, const AnimState& b);
};

class AnimStates {
public:
    std::vector<AnimState> states;
    std::int32_t index = -1;

    // Next state, back to 0 after the last.
    void advance();

    void write(ravel::io::OStream& out) const;
    void read(ravel::io::IStream& in);
};

// "none" -> 0, "disable_parent" -> 1; anything else raises "Wrong limitation: <text>".
std::int32_t limitation_from_str(const std::string& text);

class ObjData {
public:
    enum Kind : std::int32_t { static_kind = 0, dynamic_kind = 1, animated_kind = 2, compound_kind = 3 };

    const std::int32_t kind;
    std::string name;
    std::string group;
    bool item = false;
    bool randomable = false;

    virtual ~ObjData() = default;
    // The description carries every key of the set.
    virtual bool contain_keys(const ObjsDataManager& catalogue, const KeysHolder& keys) const = 0;
    // The file name of the description's own presentation.
    virtual const std::string& presentation_name() const = 0;
    // Every presentation file name the description uses.
    virtual std::vector<std::string> presentation_names() const = 0;

protected:
    explicit ObjData(std::int32_t kind_) : kind(kind_) {}
    ObjData(const ObjData&) = default;
};

class StaticObjData : public ObjData {
public:
    std::string presentation;

    StaticObjData() : ObjData(static_kind) {}
    void set_names(const std::string& obj_name, const std::string& presentation_file)
    {
        name = obj_name;
        presentation = presentation_file;
    }

    bool contain_keys(const ObjsDataManager& catalogue, const KeysHolder& keys) const override;
    const std::string& presentation_name() const override { return presentation; }
    std::vector<std::string> presentation_names() const override { return {presentation}; }
};

class DynamicObjData : public ObjData {
public:
    std::vector<std::string> state_presentations;
    std::string change_state_sound;

    DynamicObjData() : ObjData(dynamic_kind) {}
    void add_state_presentation(const std::string& file_name) { state_presentations.push_back(file_name); }

    // Never carries keys: writes a diagnostic entry and answers false.
    bool contain_keys(const ObjsDataManager& catalogue, const KeysHolder& keys) const override;
    const std::string& presentation_name() const override;
    std::vector<std::string> presentation_names() const override { return state_presentations; }
};

class AnimatedObjData : public ObjData {
public:
    AnimStates states;

    AnimatedObjData() : ObjData(animated_kind) {}

    // Reads the states at `node_path` + "/state0", "/state1", ... until one lacks
    // "/presentation/@file_name". True when at least one state was read.
    bool load_states(const AttributeSource& file, const std::string& node_path);

    bool contain_keys(const ObjsDataManager& catalogue, const KeysHolder& keys) const override;
    const std::string& presentation_name() const override;
    std::vector<std::string> presentation_names() const override;
};

class CompoundPart {
public:
    std::string item_obj_name;
    std::string presentation;
};

class CompoundObjData : public ObjData {
public:
    std::string presentation;
    std::vector<CompoundPart> parts;

    CompoundObjData() : ObjData(compound_kind) {}

    bool contain_keys(const ObjsDataManager& catalogue, const KeysHolder& keys) const override;
    // The last part's presentation (the finished object); empty without parts.
    const std::string& presentation_name() const override;
    std::vector<std::string> presentation_names() const override;
};

// The catalogue as the logic sees it. Copies share one data record.
class ObjsDataManager {
public:
    struct Data {
        std::map<std::string, boost::shared_ptr<ObjData>> objs;
        std::map<std::string, boost::shared_ptr<PresentationData>> presentations;
        std::map<std::string, boost::shared_ptr<ShadowData>> shadows;
    };
    using ObjDataList = std::vector<boost::shared_ptr<ObjData>>;

    // One process-wide record that explains why a light source cannot be lit.
    struct LightSourceHint {
        std::string candle_item;
        std::string lamp_obj;
        std::string match_item;
        std::string lamp_presentation;
        std::string lit_presentation;
    };

    // A new, empty catalogue.
    ObjsDataManager();
    explicit ObjsDataManager(const boost::shared_ptr<Data>& data);

    const boost::shared_ptr<Data>& data() const { return data_; }

    bool has_obj_data(const std::string& name) const { return data_->objs.count(name) != 0; }
    bool has_presentation(const std::string& file_name) const { return data_->presentations.count(file_name) != 0; }
    bool has_shadow(const std::string& name) const { return data_->shadows.count(name) != 0; }
    // Empty when absent.
    boost::shared_ptr<ObjData> obj_data(const std::string& name) const;
    boost::shared_ptr<PresentationData> presentation(const std::string& file_name) const;
    boost::shared_ptr<ShadowData> shadow(const std::string& name) const;

    // Adds or replaces a record under its own name.
    void add_obj_data(const boost::shared_ptr<ObjData>& obj);
    void add_presentation(const boost::shared_ptr<PresentationData>& presentation);
    void add_shadow(const boost::shared_ptr<ShadowData>& shadow);

    // Queries over the descriptions in name order.
    ObjDataList accepting(const KeysHolder& keys, bool only_randomable, bool no_items) const;
    ObjDataList objs_with_title(const std::string& title_key, bool only_randomable, bool no_items) const;
    ObjDataList objs_with_presentation(const std::string& file_name, bool only_randomable, bool no_items) const;
    ObjDataList objs_of_group(const std::string& group) const;
    ObjDataList objs_of_kind(std::int32_t kind) const;
    std::vector<boost::shared_ptr<ShadowData>> shadows() const;
    std::set<std::string> group_names() const;

    // The presentation's keys contain every key of the set (false for an unknown presentation;
    // true for an empty set).
    bool presentation_contains_keys(const std::string& file_name, const KeysHolder& keys) const;

    // The light-source hint, computed again while any of its five names is empty.
    const LightSourceHint& light_source_hint() const;

private:
    boost::shared_ptr<Data> data_;
};

} // namespace ravel::gloam::logic
