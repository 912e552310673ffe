/*
 * Keeps best-first lists of named level results under string keys and stores the whole table in
 * one file. The two result types each write a zero version and then their fields, and compare only
 * against their own type; ResultEntryOrder turns is_worse_than into the multiset order.
 * ResultsManager loads in its constructor and rewrites the file after every add and clear,
 * trimming a list to the limit. The outcome of the load is kept in loaded_, which save consults
 * before it writes.
 */
#include "core/results.h"

#include "base/factory.h"
#include "base/file.h"
#include "base/io_file_stream.h"
#include "base/io_refs.h"
#include "base/last_good_copy.h"
#include "base/log.h"
#include "base/save_file.h"

#include <exception>
#include <iterator>

namespace ravel::gloam::core {

namespace {

// Objects at namespace scope, so both result types are registered under their class-name texts at
// start-up, before any results file is read.
ravel::Factory<PlayResult, 3> play_result_factory("class ravel::gloam::core::PlayResult");
ravel::Factory<ScoreLevelResult, 3> score_result_factory("class ravel::gloam::core::ScoreLevelResult");

} // namespace

// ---- PlayResult ---------------------------------------------------------------

void PlayResult::save(ravel::io::OStream& os) const
{
    // The version comes first: load reads time_ only after a version of 0.
    os.write_i32(0);
    os.write_i32(time_);
}

void PlayResult::load(ravel::io::IStream& is)
{
    std::int32_t version = 0;
    // A failed read or any other version returns and leaves the member as it was (0 for a newly
    // made object).
    if (!is.read_i32(version) || version != 0)
        return;
    is.read_i32(time_);
}

bool PlayResult::equals(const LevelResultI& other) const
{
    // Against a result of the other type both equals and is_worse_than give false, so in the
    // multiset order a PlayResult(30) and a ScoreLevelResult(5) are equivalent.
    const auto* o = dynamic_cast<const PlayResult*>(&other);
    return o && o->time_ == time_;
}

bool PlayResult::is_worse_than(const LevelResultI& other) const
{
    const auto* o = dynamic_cast<const PlayResult*>(&other);
    // A longer time is worse: 45 against 30 gives true, so the entry with 30 sorts first.
    return o && time_ > o->time_;
}

// ---- ScoreLevelResult ---------------------------------------------------------

void ScoreLevelResult::save(ravel::io::OStream& os) const
{
    os.write_i32(0);
    os.write_i32(score_);
    // Written with write_vec3 and read back with read_vector3; the two must stay in the same order
    // as in load.
    os.write_vec3(extra_);
}

void ScoreLevelResult::load(ravel::io::IStream& is)
{
    std::int32_t version = 0;
    if (!is.read_i32(version) || version != 0)
        return;
    is.read_i32(score_);
    is.read_vector3(extra_);
}

bool ScoreLevelResult::equals(const LevelResultI& other) const
{
    const auto* o = dynamic_cast<const ScoreLevelResult*>(&other);
    // The extra numbers play no part: ScoreLevelResult(100, {1,2,3}) equals ScoreLevelResult(100,
    // {0,0,0}).
    return o && o->score_ == score_;
}

bool ScoreLevelResult::is_worse_than(const LevelResultI& other) const
{
    const auto* o = dynamic_cast<const ScoreLevelResult*>(&other);
    // Equal scores are worse in neither direction, so they are equivalent and keep their insertion
    // order.
    return o && score_ < o->score_;
}

// ---- ResultEntry order --------------------------------------------------------

bool ResultEntryOrder::operator()(const ResultEntry& a, const ResultEntry& b) const
{
    // Entries never hold an empty result (add and load refuse them).
    return b.result->is_worse_than(*a.result);
}

// ---- ResultsManager -----------------------------------------------------------

ResultsManager::ResultsManager(const std::string& path, int limit) : path_(path), limit_(limit)
{
    // The folders are made before the load so that the first save has somewhere to write.
    ravel::create_folders(path_.c_str());
    load();
}

ResultsManager::~ResultsManager() = default;

int ResultsManager::add(const std::string& key, const ResultEntry& entry)
{
    // Nothing is inserted or written, and the rank is 0.
    if (!entry.result)
        return 0;
    auto it = lists_.find(key);
    if (it == lists_.end()) {
        lists_[key].insert(entry);
    } else {
        List& list = it->second;
        list.insert(entry);
        // A negative limit keeps every entry. With a limit of 10 and 11 entries, the iterator
        // moves past the first ten and the worst one is erased; this can be the new entry, whose
        // rank is then 0.
        if (limit_ >= 0 && list.size() > static_cast<std::size_t>(limit_)) {
            auto from = list.begin();
            std::advance(from, limit_);
            list.erase(from, list.end());
        }
    }
    // The rank is returned whether or not the write succeeded; last_save_ok tells which.
    save();
    // The rank is that of the first equivalent entry, so a second time of 30 gets the same rank as
    // the earlier 30.
    return rank(key, entry);
}

std::list<ResultEntry> ResultsManager::get(const std::string& key, int n) const
{
    std::list<ResultEntry> out;
    auto it = lists_.find(key);
    if (it == lists_.end())
        return out;
    for (const ResultEntry& e : it->second) {
        // An n of zero or below gives an empty list.
        if (static_cast<int>(out.size()) >= n)
            break;
        out.push_back(e);
    }
    return out;
}

int ResultsManager::rank(const std::string& key, const ResultEntry& entry) const
{
    auto it = lists_.find(key);
    if (it == lists_.end() || !entry.result)
        return 0;
    const List& list = it->second;
    // lower_bound finds the first entry not before this one; the test after it makes sure that
    // entry is equivalent. With times 20, 30, 40, an entry of 30 gives rank 2, and one of 35 lands
    // on 40 and gives 0.
    auto first = list.lower_bound(entry);
    if (first == list.end() || ResultEntryOrder()(entry, *first))
        return 0;
    return 1 + static_cast<int>(std::distance(list.begin(), first));
}

bool ResultsManager::save()
{
    // A damaged file that could not be set aside is never replaced by the part that was read.
    if (!ravel::set_aside_before_save(loaded_))
        return last_save_ok_ = false;
    try {
        last_save_ok_ = ravel::save_object_file_keeping_copy(
            path_,
            [this](ravel::io::OStream& os) {
                // Layout: a u32 version 0, then the key count and, for each key, its text, its
                // entry count and, for each entry, an i32 version 0, the name and the result
                // object, written in best-first order.
                os.write_u32(0);
                os.write_count(lists_.size());
                for (const auto& [key, list] : lists_) {
                    os.write_string(key);
                    os.write_count(list.size());
                    for (const ResultEntry& e : list) {
                        os.write_i32(0);
                        os.write_string(e.name);
                        ravel::io::write_shared_ptr(os, e.result);
                    }
                }
            },
            13);
        if (!last_save_ok_)
            ravel::log_error.entry() << "Could not save: " << path_ << '\n';
    } catch (const std::exception& e) {
        ravel::log_error.entry() << "Could not save: " << path_ << " (" << e.what() << ")\n";
        last_save_ok_ = false;
    }
    return last_save_ok_;
}

bool ResultsManager::load()
{
    // One reading of a file; true when it read to its end. A file that cannot be opened leaves
    // the table as it was.
    const std::map<std::string, List> kept = lists_;
    auto read = [this, &kept](const std::string& file) {
        lists_ = kept;
        ravel::io::IFStream is;
        try {
            is.open(file, 0, 1);
            if (!is.is_open())
                return false;
            // From here on a bad or failed read raises and is caught below, which makes this
            // attempt return false.
            is.exceptions(ravel::io::Stream::bad | ravel::io::Stream::fail);
            std::int32_t version = 0;
            is.read_i32(version);
            // The table is emptied only after the version was read, so a file that fails that
            // early leaves the snapshot in place.
            lists_.clear();
            std::uint32_t keys = 0;
            is.read_u32(keys);
            for (std::uint32_t k = 0; k < keys; ++k) {
                std::string key;
                is.read_string(key);
                List list;
                std::uint32_t count = 0;
                is.read_u32(count);
                for (std::uint32_t i = 0; i < count; ++i) {
                    std::int32_t entry_version = 0;
                    ResultEntry entry;
                    is.read_i32(entry_version);
                    is.read_string(entry.name);
                    // Read as any object: a null reference, an unknown class (skipped by the
                    // stream) or an object that is no result leaves this entry out and the
                    // reading goes on with the next one.
                    boost::shared_ptr<ravel::io::Object> object;
                    ravel::io::read_shared_ptr(is, object);
                    // The cast gives null for an object that is no result, and the entry is then
                    // skipped.
                    entry.result = boost::dynamic_pointer_cast<LevelResultI>(object);
                    // Insertion through the order, with the entries in the file best first, keeps
                    // equivalent entries in their saved order.
                    if (entry.result)
                        list.insert(entry);
                    else
                        ravel::log_error.entry() << "Skipped a results entry without a result in " << file << '\n';
                }
                // A key is stored only once its whole list has been read, so the key being read
                // when damage is found is lost.
                lists_[key] = std::move(list);
            }
            return true;
        } catch (const std::exception& e) {
            ravel::log_error.entry() << "The results file " << file << " is damaged (" << e.what() << ")\n";
            return false;
        }
    };
    loaded_ = ravel::load_keeping_copy(path_, read);
    // A file read to its end, or a last good copy restored in its place, counts as a whole load.
    return loaded_.outcome == ravel::GuardedLoad::Outcome::loaded || loaded_.restored();
}

bool ResultsManager::clear()
{
    // The table in memory is emptied even when the write then fails.
    lists_.clear();
    return save();
}

} // namespace ravel::gloam::core
