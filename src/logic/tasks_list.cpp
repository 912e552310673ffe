#include "logic/tasks_list.h"

#include "base/factory.h"
#include "logic/game.h"
#include "logic/objs.h"

namespace ravel::gloam::logic {

namespace {

ravel::Factory<TasksListGroups, 3> groups_factory("class ravel::gloam::logic::TasksListGroups");
ravel::Factory<TasksListPairs, 3> pairs_factory("class ravel::gloam::logic::TasksListPairs");
ravel::Factory<TasksListImages, 3> images_factory("class ravel::gloam::logic::TasksListImages");
ravel::Factory<TasksListDifferences, 3> differences_factory("class ravel::gloam::logic::TasksListDifferences");
ravel::Factory<TasksListTitles, 3> titles_factory("class ravel::gloam::logic::TasksListTitles");

void write_set(ravel::io::OStream& out, const std::set<std::int32_t>& set) {
    if (!out.write_count(set.size())) return;
    for (std::int32_t v : set) out.write_i32(v);
}

void read_set(ravel::io::IStream& in, std::set<std::int32_t>& set) {
    set.clear();
    std::uint32_t count = 0;
    if (!in.read_count(count, 4)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t v = 0;
        if (!in.read_i32(v)) return;
        set.insert(v);
    }
}

bool is_dynamic_description(const MaterialObj& obj) {
    const auto data = obj.obj_data();
    return data && data->kind == ObjData::dynamic_kind;
}

}  // namespace

bool object_title(const MaterialObj* obj, std::string& title) {
    if (!obj) return false;
    const auto pres = obj->presentation();
    if (!pres) return false;
    title = pres->title_key;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TasksList

Random& TasksList::random() {
    static Random fallback;
    return random_ ? *random_ : fallback;
}

const std::set<std::int32_t>& TasksList::shown_tasks() {
    if (!refill_) return shown_;
    refill_ = false;
    const int count = task_count();
    const int want = std::min(count - static_cast<int>(done_.size()), static_cast<int>(shown_limit));
    if (static_cast<int>(shown_.size()) < want) {
        std::vector<std::int32_t> pool;
        for (int i = 0; i < count; ++i) {
            if (!done_.count(i) && !shown_.count(i)) pool.push_back(i);
        }
        for (int n = want - static_cast<int>(shown_.size()); n > 0 && !pool.empty(); --n) {
            const std::size_t idx = static_cast<std::size_t>(random().index(static_cast<std::int32_t>(pool.size())));
            shown_.insert(pool[idx]);
            pool[idx] = pool.back();
            pool.pop_back();
        }
    }
    return shown_;
}

int TasksList::drop_shown(int task) { return static_cast<int>(shown_.erase(task)); }

void TasksList::set_found(const MaterialObj* obj) {
    const int i = task_index(obj);
    if (i < 0) return;
    done_.insert(i);
    shown_.erase(i);
}

void TasksList::on_dyn_obj_state_changed(const DynamicObj* obj) {
    if (obj && obj->id == necessary_action_.dyn_obj_id) necessary_action_.clear();
}

std::vector<MaterialObj*> TasksList::task_objects(const ObjList& objects) const {
    std::vector<MaterialObj*> list;
    for (const auto& o : objects) {
        auto* m = dynamic_cast<MaterialObj*>(o.get());
        if (m && is_task_object(m)) list.push_back(m);
    }
    return list;
}

std::vector<MaterialObj*> TasksList::one_random_task_object(const ObjList& objects) {
    const std::vector<MaterialObj*> list = task_objects(objects);
    if (list.empty()) return {};
    return {list[static_cast<std::size_t>(random().index(static_cast<std::int32_t>(list.size())))]};
}

void TasksList::save(ravel::io::OStream& out) const {
    out.write_u8(0);
    out.write_i32(shown_limit);
    write_set(out, shown_);
    write_set(out, done_);
    out.write_bool(refill_);
    necessary_action_.write(out);
    out.write_string(title_key_);
}

void TasksList::load(ravel::io::IStream& in) {
    std::uint8_t version = 0;
    in.read_u8(version);
    in.read_i32(shown_limit);
    read_set(in, shown_);
    read_set(in, done_);
    in.read_bool(refill_);
    necessary_action_.read(in);
    in.read_string(title_key_);
}

// ---------------------------------------------------------------------------------------------
// Titles

int TasksListTitles::first_shown_title(const MaterialObj* obj) const {
    std::string title;
    if (!object_title(obj, title)) return -1;
    for (std::int32_t i : shown()) {
        if (i >= 0 && static_cast<std::size_t>(i) < titles.size() && titles[static_cast<std::size_t>(i)] == title)
            return i;
    }
    return -1;
}

bool TasksListTitles::is_task_object(const MaterialObj* obj) const { return first_shown_title(obj) >= 0; }
int TasksListTitles::task_index(const MaterialObj* obj) { return first_shown_title(obj); }
std::vector<MaterialObj*> TasksListTitles::hint_objects(const ObjList& objects) { return one_random_task_object(objects); }

void TasksListTitles::save(ravel::io::OStream& out) const {
    out.write_u8(0);
    TasksList::save(out);
    out.write_string_list(titles);
}

void TasksListTitles::load(ravel::io::IStream& in) {
    std::uint8_t version = 0;
    in.read_u8(version);
    TasksList::load(in);
    in.read_string_list(titles);
}

// ---------------------------------------------------------------------------------------------
// Images

int TasksListImages::first_shown_image(const MaterialObj* obj) const {
    if (!obj) return -1;
    const std::string name = obj->presentation_name();
    for (std::int32_t i : shown()) {
        if (i >= 0 && static_cast<std::size_t>(i) < images.size() && images[static_cast<std::size_t>(i)].file_name == name)
            return i;
    }
    return -1;
}

bool TasksListImages::is_task_object(const MaterialObj* obj) const { return first_shown_image(obj) >= 0; }
int TasksListImages::task_index(const MaterialObj* obj) { return first_shown_image(obj); }
std::vector<MaterialObj*> TasksListImages::hint_objects(const ObjList& objects) { return one_random_task_object(objects); }

void TasksListImages::save(ravel::io::OStream& out) const {
    out.write_u8(0);
    TasksList::save(out);
    if (!out.write_count(images.size())) return;
    for (const ImageTask& t : images) {
        out.write_u8(0);
        out.write_string(t.file_name);
        out.write_float(t.angle);
        out.write_bool(t.reflection_hor);
        out.write_bool(t.reflection_ver);
        if (out.failed()) break;
    }
}

void TasksListImages::load(ravel::io::IStream& in) {
    std::uint8_t version = 0;
    in.read_u8(version);
    TasksList::load(in);
    images.clear();
    std::uint32_t count = 0;
    if (!in.read_count(count, 1 + 4 + 4 + 2)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        ImageTask t;
        std::uint8_t v = 0;
        in.read_u8(v);
        in.read_string(t.file_name);
        in.read_float(t.angle);
        in.read_bool(t.reflection_hor);
        if (!in.read_bool(t.reflection_ver)) return;
        images.push_back(std::move(t));
    }
}

// ---------------------------------------------------------------------------------------------
// Pairs

int TasksListPairs::first_shown_title(const MaterialObj* obj) const {
    std::string title;
    if (!object_title(obj, title)) return -1;
    for (std::int32_t i : shown()) {
        if (i >= 0 && static_cast<std::size_t>(i) < titles.size() && titles[static_cast<std::size_t>(i)] == title)
            return i;
    }
    return -1;
}

bool TasksListPairs::is_task_object(const MaterialObj* obj) const {
    if (task_mode == num_mode) return remaining != 0;
    return first_shown_title(obj) >= 0;
}

int TasksListPairs::task_index(const MaterialObj* obj) {
    if (task_mode == num_mode) {
        const bool last = remaining == 1;
        --remaining;
        return last ? 0 : -1;
    }
    const int i = first_shown_title(obj);
    if (i >= 0) --remaining;
    return i;
}

std::vector<MaterialObj*> TasksListPairs::hint_objects(const ObjList& objects) {
    std::vector<MaterialObj*> materials;
    for (const auto& o : objects) {
        if (auto* m = dynamic_cast<MaterialObj*>(o.get())) materials.push_back(m);
    }
    if (task_mode == num_mode) {
        std::vector<std::pair<MaterialObj*, MaterialObj*>> pairs;
        for (std::size_t a = 0; a < materials.size(); ++a) {
            std::string ta;
            if (is_dynamic_description(*materials[a]) || !object_title(materials[a], ta)) continue;
            for (std::size_t b = a + 1; b < materials.size(); ++b) {
                std::string tb;
                if (is_dynamic_description(*materials[b]) || !object_title(materials[b], tb)) continue;
                if (ta == tb) pairs.emplace_back(materials[a], materials[b]);
            }
        }
        if (pairs.empty()) return {};
        const auto& p = pairs[static_cast<std::size_t>(random().index(static_cast<std::int32_t>(pairs.size())))];
        return {p.first, p.second};
    }
    std::vector<std::vector<MaterialObj*>> kept;
    for (const std::string& title : titles) {
        std::vector<MaterialObj*> group;
        for (MaterialObj* m : materials) {
            std::string t;
            if (is_task_object(m) && !is_dynamic_description(*m) && object_title(m, t) && t == title) group.push_back(m);
        }
        if (group.size() >= 2) kept.push_back(std::move(group));
    }
    if (kept.empty()) return {};
    const auto& g = kept[static_cast<std::size_t>(random().index(static_cast<std::int32_t>(kept.size())))];
    return {g[0], g[1]};
}

void TasksListPairs::save(ravel::io::OStream& out) const {
    out.write_u8(0);
    TasksList::save(out);
    out.write_i32(task_mode);
    out.write_string_list(titles);
    out.write_i32(remaining);
}

void TasksListPairs::load(ravel::io::IStream& in) {
    std::uint8_t version = 0;
    in.read_u8(version);
    TasksList::load(in);
    in.read_i32(task_mode);
    in.read_string_list(titles);
    in.read_i32(remaining);
}

// ---------------------------------------------------------------------------------------------
// Differences

int TasksListDifferences::task_index(const MaterialObj*) {
    const bool last = remaining == 1;
    --remaining;
    return last ? 0 : -1;
}

std::vector<MaterialObj*> TasksListDifferences::hint_objects(const ObjList& objects) {
    std::vector<MaterialObj*> materials;
    for (const auto& o : objects) {
        auto* m = dynamic_cast<MaterialObj*>(o.get());
        if (m && !dynamic_cast<DynamicObj*>(m)) materials.push_back(m);
    }
    std::vector<std::vector<MaterialObj*>> candidates;
    for (MaterialObj* b : materials) {
        MaterialObj* twin = nullptr;
        for (MaterialObj* e : materials) {
            if (e != b && e->params.window != b->params.window && e->params.plane == b->params.plane &&
                e->params.position == b->params.position) {
                twin = e;
                break;
            }
        }
        if (!twin)
            candidates.push_back({b});
        else if (twin->name != b->name)
            candidates.push_back({b, twin});
    }
    if (candidates.empty()) return {};
    return candidates[static_cast<std::size_t>(random().index(static_cast<std::int32_t>(candidates.size())))];
}

void TasksListDifferences::save(ravel::io::OStream& out) const {
    out.write_u8(0);
    TasksList::save(out);
    out.write_i32(remaining);
}

void TasksListDifferences::load(ravel::io::IStream& in) {
    std::uint8_t version = 0;
    in.read_u8(version);
    TasksList::load(in);
    in.read_i32(remaining);
}

// ---------------------------------------------------------------------------------------------
// Groups

bool TasksListGroups::accepts(const MaterialObj* obj, const Group& group) const {
    if (!obj || !obj->game) return false;
    const auto data = obj->obj_data();
    return data && data->contain_keys(obj->game->objs_data(), group.keys);
}

const TasksListGroups::Group* TasksListGroups::group(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= groups.size()) return nullptr;
    auto it = groups.begin();
    std::advance(it, i);
    return &it->second;
}

bool TasksListGroups::is_task_object(const MaterialObj* obj) const {
    for (std::int32_t i : shown()) {
        const Group* g = group(i);
        if (g && g->count != 0 && accepts(obj, *g)) return true;
    }
    return false;
}

int TasksListGroups::task_index(const MaterialObj* obj) {
    for (std::int32_t i : shown()) {
        if (i < 0 || static_cast<std::size_t>(i) >= groups.size()) continue;
        auto it = groups.begin();
        std::advance(it, i);
        Group& g = it->second;
        if (!accepts(obj, g)) continue;
        const bool last = g.count == 1;
        --g.count;
        return last ? i : -1;
    }
    return -1;
}

std::vector<MaterialObj*> TasksListGroups::hint_objects(const ObjList& objects) { return one_random_task_object(objects); }

void TasksListGroups::add_group_object(const std::string& title_key, const KeysHolder& keys) {
    auto it = groups.find(title_key);
    if (it == groups.end()) it = groups.emplace(title_key, Group{title_key, keys, 0}).first;
    ++it->second.count;
}

void TasksListGroups::save(ravel::io::OStream& out) const {
    out.write_u8(0);
    TasksList::save(out);
    if (!out.write_count(groups.size())) return;
    for (const auto& [key, g] : groups) {
        out.write_string(key);
        out.write_u8(0);
        out.write_string(g.title);
        g.keys.write(out);
        out.write_i32(g.count);
        if (out.failed()) break;
    }
}

void TasksListGroups::load(ravel::io::IStream& in) {
    std::uint8_t version = 0;
    in.read_u8(version);
    TasksList::load(in);
    groups.clear();
    std::uint32_t count = 0;
    if (!in.read_count(count, 4 + 1 + 4 + 5 + 4)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string key;
        Group g;
        std::uint8_t v = 0;
        in.read_string(key);
        in.read_u8(v);
        in.read_string(g.title);
        g.keys.read(in);
        if (!in.read_i32(g.count)) return;
        groups[key] = std::move(g);
    }
}

}  // namespace ravel::gloam::logic
