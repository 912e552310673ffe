/*
 * Reads a level's hand-written description through an installed opener and its editor marking
 * through an installed reader, and writes the marking back. Loading fills windows, plane sizes,
 * one record per object per scene copy, and the play parameters. It then keeps the raw state
 * levels and renumbers them into ranks. Next the marking's places and saved levels are read and
 * reconciled with those ranks. A thread-local cache, active only while a DescriptionCacheScope
 * lives, lets repeated opens of one path share a parsed file.
 */
#include "logic/level_desc.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <map>
#include <numeric>
#include <sstream>

#include "base/data_file_error.h"
#include "base/exception.h"
#include "base/file.h"
#include "base/io_file_stream.h"
#include "base/saturating.h"
#include "base/whole_file.h"
#include "base/save_file.h"
#include "logic/choice_common.h"
#include "logic/game.h"
#include "logic/obj_data.h"
#include "logic/tasks_list.h"

namespace ravel::gloam::logic {

namespace {

// Exception mask set on marking streams when they are read, and passed to save_object_file when
// the marking is written.
constexpr int kStreamMask = 13;
constexpr std::uint8_t kDatVersion = 2;

DescriptionOpener& opener()
{
    // Function-local static: the installed opener starts empty, so open_description returns null
    // until one is set.
    static DescriptionOpener instance;
    return instance;
}

// The descriptions opened under the live cache scopes of this thread.
struct DescriptionCache {
    // Number of live scopes on this thread; files are kept and looked up only while this is above
    // zero.
    int depth = 0;
    std::map<std::string, std::shared_ptr<const AttributeSource>> files;
};

DescriptionCache& description_cache()
{
    // thread_local, so scopes on different threads never see each other's files.
    thread_local DescriptionCache cache;
    return cache;
}

bool attr_bool(const AttributeSource& file, const std::string& path, bool def)
{
    if (!file.has(path))
        return def;
    const std::string text = file.text(path);
    // Only these four exact spellings are accepted; "True" or "yes" throw, while a missing
    // attribute gives `def`.
    if (text == "true" || text == "1")
        return true;
    if (text == "false" || text == "0")
        return false;
    ravel::throw_exception("Cannot convert value to bool");
}

std::uint32_t attr_uint(const AttributeSource& file, const std::string& path, std::uint32_t def)
{
    if (!file.has(path))
        return def;
    const std::string text = file.text(path);
    const char* first = text.data();
    const char* last = first + text.size();
    // One leading '+' is skipped. After that, empty text, a '-', a value above 4294967295 or
    // trailing characters all throw. For example, "+12" gives 12 and "12a" throws.
    if (first != last && *first == '+')
        ++first;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (first == last || *first == '-' || error != std::errc() || end != last)
        ravel::throw_exception("Cannot convert value to UInt");
    return value;
}

Vector2f point_of(const std::string& text)
{
    std::int32_t x = 0, y = 0;
    parse_point(text, x, y);
    return Vector2f(static_cast<float>(x), static_cast<float>(y));
}

MarkingReader& marking_reader()
{
    static MarkingReader reader;
    return reader;
}

bool read_marking(const std::string& path, std::string& bytes)
{
    // An installed reader replaces the host's files entirely; without one, the file must exist and
    // be read whole.
    if (marking_reader())
        return marking_reader()(path, bytes);
    return ravel::file_exists(path.c_str()) && ravel::read_whole_file(path.c_str(), bytes);
}

} // namespace

void parse_point(const std::string& text, std::int32_t& x, std::int32_t& y)
{
    x = saturating_atoi(text.c_str());
    const std::size_t sep = text.find(';');
    // y is read after the first ';': "10;-5" gives 10 and -5, and "7" gives 7 and 0.
    y = sep == std::string::npos ? 0 : saturating_atoi(text.c_str() + sep + 1);
}

MarkingReader set_marking_reader(MarkingReader next)
{
    MarkingReader previous = std::move(marking_reader());
    marking_reader() = std::move(next);
    return previous;
}

DescriptionOpener set_description_opener(DescriptionOpener next)
{
    // The cache depth is left as it is, so scopes that are already open go on caching files from
    // the new opener.
    DescriptionOpener previous = std::move(opener());
    opener() = std::move(next);
    description_cache().files.clear(); // opened by the previous opener
    return previous;
}

std::shared_ptr<const AttributeSource> open_description(const std::string& path)
{
    DescriptionCache& cache = description_cache();
    // Outside any scope the cache is neither read nor filled, so each call opens the file again.
    if (cache.depth > 0) {
        const auto found = cache.files.find(path);
        if (found != cache.files.end())
            return found->second;
    }
    std::shared_ptr<const AttributeSource> file;
    if (opener())
        file = opener()(path);
    // Null results are not cached, so a path that failed is tried again on the next call.
    if (file && cache.depth > 0)
        cache.files.emplace(path, file);
    return file;
}

DescriptionCacheScope::DescriptionCacheScope() { ++description_cache().depth; }

DescriptionCacheScope::~DescriptionCacheScope()
{
    DescriptionCache& cache = description_cache();
    // Only the end of the outermost scope empties the cache.
    if (--cache.depth == 0)
        cache.files.clear();
}

void renumber_levels(std::vector<LevelMarking::ObjRecord>& records)
{
    // The pointers stay valid because `records` is not resized while they are in use.
    std::vector<std::int32_t*> levels;
    for (auto& record : records)
        for (auto& state : record.states)
            levels.push_back(&state.params.level);
    std::vector<std::size_t> order(levels.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Sorts indices rather than values, and stable_sort keeps equal levels in record and state
    // order. For example, levels 5, -3, 5 become 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return *levels[a] < *levels[b]; });
    for (std::size_t rank = 0; rank < order.size(); ++rank)
        *levels[order[rank]] = static_cast<std::int32_t>(rank);
}

LevelMarking::LevelMarking() = default;
LevelMarking::~LevelMarking() = default;

void LevelMarking::clear()
{
    windows_.clear();
    plane_sizes_.clear();
    places_.clear();
    objs_.clear();
    music_file_.clear();
    ambient_file_.clear();
}

std::vector<std::int32_t> LevelMarking::state_levels() const
{
    std::vector<std::int32_t> levels;
    for (const auto& record : objs_)
        for (const auto& state : record.states)
            levels.push_back(state.params.level);
    return levels;
}

void LevelMarking::load(Game& game, const std::string& level_file_name, bool check_places)
{
    clear();
    name_ = level_file_name;
    const std::string description = level_file_name + ".xml";
    const DescriptionCacheScope scope; // the element readers open the same file again
    ravel::read_data_file(description, [&] {
        // This open happens inside the scope, so it is cached, and the element readers called from
        // the inner load get the same parsed file.
        const std::shared_ptr<const AttributeSource> file = open_description(description);
        if (!file) {
            const std::string message = "Could not open: " + description;
            ravel::throw_runtime_error(
                ravel::ThrowSite{".\\logic\\LevelMarking", __LINE__, "ravel::gloam::logic::LevelMarking::load"},
                message.c_str());
        }
        load(game, level_file_name, *file, check_places);
    });
}

void LevelMarking::load(Game& game, const std::string& level_file_name, const AttributeSource& file, bool check_places)
{
    clear();
    name_ = level_file_name;
    const std::string description = level_file_name + ".xml";

    play_params_ = PlayParams();
    // Reset first, so values missing from this description do not carry over from an earlier
    // level.
    play_params_.load(game.objs_data(), file, "level/play_params");

    // Windows are numbered from window0 and read until the first one missing its position or
    // dimensions; any later ones are ignored.
    for (int i = 0;; ++i) {
        const std::string base = "level/window" + std::to_string(i);
        if (!file.has(base + "/@position") || !file.has(base + "/@dimensions"))
            break;
        WindowRect w;
        parse_point(file.text(base + "/@position"), w.x, w.y);
        parse_point(file.text(base + "/@dimensions"), w.width, w.height);
        windows_.push_back(w);
    }
    for (int i = 0;; ++i) {
        const std::string key = "level/plane" + std::to_string(i) + "/@dimensions";
        if (!file.has(key))
            break;
        PlaneSize p;
        parse_point(file.text(key), p.width, p.height);
        plane_sizes_.push_back(p);
    }

    // Each dynamic object yields one record per scene copy, with the copy index in its drawing
    // parameters. With 2 copies and 3 objects, the records are the 3 of copy 0, then the 3 of copy
    // 1.
    const int copies = play_params_.scene_copies();
    for (int copy = 0; copy < copies; ++copy) {
        for (int i = 0;; ++i) {
            const std::string base = "level/dyn_obj" + std::to_string(i);
            if (!file.has(base + "/@id"))
                break;
            ObjRecord record;
            record.id = file.text(base + "/@id");
            record.name = game.read_dynamic_obj(description, base);
            record.locked = attr_bool(file, base + "/@locked", false);
            record.key_name = file.text(base + "/@key_name");
            if (file.has(base + "/mini_game/@type") && file.has(base + "/mini_game/@id")) {
                record.mini_game_type = file.text(base + "/mini_game/@type");
                record.mini_game_id = file.text(base + "/mini_game/@id");
            }
            // States are read until the first one missing any of the four required attributes;
            // separate_window is optional.
            for (int j = 0;; ++j) {
                const std::string state = base + "/state" + std::to_string(j);
                if (!file.has(state + "/presentation/@file_name") || !file.has(state + "/@plane_index") ||
                    !file.has(state + "/@position") || !file.has(state + "/@level"))
                    break;
                DynamicObjState s;
                s.presentation = file.text(state + "/presentation/@file_name");
                const std::int32_t plane = choice::attr_int(file, state + "/@plane_index", 0);
                const Vector2f position = point_of(file.text(state + "/@position"));
                const std::int32_t level = choice::attr_int(file, state + "/@level", 0);
                s.separate_window = attr_bool(file, state + "/@separate_window", false);
                game.reread_dyn_presentation(record.name, description, state + "/presentation");
                s.params = ObjDrawingParams(copy, plane, position, level, true);
                record.states.push_back(std::move(s));
            }
            objs_.push_back(std::move(record));
        }
    }

    // Placed objects end at the first index for which read_dynamic_obj returns an empty name. Each
    // gives one single-state record per copy, with no id, using the presentation that
    // reread_dyn_presentation returns.
    for (int i = 0;; ++i) {
        const std::string base = "level/obj" + std::to_string(i);
        const std::string obj_name = game.read_dynamic_obj(description, base);
        if (obj_name.empty())
            break;
        // The plane index goes through attr_uint, so a negative value throws here, although
        // dynamic states accept one.
        const std::int32_t plane = static_cast<std::int32_t>(attr_uint(file, base + "/@plane_index", 0));
        const Vector2f position = point_of(file.text(base + "/@position"));
        const std::int32_t level = choice::attr_int(file, base + "/@level", 0);
        const std::string presentation = game.reread_dyn_presentation(obj_name, description, base + "/presentation");
        for (int copy = 0; copy < copies; ++copy) {
            ObjRecord record;
            record.name = obj_name;
            DynamicObjState s;
            s.presentation = presentation;
            s.params = ObjDrawingParams(copy, plane, position, level, true);
            record.states.push_back(std::move(s));
            objs_.push_back(std::move(record));
        }
    }

    // The raw levels are kept before renumbering; load_dat compares them with the saved ones to
    // tell whether the description changed since the marking was written.
    described_levels_ = state_levels();
    renumber_levels(objs_);

    const std::string base_name = file_base_name(name_);
    music_file_ = "data/music/" + base_name + ".txt";
    ambient_file_ = "data/sound/game/amb/" + base_name + ".xml";

    // The marking is read whole through the installed reader, so that it is found in the game's
    // archive as well as in the folder.
    std::string bytes;
    // Without a marking the places stay empty and the renumbered levels stand.
    if (read_marking(name_ + ".dat", bytes)) {
        ravel::read_data_file(name_ + ".dat", [&] {
            std::stringbuf buffer(bytes, std::ios::in | std::ios::binary);
            ravel::io::IStream in(&buffer);
            in.exceptions(kStreamMask);
            in.read_header();
            load_dat(in);
        });
        if (check_places) {
            // Places that name an object the catalogue no longer has lose that name.
            for (Place& place : places_)
                if (!place.obj_name.empty() && !game.objs_data().has_obj_data(place.obj_name))
                    place.obj_name.clear();
        }
    }
}

namespace {

void read_levels(ravel::io::IStream& in, std::vector<std::int32_t>& levels)
{
    // Clears first. A failed count leaves the list empty; a failed value keeps the values read
    // before it.
    levels.clear();
    std::uint32_t count = 0;
    if (!in.read_count(count, 4))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t v = 0;
        if (!in.read_i32(v))
            return;
        levels.push_back(v);
    }
}

void write_levels(ravel::io::OStream& out, const std::vector<std::int32_t>& levels)
{
    if (!out.write_count(levels.size()))
        return;
    for (std::int32_t v : levels)
        if (!out.write_i32(v))
            return;
}

void skip_items(ravel::io::IStream& in, std::size_t item_size)
{
    std::uint32_t count = 0;
    if (!in.read_count(count, item_size))
        return;
    // Items are read into a 16-byte buffer, so item_size must not exceed 16; the calls here pass
    // 16 and 8.
    char buffer[16];
    for (std::uint32_t i = 0; i < count; ++i)
        if (!in.read_raw(buffer, item_size))
            return;
}

} // namespace

void LevelMarking::load_dat(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    // Version 0 has two lists before the places; they are read and dropped.
    if (version == 0) {
        skip_items(in, 16);
        skip_items(in, 8);
    }
    ravel::gloam::read_places(in, places_);
    // Versions 0 and 1 store no levels, so the ranks renumbered from the description stand.
    if (version < 2 || in.failed())
        return;
    std::vector<std::int32_t> described, current;
    read_levels(in, described);
    read_levels(in, current);
    if (in.failed())
        return;
    // The description's levels are the same as when the marking was saved, so the saved levels are
    // put back onto the states.
    if (int_lists_equal(described, described_levels_)) {
        assign_state_levels(objs_, current);
        return;
    }
    // Otherwise every object state is moved below the lowest place level. For example, with states
    // ranked 0 to 4 and places starting at level 2, the shift is 4 - 2 + 1 = 3, and the states
    // become -3 to 1. With no places or no states, the sentinels keep highest below lowest and
    // nothing moves.
    std::int32_t highest = -2000000000;
    for (const auto& record : objs_)
        for (const auto& state : record.states)
            highest = std::max(highest, state.params.level);
    std::int32_t lowest = 2000000000;
    for (const Place& place : places_)
        for (const ObjDrawingParams& p : place.params)
            lowest = std::min(lowest, p.level);
    if (highest >= lowest) {
        // Computed in 64 bits so that subtracting two extreme int32 values cannot overflow.
        const std::int64_t shift = static_cast<std::int64_t>(highest) - lowest + 1;
        for (auto& record : objs_)
            for (auto& state : record.states)
                state.params.level = static_cast<std::int32_t>(state.params.level - shift);
    }
}

void LevelMarking::save_dat(ravel::io::OStream& out) const
{
    // Written in the order load_dat reads version 2: places, the saved description levels, then
    // the current state levels.
    out.write_u8(kDatVersion);
    ravel::gloam::write_places(out, places_);
    write_levels(out, described_levels_);
    write_levels(out, state_levels());
}

void LevelMarking::save_dat() const
{
    const std::string path = name_ + ".dat";
    // Written whole beside the file and then put in its place: a full disc or a kill leaves the
    // old marking as it was.
    const bool ok = ravel::save_object_file(
        path, [this](ravel::io::OStream& out) { save_dat(out); }, kStreamMask);
    if (!ok) {
        const std::string message = "Could not write: " + path;
        ravel::throw_runtime_error(
            ravel::ThrowSite{".\\logic\\LevelMarking", __LINE__, "ravel::gloam::logic::LevelMarking::save_dat"},
            message.c_str());
    }
}

void LevelMarking::set_places(const std::vector<Place>& places)
{
    // Returns early when passed this marking's own places() vector.
    if (&places == &places_)
        return;
    places_ = places;
}

bool LevelMarking::auto_mark(Game& game) const
{
    const auto& selector = play_params_.necessary_objects();
    // Without a selector in the play parameters, nothing can be marked automatically.
    if (!selector)
        return false;
    return selector->is_fillable(ChoiceEnv{game.objs_data(), game.random()}, places_);
}

Choice LevelMarking::choose_objects(Game& game) const
{
    const auto& selector = play_params_.necessary_objects();
    if (!selector)
        return Choice();
    Choice choice =
        selector->choose(ChoiceEnv{game.objs_data(), game.random()}, places_, play_params_.random_filling_percentage());
    // The necessary action is attached only when the selector produced a task list.
    if (choice.tasks_list)
        choice.tasks_list->set_necessary_action(play_params_.necessary_action());
    return choice;
}

} // namespace ravel::gloam::logic
