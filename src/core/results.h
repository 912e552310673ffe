// Level results and the results manager: named results kept best first under
// string keys, limited in length, and stored in one file.
#pragma once

#include "base/io_stream.h"
#include "base/last_good_copy.h"
#include "base/math.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>

namespace ravel::gloam::core {

// How well something was played.
class LevelResultI : public ravel::io::Object {
public:
    void save(ravel::io::OStream& os) const override = 0;
    void load(ravel::io::IStream& is) override = 0;
    ~LevelResultI() override = default;
    virtual bool equals(const LevelResultI& other) const = 0;
    virtual bool is_worse_than(const LevelResultI& other) const = 0;
};

// A play time in whole seconds; a longer time is worse.
class PlayResult : public LevelResultI {
public:
    PlayResult() = default;
    explicit PlayResult(int time) : time_(time) {}

    void save(ravel::io::OStream& os) const override;
    void load(ravel::io::IStream& is) override;
    bool equals(const LevelResultI& other) const override;
    bool is_worse_than(const LevelResultI& other) const override;

    int time() const { return time_; }

private:
    std::int32_t time_ = 0;
};

// A score with three further numbers; a higher score is better.
class ScoreLevelResult : public LevelResultI {
public:
    ScoreLevelResult() = default;
    ScoreLevelResult(const ScoreLevelResult&) = default;
    explicit ScoreLevelResult(int score, const ravel::math::Vector3i& extra = {}) : score_(score), extra_(extra) {}

    void save(ravel::io::OStream& os) const override;
    void load(ravel::io::IStream& is) override;
    bool equals(const LevelResultI& other) const override;
    bool is_worse_than(const LevelResultI& other) const override;

    int score() const { return score_; }
    const ravel::math::Vector3i& extra() const { return extra_; }

private:
    std::int32_t score_ = 0;
    ravel::math::Vector3i extra_{0, 0, 0};
};

// A player's name with a shared result.
class ResultEntry {
public:
    ResultEntry() = default;
    ResultEntry(const std::string& name, const boost::shared_ptr<LevelResultI>& result) : name(name), result(result) {}
    ResultEntry(const ResultEntry&) = default;
    ResultEntry& operator=(const ResultEntry&) = default;
    virtual ~ResultEntry() = default;

    std::string name;
    boost::shared_ptr<LevelResultI> result;
};

// Best first: a comes before b when b's result is worse than a's. Entries of
// equivalent results keep their insertion order (multiset insertion goes after
// the equivalent ones).
struct ResultEntryOrder {
    bool operator()(const ResultEntry& a, const ResultEntry& b) const;
};

class ResultsManager {
public:
    using List = std::multiset<ResultEntry, ResultEntryOrder>;

    // Creates the missing folders of the path and loads the file.
    ResultsManager(const std::string& path, int limit);
    virtual ~ResultsManager();
    ResultsManager(const ResultsManager&) = delete;
    ResultsManager& operator=(const ResultsManager&) = delete;

    // Inserts the entry at its place, trims the key's list to the limit and
    // writes the file; the entry's rank (0 when it did not stay). An entry
    // without a result is not added (the rank is then 0 and nothing is written).
    int add(const std::string& key, const ResultEntry& entry);
    // Copies of the first n entries under the key, best first.
    std::list<ResultEntry> get(const std::string& key, int n) const;
    // 1 + the number of entries before the first equivalent one; 0 when none is equivalent.
    int rank(const std::string& key, const ResultEntry& entry) const;

    // Writes the whole table to a temporary file beside the results file and
    // moves it over the old file in one step; false when anything failed (the
    // old file then stays whole).
    bool save();
    // Reads the file; false when it is missing or could not be read to its end.
    // A damaged file is set aside (see damaged_path()) and its last good copy
    // (base/last_good_copy.h) is read instead and put in its place (see
    // was_restored(); the load then counts as whole); without a good copy the
    // keys read before the damage are kept. A missing file comes back from its
    // last good copy the same way.
    bool load();
    // Removes every key and writes the empty table; false when the write failed.
    bool clear();

    // Whether the last write (by add, clear or save) succeeded.
    bool last_save_ok() const { return last_save_ok_; }
    // Where the last load set a damaged file aside; empty when it did not.
    const std::string& damaged_path() const { return loaded_.damaged_path; }
    // Whether the last load found the file damaged.
    bool was_damaged() const { return loaded_.found_damage(); }
    // Whether the last load read the file's last good copy whole in place of a damaged or
    // missing file.
    bool was_restored() const { return loaded_.restored(); }
    // How the last load went.
    const ravel::GuardedLoad& last_load() const { return loaded_; }

    const std::string& path() const { return path_; }
    int limit() const { return limit_; }

private:
    std::string path_;
    std::int32_t limit_;
    std::map<std::string, List> lists_;
    bool last_save_ok_ = true;
    ravel::GuardedLoad loaded_; // how the last load went
};

} // namespace ravel::gloam::core
