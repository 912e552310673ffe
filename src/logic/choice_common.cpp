/*
 * Builds object choices from a catalogue, a random generator and a list of places: a pool of
 * randomable descriptions by name, random placement of a candidate into a place whose keys it
 * fits, and passes that turn fixed places and fillers into creation records. Placement consumes
 * the candidate and place vectors by swap-removal, so their order changes with every pick. The
 * attribute readers parse level-description values strictly and throw on malformed numbers.
 */
#include "logic/choice_common.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/exception.h"
#include "base/log.h"

namespace ravel::gloam::logic::choice {

std::optional<std::string> title_of(const ObjsDataManager& catalogue, const ObjData& obj)
{
    const auto presentation = catalogue.presentation(obj.presentation_name());
    if (!presentation)
        return std::nullopt;
    return presentation->title_key;
}

std::optional<std::string> title_of_name(const ObjsDataManager& catalogue, const std::string& name)
{
    const auto obj = catalogue.obj_data(name);
    if (!obj)
        return std::nullopt;
    return title_of(catalogue, *obj);
}

Pool random_pool(const ObjsDataManager& catalogue)
{
    Pool pool;
    // A map emplace keeps the first description for a repeated name; later ones with the same name
    // are ignored.
    for (const auto& obj : catalogue.accepting(KeysHolder(), true, true))
        pool.emplace(obj->name, obj);
    return pool;
}

ObjDataList pool_candidates(const Pool& pool)
{
    ObjDataList list;
    list.reserve(pool.size());
    for (const auto& entry : pool)
        list.push_back(entry.second);
    return list;
}

std::optional<Placed> place_random_candidate(ChoiceEnv env, ObjDataList& candidates, std::vector<Place>& places,
                                             std::vector<ObjCreation>& records, int copies)
{
    // Each pass either returns or drops one candidate, so the loop ends after at most as many
    // passes as there are candidates.
    while (!candidates.empty() && !places.empty()) {
        const auto k = static_cast<std::size_t>(env.random.index(static_cast<std::int32_t>(candidates.size())));
        const ObjData& candidate = *candidates[k];
        std::vector<std::size_t> fitting;
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (fits(env.catalogue, candidate, places[i]))
                fitting.push_back(i);
        }
        if (fitting.empty()) {
            swap_remove(candidates, k);
            continue;
        }
        const std::size_t p =
            fitting[static_cast<std::size_t>(env.random.index(static_cast<std::int32_t>(fitting.size())))];
        // The shared pointer and the place are copied before the swap-removals below move other
        // elements into slots k and p.
        Placed placed{candidates[k], places[p]};
        for (int c = 0; c < copies; ++c)
            records.emplace_back(candidate.name, places[p], c);
        swap_remove(places, p);
        swap_remove(candidates, k);
        return placed;
    }
    return std::nullopt;
}

FreePlaceChoice choose_for_free_place(ChoiceEnv env, const ObjDataList& allowed, const std::vector<Place>& places)
{
    struct Kept {
        std::size_t place;
        std::vector<const ObjData*> objs;
    };
    std::vector<Kept> kept;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (!places[i].obj_name.empty())
            continue;
        Kept entry{i, {}};
        for (const auto& obj : allowed) {
            if (obj && fits(env.catalogue, *obj, places[i]))
                entry.objs.push_back(obj.get());
        }
        if (!entry.objs.empty())
            kept.push_back(std::move(entry));
    }
    FreePlaceChoice result;
    if (kept.empty())
        return result;
    // The place is drawn first and the description second, so every usable place is equally
    // likely: a place fitting one description gives it the same chance that a place fitting three
    // shares among all three.
    const Kept& chosen = kept[static_cast<std::size_t>(env.random.index(static_cast<std::int32_t>(kept.size())))];
    const ObjData* obj =
        chosen.objs[static_cast<std::size_t>(env.random.index(static_cast<std::int32_t>(chosen.objs.size())))];
    result.found = true;
    result.place = chosen.place;
    result.name = obj->name;
    return result;
}

void fixed_object_pass(Pool& pool, std::vector<Place>& places, std::vector<ObjCreation>& records)
{
    std::size_t i = 0;
    while (i < places.size()) {
        if (places[i].obj_name.empty()) {
            ++i;
            continue;
        }
        records.emplace_back(places[i].obj_name, places[i], 0);
        pool.erase(places[i].obj_name);
        // i is not advanced: the last place has just moved into slot i and must be checked as
        // well.
        swap_remove(places, i);
    }
}

bool filling_wanted(float percentage, std::size_t start_count, std::size_t remaining)
{
    if (start_count == 0)
        return false;
    // 0.01f is widened to double, so the factor is slightly below 0.01: with percentage 50 and
    // start 10, remaining 5 gives used 0.5 against wanted about 0.49999999, so filling stops;
    // remaining 6 gives used 0.4, so it goes on.
    const double wanted = static_cast<double>(percentage) * static_cast<double>(0.01f);
    const double used = static_cast<double>(static_cast<std::uint32_t>(start_count - remaining)) /
                        static_cast<double>(static_cast<std::uint32_t>(start_count));
    return wanted > used;
}

void filler_pass(ChoiceEnv env, ObjDataList& candidates, std::vector<Place>& places, std::vector<ObjCreation>& records,
                 std::size_t start_count, float percentage)
{
    while (!candidates.empty() && !places.empty() && filling_wanted(percentage, start_count, places.size())) {
        // The loop only enters with candidates and places left, so a failure means no remaining
        // candidate fits any remaining place.
        if (!place_random_candidate(env, candidates, places, records, 1))
            break;
    }
}

void log_not_found(const char* message, const std::string& entry)
{
    // The message and the entry are written with no separator between them.
    ravel::log_info.entry() << message << entry << '\n';
}

std::string attr_text(const AttributeSource& file, const std::string& path)
{
    return file.has(path) ? file.text(path) : std::string();
}

std::int32_t attr_int(const AttributeSource& file, const std::string& path, std::int32_t def)
{
    if (!file.has(path))
        return def;
    const std::string text = file.text(path);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars rejects a leading plus, so it is skipped by hand above; this rejects empty text
    // or a lone plus, out-of-range values, trailing characters as in "12a", and "+-5", which would
    // otherwise read as -5; text[0] is only read when the text is non-empty.
    if (first == last || error != std::errc() || end != last || (text[0] == '+' && *first == '-'))
        ravel::throw_exception("Cannot convert value to Int");
    return value;
}

float attr_float(const AttributeSource& file, const std::string& path, float def)
{
    if (!file.has(path))
        return def;
    const std::string text = file.text(path);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    const char* digits = first;
    if (digits != last && *digits == '-')
        ++digits;
    // Only the ordinary decimal notation: no "inf", "nan" or other spellings.
    const bool starts_well = digits != last && ((*digits >= '0' && *digits <= '9') || *digits == '.');
    float value = 0.0f;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // An empty or sign-only text, ".", values out of float range, trailing characters and "+-1"
    // all throw.
    if (!starts_well || error != std::errc() || end != last || (text[0] == '+' && *first == '-'))
        ravel::throw_exception("Cannot convert value to float");
    return value;
}

std::vector<std::string> indexed_texts(const AttributeSource& file, const std::string& prefix)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0;; ++i) {
        const std::string path = prefix + std::to_string(i);
        // Stops at the first gap: with prefix0 and prefix2 present, only the text of prefix0 is
        // returned.
        if (!file.has(path))
            break;
        texts.push_back(file.text(path));
    }
    return texts;
}

} // namespace ravel::gloam::logic::choice
