/*
 * Keeps the catalogue of object descriptions, presentations and shadows in name-keyed maps behind
 * one shared record, so copies of a catalogue see each other's additions. Each description kind
 * answers its own way which presentation it shows and whether it carries a set of keys, and the
 * catalogue queries combine those answers with the randomable and item filters. Animated
 * descriptions read their states from an attribute source, where any limitation text other than
 * the two known words raises an error. The light-source hint is built from compound descriptions
 * and kept in one function-local static.
 */
#include "logic/obj_data.h"

#include <cstdlib>

#include "base/exception.h"
#include "base/log.h"

namespace ravel::gloam::logic {

namespace {

// Gives presentation_name() a lasting object to return by reference when a description has no
// presentation to name.
const std::string kEmpty;

// Two integers separated by ";", each read as atoi reads it; a missing second one is 0.
Vector2f point_from_str(const std::string& text)
{
    // atoi stops at the first non-digit, so "12;34" gives x 12 and then y 34 from the text after
    // the separator, while "7" gives (7, 0).
    const int x = std::atoi(text.c_str());
    const auto sep = text.find(';');
    const int y = sep == std::string::npos ? 0 : std::atoi(text.c_str() + sep + 1);
    return Vector2f(static_cast<float>(x), static_cast<float>(y));
}

bool passes(const ObjData& obj, bool only_randomable, bool no_items)
{
    // With both flags false every description passes; only_randomable drops the non-randomable
    // ones and no_items drops items.
    return (!only_randomable || obj.randomable) && (!no_items || !obj.item);
}

} // namespace

std::int32_t limitation_from_str(const std::string& text)
{
    if (text == "none")
        return 0;
    if (text == "disable_parent")
        return 1;
    // Unknown text gets no default value: the function raises instead of returning.
    const std::string message = "Wrong limitation: " + text;
    ravel::throw_runtime_error(ravel::ThrowSite{".\\logic\\AnimatedObjData", 30,
                                                "ravel::gloam::logic::`anonymous-namespace'::limitation_from_str"},
                               message.c_str());
}

// ---------------------------------------------------------------------------------------------
// Descriptions

bool StaticObjData::contain_keys(const ObjsDataManager& catalogue, const KeysHolder& keys) const
{
    // A static description has one presentation, so that presentation's keys decide.
    return catalogue.presentation_contains_keys(presentation, keys);
}

bool DynamicObjData::contain_keys(const ObjsDataManager&, const KeysHolder& keys) const
{
    {
        // The braces end the log entry's lifetime before keys.dump() runs.
        auto entry = ravel::log_info.entry();
        entry << "DynamicObjData::contain_keys" << '\n';
        entry << name << '\n' << group << '\n';
        // The flags as the digits 0 and 1: the log is text.
        entry << (item ? '1' : '0') << '\n' << (randomable ? '1' : '0') << '\n';
    }
    keys.dump();
    return false;
}

const std::string& DynamicObjData::presentation_name() const
{
    // The last state presentation is the one reported; with no states the shared empty string
    // comes back.
    return state_presentations.empty() ? kEmpty : state_presentations.back();
}

bool AnimatedObjData::contain_keys(const ObjsDataManager& catalogue, const KeysHolder& keys) const
{
    // One state whose presentation carries every key is enough for the whole description.
    for (const AnimState& state : states.states) {
        if (catalogue.presentation_contains_keys(state.presentation, keys))
            return true;
    }
    return false;
}

const std::string& AnimatedObjData::presentation_name() const
{
    // The default index -1, or any index past the last state, gives the empty string.
    if (states.index < 0 || static_cast<std::size_t>(states.index) >= states.states.size())
        return kEmpty;
    return states.states[static_cast<std::size_t>(states.index)].presentation;
}

std::vector<std::string> AnimatedObjData::presentation_names() const
{
    std::vector<std::string> names;
    names.reserve(states.states.size());
    for (const AnimState& state : states.states)
        names.push_back(state.presentation);
    return names;
}

bool AnimatedObjData::load_states(const AttributeSource& file, const std::string& node_path)
{
    // Reloading replaces earlier states, and the index restarts at 0 even when no state is then
    // read.
    states.states.clear();
    states.index = 0;
    // Numbering must be contiguous: with state0 and state2 but no state1, only state0 is read.
    for (int i = 0;; ++i) {
        const std::string base = node_path + "/state" + std::to_string(i);
        const std::string presentation_path = base + "/presentation/@file_name";
        if (!file.has(presentation_path))
            break;
        AnimState state;
        state.presentation = file.text(presentation_path);
        if (file.has(base + "/animation/@file_name"))
            state.animation_file_name = file.text(base + "/animation/@file_name");
        if (file.has(base + "/@animation_time"))
            state.animation_time = std::strtof(file.text(base + "/@animation_time").c_str(), nullptr);
        if (file.has(base + "/@obj_new_name"))
            state.obj_new_name = file.text(base + "/@obj_new_name");
        if (file.has(base + "/@obj_new_position_delta"))
            state.obj_new_position_delta = point_from_str(file.text(base + "/@obj_new_position_delta"));
        if (file.has(base + "/@obj_new_limitation"))
            state.obj_new_limitation = limitation_from_str(file.text(base + "/@obj_new_limitation"));
        states.states.push_back(std::move(state));
    }
    return !states.states.empty();
}

bool CompoundObjData::contain_keys(const ObjsDataManager& catalogue, const KeysHolder& keys) const
{
    // A compound matches on its own presentation or on any of its parts' presentations.
    if (catalogue.presentation_contains_keys(presentation, keys))
        return true;
    for (const CompoundPart& part : parts) {
        if (catalogue.presentation_contains_keys(part.presentation, keys))
            return true;
    }
    return false;
}

const std::string& CompoundObjData::presentation_name() const
{
    // Returns the last part, not the compound's own presentation field.
    return parts.empty() ? kEmpty : parts.back().presentation;
}

std::vector<std::string> CompoundObjData::presentation_names() const
{
    std::vector<std::string> names;
    // One extra slot, because the compound's own presentation is listed first, before every part.
    names.reserve(parts.size() + 1);
    names.push_back(presentation);
    for (const CompoundPart& part : parts)
        names.push_back(part.presentation);
    return names;
}

void AnimStates::advance()
{
    // Wraps to 0 after the last state, so from the default -1 the first call lands on 0; with no
    // states the index also ends at 0.
    ++index;
    if (index >= static_cast<std::int32_t>(states.size()))
        index = 0;
}

bool operator==(const AnimState& a, const AnimState& b)
{
    // Every field must match, and animation_time is compared as an exact float.
    return a.presentation == b.presentation && a.animation_file_name == b.animation_file_name &&
           a.animation_time == b.animation_time && a.obj_new_name == b.obj_new_name &&
           a.obj_new_position_delta == b.obj_new_position_delta && a.obj_new_limitation == b.obj_new_limitation;
}

// ---------------------------------------------------------------------------------------------
// Catalogue

ObjsDataManager::ObjsDataManager() : data_(new Data()) {}

// A null record is swapped for a new empty one, so data_ is never null for the other methods.
ObjsDataManager::ObjsDataManager(const boost::shared_ptr<Data>& data)
    : data_(data ? data : boost::shared_ptr<Data>(new Data()))
{}

boost::shared_ptr<ObjData> ObjsDataManager::obj_data(const std::string& name) const
{
    const auto it = data_->objs.find(name);
    // A missing name yields an empty pointer and adds nothing to the map.
    return it == data_->objs.end() ? boost::shared_ptr<ObjData>() : it->second;
}

boost::shared_ptr<PresentationData> ObjsDataManager::presentation(const std::string& file_name) const
{
    const auto it = data_->presentations.find(file_name);
    return it == data_->presentations.end() ? boost::shared_ptr<PresentationData>() : it->second;
}

boost::shared_ptr<ShadowData> ObjsDataManager::shadow(const std::string& name) const
{
    const auto it = data_->shadows.find(name);
    return it == data_->shadows.end() ? boost::shared_ptr<ShadowData>() : it->second;
}

void ObjsDataManager::add_obj_data(const boost::shared_ptr<ObjData>& obj)
{
    // Null input is ignored, and a record with a name already present replaces the old one.
    if (obj)
        data_->objs[obj->name] = obj;
}

void ObjsDataManager::add_presentation(const boost::shared_ptr<PresentationData>& p)
{
    if (p)
        data_->presentations[p->file_name] = p;
}

void ObjsDataManager::add_shadow(const boost::shared_ptr<ShadowData>& s)
{
    if (s)
        data_->shadows[s->file_name] = s;
}

bool ObjsDataManager::presentation_contains_keys(const std::string& file_name, const KeysHolder& keys) const
{
    const auto p = presentation(file_name);
    // An unknown file name gives false before any keys are checked.
    return p && p->keys.contains_all(keys);
}

ObjsDataManager::ObjDataList ObjsDataManager::accepting(const KeysHolder& keys, bool only_randomable,
                                                        bool no_items) const
{
    ObjDataList result;
    // The std::map makes results come out in name order; null entries are skipped.
    for (const auto& [name, obj] : data_->objs) {
        if (obj && passes(*obj, only_randomable, no_items) && obj->contain_keys(*this, keys))
            result.push_back(obj);
    }
    return result;
}

ObjsDataManager::ObjDataList ObjsDataManager::objs_with_title(const std::string& title_key, bool only_randomable,
                                                              bool no_items) const
{
    ObjDataList result;
    for (const auto& [name, obj] : data_->objs) {
        if (!obj || !passes(*obj, only_randomable, no_items))
            continue;
        // The title is looked up through presentation_name(), so a compound matches by its last
        // part, and a description whose presentation is unknown never matches.
        const auto p = presentation(obj->presentation_name());
        if (p && p->title_key == title_key)
            result.push_back(obj);
    }
    return result;
}

ObjsDataManager::ObjDataList ObjsDataManager::objs_with_presentation(const std::string& file_name, bool only_randomable,
                                                                     bool no_items) const
{
    ObjDataList result;
    for (const auto& [name, obj] : data_->objs) {
        // The comparison uses only the description's own presentation name, not every name it
        // uses.
        if (obj && passes(*obj, only_randomable, no_items) && obj->presentation_name() == file_name)
            result.push_back(obj);
    }
    return result;
}

ObjsDataManager::ObjDataList ObjsDataManager::objs_of_group(const std::string& group) const
{
    ObjDataList result;
    for (const auto& [name, obj] : data_->objs) {
        // Unlike the filtered queries, this one ignores the randomable and item flags.
        if (obj && obj->group == group)
            result.push_back(obj);
    }
    return result;
}

ObjsDataManager::ObjDataList ObjsDataManager::objs_of_kind(std::int32_t kind) const
{
    ObjDataList result;
    for (const auto& [name, obj] : data_->objs) {
        // Kind is compared as a plain integer, so any value in the Kind enum can be asked for.
        if (obj && obj->kind == kind)
            result.push_back(obj);
    }
    return result;
}

std::vector<boost::shared_ptr<ShadowData>> ObjsDataManager::shadows() const
{
    std::vector<boost::shared_ptr<ShadowData>> result;
    result.reserve(data_->shadows.size());
    // Shadows come out in file-name order.
    for (const auto& [name, shadow] : data_->shadows)
        result.push_back(shadow);
    return result;
}

std::set<std::string> ObjsDataManager::group_names() const
{
    std::set<std::string> result;
    for (const auto& [name, obj] : data_->objs) {
        // The set drops duplicate group names and sorts the rest.
        if (obj)
            result.insert(obj->group);
    }
    return result;
}

const ObjsDataManager::LightSourceHint& ObjsDataManager::light_source_hint() const
{
    // The one hint is shared by every catalogue in the process, whichever instance asks first.
    static LightSourceHint hint;
    // The stored hint is returned unchanged only when all five names are filled; otherwise the
    // search below runs again.
    if (!hint.candle_item.empty() && !hint.lamp_obj.empty() && !hint.lamp_presentation.empty() &&
        !hint.lit_presentation.empty() && !hint.match_item.empty())
        return hint;

    hint.candle_item.clear();
    hint.lamp_obj.clear();
    std::string turn_on_key;
    // Only one-part compounds whose part has a light source with a turn-on key qualify, and a
    // later match in name order overwrites an earlier one.
    for (const auto& obj : objs_of_kind(ObjData::compound_kind)) {
        // The kind filter above is what this downcast relies on.
        const auto& compound = static_cast<const CompoundObjData&>(*obj);
        if (compound.parts.size() != 1)
            continue;
        const CompoundPart& part = compound.parts.front();
        const auto p = presentation(part.presentation);
        if (!p || !p->light_source || p->light_source->turn_on_obj_key.empty())
            continue;
        hint.candle_item = part.item_obj_name;
        hint.lamp_obj = compound.name;
        turn_on_key = p->light_source->turn_on_obj_key;
        hint.lamp_presentation = compound.presentation;
        hint.lit_presentation = part.presentation;
    }

    // The match item is the first description in name order carrying the lamp's turn-on key.
    hint.match_item.clear();
    KeysHolder keys;
    keys.add(turn_on_key);
    for (const auto& [name, obj] : data_->objs) {
        if (obj && obj->contain_keys(*this, keys)) {
            hint.match_item = obj->name;
            break;
        }
    }
    return hint;
}

} // namespace ravel::gloam::logic
