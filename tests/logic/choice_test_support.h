// Fixtures of the choice tests: a small catalogue builder, places, and an attribute map that
// stands in for the level description file.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "logic/drawing_params.h"
#include "logic/obj_data.h"

namespace choice_test {

namespace logic = ravel::gloam::logic;

class Attributes : public logic::AttributeSource {
public:
    Attributes() = default;
    Attributes(std::initializer_list<std::pair<const std::string, std::string>> values) : values_(values) {}
    void set(const std::string& path, const std::string& text) { values_[path] = text; }
    bool has(const std::string& path) const override { return values_.count(path) != 0; }
    std::string text(const std::string& path) const override
    {
        const auto it = values_.find(path);
        return it == values_.end() ? std::string() : it->second;
    }

private:
    std::map<std::string, std::string> values_;
};

inline logic::KeysHolder keys(std::initializer_list<const char*> names)
{
    logic::KeysHolder k;
    for (const char* n : names)
        k.add(n);
    return k;
}

struct ObjEntry {
    std::string name;
    std::string title;
    std::vector<std::string> keys;
    bool randomable = true;
    bool item = false;
    bool takeable = true;
};

// A catalogue of static descriptions, each with a presentation "<name>.png" of its own.
class Catalogue {
public:
    logic::ObjsDataManager manager;

    Catalogue& add(const ObjEntry& entry)
    {
        auto presentation = boost::shared_ptr<logic::PresentationData>(new logic::PresentationData());
        presentation->file_name = entry.name + ".png";
        presentation->title_key = entry.title;
        presentation->takeable = entry.takeable;
        for (const std::string& k : entry.keys)
            presentation->keys.add(k);
        manager.add_presentation(presentation);
        auto obj = boost::shared_ptr<logic::StaticObjData>(new logic::StaticObjData());
        obj->set_names(entry.name, presentation->file_name);
        obj->randomable = entry.randomable;
        obj->item = entry.item;
        manager.add_obj_data(obj);
        return *this;
    }
    // A randomable non-item object with a title and keys.
    Catalogue& obj(const std::string& name, const std::string& title, std::vector<std::string> k = {})
    {
        return add(ObjEntry{name, title, std::move(k)});
    }
};

// A place told apart by its position x (its id); `obj` empty for a free place.
inline logic::Place place(int id, std::initializer_list<const char*> place_keys = {}, const std::string& obj = "")
{
    logic::ObjDrawingParams params;
    params.position = logic::Vector2f(static_cast<float>(id), 0.0f);
    logic::Place p(params);
    p.obj_name = obj;
    for (const char* k : place_keys)
        p.keys.add(k);
    return p;
}

// `n` free places with the ids first_id, first_id + 1, ...
inline std::vector<logic::Place> free_choice_places(int n, int first_id = 0)
{
    std::vector<logic::Place> places;
    for (int i = 0; i < n; ++i)
        places.push_back(place(first_id + i));
    return places;
}

inline int place_id(const logic::ObjCreation& record) { return static_cast<int>(record.params.position.x); }

inline std::vector<std::string> names(const std::vector<logic::ObjCreation>& records)
{
    std::vector<std::string> result;
    for (const auto& r : records)
        result.push_back(r.name);
    return result;
}

// (name, place id, window) of every record, in order.
using Record = std::tuple<std::string, int, int>;
inline std::vector<Record> records_of(const std::vector<logic::ObjCreation>& records)
{
    std::vector<Record> result;
    for (const auto& r : records)
        result.emplace_back(r.name, place_id(r), r.params.window);
    return result;
}

// The choices draw the generator in a fixed order, so a seed always gives the same level. The
// seeded tests' expected levels are worked out by hand from the draws of Random(1):
// 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464, 5705, 28145.

inline std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace choice_test
