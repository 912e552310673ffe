// A player's campaign progress and the small records it is made of.
#pragma once

#include "base/math.h"
#include "core/profiles.h"
#include "core/results.h"
#include "logic/obj_name_list.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ravel::gloam::logic {
class Game;
}

namespace ravel::gloam::core {

// A campaign level: chapter, group and level indices (-1 for none); 12 raw bytes in streams.
class LevelID {
public:
    LevelID() = default;
    LevelID(int chapter, int group, int level) : chapter_(chapter), group_(group), level_(level) {}

    int chapter() const { return chapter_; }
    int group() const { return group_; }
    int level() const { return level_; }
    void set_level(int level) { level_ = level; }
    // "0-2-5".
    std::string to_string() const;

    void write(ravel::io::OStream& os) const;
    void read(ravel::io::IStream& is);

    friend bool operator==(const LevelID& a, const LevelID& b)
    {
        return a.chapter_ == b.chapter_ && a.group_ == b.group_ && a.level_ == b.level_;
    }

private:
    std::int32_t chapter_ = -1;
    std::int32_t group_ = -1;
    std::int32_t level_ = -1;
};

class PlayerLevelState {
public:
    struct Entry {
        std::int32_t value = 0;
        ravel::math::Vector3i vector{0, 0, 0};
        std::string text;
    };
    static constexpr int entry_count = 12;

    PlayerLevelState() { reset(); }

    void reset();
    void set_reference(int reference) { reference_ = reference; }
    void set_light(float light) { light_ = light; }
    // The light total (entry 11) grows by v - light; then light becomes v.
    void change_light(float v);

    bool changed() const { return changed_; }
    int reference() const { return reference_; }
    float light() const { return light_; }
    float light_total() const;
    const std::array<Entry, entry_count>& entries() const { return entries_; }

    void write(ravel::io::OStream& os) const;
    void read(ravel::io::IStream& is);

private:
    bool changed_ = false;
    std::array<Entry, entry_count> entries_;
    std::int32_t unused_ = 0;
    std::int32_t reference_ = 0;
    float light_ = 0.0f;
};

struct GameSummary {
    float play_time = 0.0f;
    std::int32_t tips = 0;
    std::int32_t fouls = 0;
    ravel::gloam::logic::ObjNameList::Entries carried;
    LevelID position{-1, -1, -1};

    void reset() { *this = GameSummary(); }
    void write(ravel::io::OStream& os) const;
    void read(ravel::io::IStream& is);
};

class CampaignPlayer : public ProfileProperty {
public:
    // The key of the player in a profile's properties, as stored files spell it.
    static constexpr const char* type_name = "class ravel::gloam::core::CampaignPlayer";

    struct Mark {
        std::int32_t first = 0;
        std::int32_t second = 0;
        std::int32_t third = 0;
        bool fourth = true;
        bool fifth = true;
        std::vector<std::int32_t> list;

        void reset();
        void clear();
        void write(ravel::io::OStream& os) const;
        void read(ravel::io::IStream& is);
    };

    struct LevelRecord {
        bool done = false;
        float play_time = 0.0f;
    };

    template <class T>
    using Nest = std::vector<std::vector<std::vector<T>>>;

    CampaignPlayer();
    CampaignPlayer(const CampaignPlayer&) = default;
    CampaignPlayer& operator=(const CampaignPlayer&) = default;
    ~CampaignPlayer() override = default;

    void save(ravel::io::OStream& os) const override;
    void load(ravel::io::IStream& is) override;

    // The automatic-save identity: 32 characters of "1234567890ABCDEF", made from
    // the system's random source on first use, followed by "S" in game mode 1.
    const std::string& stored_id() const { return id_; }
    std::string id();
    // A stored identifier is accepted only in this form (32 characters of the
    // alphabet, then an optional "S").
    static bool is_valid_id(const std::string& id);

    bool carry_flag() const { return game_mode == 0 && carry_flag_; }
    void set_carry_flag(bool flag);
    void set_carry_point(int lives, int reference);
    const ravel::math::Point2i& carry_point() const { return carry_point_; }

    bool is_level_done(const LevelID& id);
    float& level_time(const LevelID& id);
    void reset_level(const LevelID& id);
    void set_level_result(const LevelID& id, const boost::shared_ptr<LevelResultI>& result);
    // The stored result of a level (empty when there is none).
    boost::shared_ptr<LevelResultI> level_result(const LevelID& id) const;

    int level_state(const LevelID& id) const;
    void set_level_state(const LevelID& id, int value);
    const LevelID& state_group() const { return state_group_; }
    const std::vector<std::int32_t>& level_states() const { return level_states_; }

    bool is_flag_set(unsigned n) const;
    void set_flag(unsigned n);
    std::size_t flag_count() const { return tutor_flags_.size(); }

    bool has_done_mark(const std::string& mark) const { return done_marks_.count(mark) != 0; }
    void add_done_mark(const std::string& mark) { done_marks_.insert(mark); }

    // Summary 0 takes the game's fouls left and a copy of its carried objects.
    void store_game_summary(const ravel::gloam::logic::Game& game);
    // Appends {"torch", 1} to the carried objects of summary 0.
    void add_torch();
    // Restarts the campaign (results, lessons, states, marks, mode, flags and identity stay).
    void clear();

    const Nest<LevelRecord>& level_records() const { return level_records_; }

    // Reached directly by the screens and the game view.
    std::array<PlayerLevelState, 2> mode_states;
    std::array<Mark, 2> marks;
    std::array<GameSummary, 2> summaries;
    std::int32_t game_mode = 0;
    bool single_mode = false;

private:
    LevelRecord& level_record(const LevelID& id);

    Nest<boost::shared_ptr<LevelResultI>> results_;
    Nest<LevelRecord> level_records_;
    bool new_player_flag_ = true;
    std::string id_;
    bool carry_flag_ = false;
    ravel::math::Point2i carry_point_{0, 0};
    PlayerLevelState extra_state_;
    std::map<std::string, PlayerLevelState> extra_states_;
    std::array<std::int32_t, 72> numbers72_{};
    std::array<std::int32_t, 24> numbers24_{};
    std::uint32_t number_u32_ = 0;
    std::array<std::int32_t, 3> numbers3_{};
    LevelID state_group_{0, 0, 0};
    std::vector<std::int32_t> level_states_;
    std::vector<bool> tutor_flags_;
    std::set<std::string> done_marks_;
};

} // namespace ravel::gloam::core
