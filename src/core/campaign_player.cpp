/*
 * Keeps one player's campaign progress and serializes it to profile streams. Per-level data lives
 * in nests (vectors of chapters, groups and levels) that grow on demand through grow_to and are
 * written and read by write_nest and read_nest in matching order. save writes a format version
 * byte of 3 followed by every field, and load reads them back in the same order. load reads the
 * trailing level states, tutor flags and done marks only when the stored version allows, so any
 * reordering in one method must be mirrored in the other. PlayerLevelState, GameSummary and Mark
 * each write a leading zero byte that their readers read and ignore, while LevelID writes its
 * three indices bare.
 */
#include "core/campaign_player.h"

#include "base/factory.h"
#include "base/io_refs.h"
#include "base/log.h"
#include "logic/game.h"

#include <bit>
#include <random>

namespace ravel::gloam::core {

namespace {

// Ties CampaignPlayer to its type_name in ravel::Factory.
ravel::Factory<CampaignPlayer, 3> campaign_player_factory(CampaignPlayer::type_name);

// '1' sits at index 0 and '0' at index 9, so nibble 0 becomes '1' and nibble 9 becomes '0', while
// nibbles 10 to 15 become 'A' to 'F'; is_valid_id accepts every character this can produce.
constexpr char id_alphabet[] = "1234567890ABCDEF";

// The element count of a list (with the -2 marker), each element at least `min_size` bytes.
std::uint32_t read_list_count(ravel::io::IStream& is, std::size_t min_size)
{
    std::uint32_t n = 0;
    // A failed count read yields 0, so callers loop zero times instead of using a partial value.
    if (!is.read_count(n, min_size))
        return 0;
    return n;
}

// Fills a cleared nest with three levels of counts and leaves, min_leaf being the smallest stored
// size of one leaf. Every loop stops once the stream goes bad, so a truncated stream leaves a
// shorter nest, though the leaf being read when the failure happens is still appended.
template <class T, class ReadOne>
void read_nest(ravel::io::IStream& is, CampaignPlayer::Nest<T>& nest, std::size_t min_leaf, ReadOne read_one)
{
    // Clearing first means load replaces, rather than merges with, progress already in memory.
    nest.clear();
    const std::uint32_t chapters = read_list_count(is, 4);
    for (std::uint32_t c = 0; c < chapters && is.good(); ++c) {
        auto& chapter = nest.emplace_back();
        const std::uint32_t groups = read_list_count(is, 4);
        for (std::uint32_t g = 0; g < groups && is.good(); ++g) {
            auto& group = chapter.emplace_back();
            const std::uint32_t levels = read_list_count(is, min_leaf);
            for (std::uint32_t l = 0; l < levels && is.good(); ++l) {
                T leaf{};
                read_one(leaf);
                group.push_back(std::move(leaf));
            }
        }
    }
}

// Mirrors read_nest, with a count before each chapter list, group list and leaf list, so the two
// must change together.
template <class T, class WriteOne>
void write_nest(ravel::io::OStream& os, const CampaignPlayer::Nest<T>& nest, WriteOne write_one)
{
    os.write_count(nest.size());
    for (const auto& chapter : nest) {
        os.write_count(chapter.size());
        for (const auto& group : chapter) {
            os.write_count(group.size());
            for (const T& leaf : group)
                write_one(leaf);
        }
    }
}

// Resizes each level of the nest just far enough to hold the index and returns that leaf. For id
// 1-0-2 on an empty nest this makes 2 chapters, 1 group in chapter 1 and 3 leaves, and returns the
// third. The reference lasts only until the nest is resized again.
template <class T>
T& grow_to(CampaignPlayer::Nest<T>& nest, const LevelID& id)
{
    const auto c = static_cast<std::size_t>(id.chapter());
    const auto g = static_cast<std::size_t>(id.group());
    const auto l = static_cast<std::size_t>(id.level());
    if (c >= nest.size())
        nest.resize(c + 1);
    auto& chapter = nest[c];
    if (g >= chapter.size())
        chapter.resize(g + 1);
    auto& group = chapter[g];
    if (l >= group.size())
        group.resize(l + 1);
    return group[l];
}

// All three indices must be non-negative; grow_to relies on callers checking this first.
bool valid_indices(const LevelID& id) { return id.chapter() >= 0 && id.group() >= 0 && id.level() >= 0; }

} // namespace

// ---- LevelID -------------------------------------------------------------------

std::string LevelID::to_string() const
{
    // LevelID(0, 2, 5) gives "0-2-5", and a default id gives "-1--1--1".
    return std::to_string(chapter_) + "-" + std::to_string(group_) + "-" + std::to_string(level_);
}

void LevelID::write(ravel::io::OStream& os) const
{
    // Twelve bytes with no version byte, so LevelID's layout cannot change without breaking every
    // stream that embeds it.
    os.write_i32(chapter_);
    os.write_i32(group_);
    os.write_i32(level_);
}

void LevelID::read(ravel::io::IStream& is)
{
    is.read_i32(chapter_);
    is.read_i32(group_);
    is.read_i32(level_);
}

// ---- PlayerLevelState -------------------------------------------------------------

void PlayerLevelState::reset()
{
    changed_ = false;
    for (Entry& e : entries_)
        e = Entry();
    unused_ = 0;
    reference_ = 0;
    light_ = 0.0f;
}

// Entry 11's integer value holds the bit pattern of a float, so it must only be read and written
// through bit_cast.
float PlayerLevelState::light_total() const { return std::bit_cast<float>(entries_[11].value); }

void PlayerLevelState::change_light(float v)
{
    // Adds the difference from the previous light, so the total follows the light. With total 5.0
    // and light 2.0, change_light(3.0) gives total 6.0 and light 3.0. light_ is updated only
    // afterwards because the difference needs the old value.
    entries_[11].value = std::bit_cast<std::int32_t>(light_total() + (v - light_));
    changed_ = true;
    light_ = v;
}

void PlayerLevelState::write(ravel::io::OStream& os) const
{
    os.write_u8(0);
    os.write_bool(changed_);
    // Each entry is a zero byte, its value, vector and text, and read expects exactly entry_count
    // of them.
    for (const Entry& e : entries_) {
        os.write_u8(0);
        os.write_i32(e.value);
        os.write_vec3(e.vector);
        os.write_string(e.text);
    }
    os.write_i32(unused_);
    os.write_i32(reference_);
    os.write_float(light_);
}

void PlayerLevelState::read(ravel::io::IStream& is)
{
    std::uint8_t version = 0;
    is.read_u8(version);
    is.read_bool(changed_);
    for (Entry& e : entries_) {
        std::uint8_t entry_version = 0;
        is.read_u8(entry_version);
        is.read_i32(e.value);
        is.read_vector3(e.vector);
        // A failed text read stops here, leaving the remaining entries, unused_, reference_ and
        // light_ as they were before the call.
        if (!is.read_string(e.text))
            return;
    }
    is.read_i32(unused_);
    is.read_i32(reference_);
    is.read_float(light_);
}

// ---- GameSummary ----------------------------------------------------------------

void GameSummary::write(ravel::io::OStream& os) const
{
    os.write_u8(0);
    os.write_float(play_time);
    os.write_i32(tips);
    os.write_i32(fouls);
    // The carried list's layout is whatever ObjNameList writes, and read uses the matching
    // ObjNameList reader.
    ravel::gloam::logic::ObjNameList::write_entries(os, carried);
    position.write(os);
}

void GameSummary::read(ravel::io::IStream& is)
{
    std::uint8_t version = 0;
    is.read_u8(version);
    is.read_float(play_time);
    is.read_i32(tips);
    is.read_i32(fouls);
    ravel::gloam::logic::ObjNameList::read_entries(is, carried);
    position.read(is);
}

// ---- Mark ---------------------------------------------------------------------------

void CampaignPlayer::Mark::reset()
{
    // Restores a new Mark's state, both flags true and the list empty. clear, by contrast, zeroes
    // the numbers and fourth only and keeps fifth and the list.
    first = second = third = 0;
    fourth = fifth = true;
    list.clear();
}

void CampaignPlayer::Mark::clear()
{
    first = second = third = 0;
    fourth = false;
}

void CampaignPlayer::Mark::write(ravel::io::OStream& os) const
{
    os.write_u8(0);
    // second is written before first, and read uses the same order, so the two methods must change
    // together.
    os.write_i32(second);
    os.write_i32(first);
    os.write_i32(third);
    os.write_bool(fourth);
    os.write_bool(fifth);
    os.write_count(list.size());
    for (std::int32_t v : list)
        os.write_i32(v);
}

void CampaignPlayer::Mark::read(ravel::io::IStream& is)
{
    std::uint8_t version = 0;
    is.read_u8(version);
    is.read_i32(second);
    is.read_i32(first);
    is.read_i32(third);
    is.read_bool(fourth);
    is.read_bool(fifth);
    list.clear();
    // Elements are read until the count runs out or a read fails, and a failure keeps the elements
    // read so far.
    const std::uint32_t n = read_list_count(is, 4);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::int32_t v = 0;
        if (!is.read_i32(v))
            return;
        list.push_back(v);
    }
}

// ---- CampaignPlayer -------------------------------------------------------------------

CampaignPlayer::CampaignPlayer()
{
    // Gives each record its reset state explicitly, the same state reset and clear restore later.
    for (PlayerLevelState& s : mode_states)
        s.reset();
    for (Mark& m : marks)
        m.reset();
    for (GameSummary& s : summaries)
        s.reset();
}

bool CampaignPlayer::is_valid_id(const std::string& id)
{
    // Accepts 32 characters, or 33 ending in 'S'. Only the first 32 are checked against 0-9 and
    // A-F, so "S" is the only allowed suffix.
    if (id.size() != 32 && !(id.size() == 33 && id.back() == 'S'))
        return false;
    for (std::size_t i = 0; i < 32; ++i) {
        const char ch = id[i];
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F')))
            return false;
    }
    return true;
}

std::string CampaignPlayer::id()
{
    // The identifier is made once and kept. load can replace it or clear it back to empty, after
    // which the next call makes a new one.
    if (id_.empty()) {
        // Sixteen random bytes taken as four little-endian words, each written
        // from its lowest four bits upwards.
        std::random_device source;
        for (int w = 0; w < 4; ++w) {
            std::uint32_t word = source();
            for (int d = 0; d < 8; ++d) {
                id_ += id_alphabet[word & 0xF];
                word >>= 4;
            }
        }
    }
    // Only mode 0 returns the plain identifier; any other mode appends "S" to the returned copy
    // without storing it.
    return game_mode != 0 ? id_ + "S" : id_;
}

void CampaignPlayer::set_carry_flag(bool flag)
{
    // Other modes leave the stored flag untouched, and carry_flag() reports false for them anyway.
    if (game_mode == 0)
        carry_flag_ = flag;
}

void CampaignPlayer::set_carry_point(int lives, int reference)
{
    if (game_mode == 0)
        carry_point_ = ravel::math::Point2i{lives, reference};
}

CampaignPlayer::LevelRecord& CampaignPlayer::level_record(const LevelID& id)
{
    // Negative indices throw here instead of reaching grow_to, where they would become huge sizes.
    if (!valid_indices(id))
        ravel::throw_logic_error(
            ravel::ThrowSite{".\\Core\\CampaignPlayer", 0, "ravel::gloam::core::CampaignPlayer::level_record"},
            "Negative level index");
    return grow_to(level_records_, id);
}

// Querying a level grows the record nest as a side effect, so even unseen levels gain default
// records that save will write.
bool CampaignPlayer::is_level_done(const LevelID& id) { return level_record(id).done; }

// The reference stays valid only until a later call grows the record nest.
float& CampaignPlayer::level_time(const LevelID& id) { return level_record(id).play_time; }

void CampaignPlayer::reset_level(const LevelID& id)
{
    level_record(id).done = false;
    // Also zeroes the level's state, which makes that level's group the state group if it was not
    // already.
    set_level_state(id, 0);
}

void CampaignPlayer::set_level_result(const LevelID& id, const boost::shared_ptr<LevelResultI>& result)
{
    // Called first so negative indices throw before results_ is grown.
    LevelRecord& record = level_record(id);
    boost::shared_ptr<LevelResultI>& slot = grow_to(results_, id);
    // An empty slot takes whatever comes, even an empty result. A filled slot is replaced only by
    // a non-empty result that it is worse than, so the better result is kept. The level counts as
    // done either way.
    if (!slot || (result && slot->is_worse_than(*result)))
        slot = result;
    record.done = true;
}

boost::shared_ptr<LevelResultI> CampaignPlayer::level_result(const LevelID& id) const
{
    // Unlike level_record this lookup never grows the nest or throws, so it works on a const
    // player.
    if (!valid_indices(id))
        return {};
    const auto c = static_cast<std::size_t>(id.chapter());
    const auto g = static_cast<std::size_t>(id.group());
    const auto l = static_cast<std::size_t>(id.level());
    if (c >= results_.size() || g >= results_[c].size() || l >= results_[c][g].size())
        return {};
    return results_[c][g][l];
}

int CampaignPlayer::level_state(const LevelID& id) const
{
    // Only levels of the current state group have states. Any other level, or one past the stored
    // list, reads 0.
    if (id.chapter() == state_group_.chapter() && id.group() == state_group_.group() && id.level() >= 0 &&
        static_cast<std::size_t>(id.level()) < level_states_.size())
        return level_states_[static_cast<std::size_t>(id.level())];
    return 0;
}

void CampaignPlayer::set_level_state(const LevelID& id, int value)
{
    if (id.level() < 0)
        return;
    // Moving to another chapter or group discards all states of the previous one. With states
    // stored for 0-1-*, setting 0-2-3 to v leaves [0, 0, 0, v].
    if (id.chapter() != state_group_.chapter() || id.group() != state_group_.group()) {
        state_group_ = id;
        level_states_.clear();
    }
    const auto l = static_cast<std::size_t>(id.level());
    if (l >= level_states_.size())
        level_states_.resize(l + 1, 0);
    level_states_[l] = value;
}

// Flags beyond the stored list read as unset.
bool CampaignPlayer::is_flag_set(unsigned n) const { return n < tutor_flags_.size() && tutor_flags_[n]; }

void CampaignPlayer::set_flag(unsigned n)
{
    // Grows with false, so flags below n that were never set stay unset.
    if (n >= tutor_flags_.size())
        tutor_flags_.resize(static_cast<std::size_t>(n) + 1, false);
    tutor_flags_[n] = true;
}

void CampaignPlayer::store_game_summary(const ravel::gloam::logic::Game& game)
{
    // Only summary 0 is written; summary 1 is left unchanged.
    summaries[0].fouls = game.fouls_left();
    summaries[0].carried = game.carried().entries();
}

void CampaignPlayer::add_torch()
{
    summaries[0].carried.push_back(ravel::gloam::logic::ObjNameList::Entry{"torch", 1});
}

void CampaignPlayer::clear()
{
    // Forgets done flags and play times, both summaries, level states and done marks. results_,
    // tutor flags, mode states and marks stay.
    level_records_.clear();
    for (GameSummary& s : summaries)
        s.reset();
    state_group_ = LevelID(0, 0, 0);
    level_states_.clear();
    done_marks_.clear();
    // The fresh summary 0 starts with one torch.
    add_torch();
}

void CampaignPlayer::save(ravel::io::OStream& os) const
{
    // load gates the fields added at versions 1, 2 and 3 on this number, so a new field needs a
    // higher number here and a matching check there.
    os.write_u8(3);
    // Must stay in step with load's read_nest calls: results first, level records after the fixed
    // arrays.
    write_nest(os, results_, [&os](const boost::shared_ptr<LevelResultI>& r) { ravel::io::write_shared_ptr(os, r); });
    os.write_bool(new_player_flag_);
    os.write_string(id_);
    mode_states[0].write(os);
    mode_states[1].write(os);
    os.write_bool(carry_flag_);
    os.write_u8(0);
    os.write_i32(carry_point_.x);
    os.write_i32(carry_point_.y);
    extra_state_.write(os);
    os.write_count(extra_states_.size());
    for (const auto& [key, state] : extra_states_) {
        os.write_string(key);
        state.write(os);
    }
    os.write_i32(game_mode);
    os.write_bool(single_mode);
    for (std::int32_t v : numbers72_)
        os.write_i32(v);
    marks[0].write(os);
    marks[1].write(os);
    for (std::int32_t v : numbers24_)
        os.write_i32(v);
    os.write_u32(number_u32_);
    for (std::int32_t v : numbers3_)
        os.write_i32(v);
    write_nest(os, level_records_, [&os](const LevelRecord& r) {
        os.write_u8(0);
        os.write_bool(r.done);
        os.write_float(r.play_time);
    });
    summaries[0].write(os);
    summaries[1].write(os);
    state_group_.write(os);
    os.write_count(level_states_.size());
    for (std::int32_t v : level_states_)
        os.write_i32(v);
    os.write_count(tutor_flags_.size());
    for (bool b : tutor_flags_)
        os.write_bool(b);
    os.write_count(done_marks_.size());
    for (const std::string& mark : done_marks_)
        os.write_string(mark);
}

void CampaignPlayer::load(ravel::io::IStream& is)
{
    std::uint8_t version = 0;
    is.read_u8(version);
    // Reads in exactly save's order; each step depends on all earlier ones consuming exactly their
    // bytes.
    read_nest(is, results_, 4, [&is](boost::shared_ptr<LevelResultI>& r) { ravel::io::read_shared_ptr(is, r); });
    is.read_bool(new_player_flag_);
    is.read_string(id_);
    if (!id_.empty() && !is_valid_id(id_)) {
        // The identifier names a folder under the automatic saves: anything but
        // the alphabet (a separator, "..") could reach outside it.
        ravel::log_error.entry() << "Dropped an invalid player identifier\n";
        id_.clear();
    }
    mode_states[0].read(is);
    mode_states[1].read(is);
    is.read_bool(carry_flag_);
    std::uint8_t point_version = 0;
    is.read_u8(point_version);
    is.read_i32(carry_point_.x);
    is.read_i32(carry_point_.y);
    extra_state_.read(is);
    // Previous entries are dropped so the map holds only what the stream contains; a repeated key
    // keeps the last state read.
    extra_states_.clear();
    std::uint32_t n = 0;
    is.read_u32(n);
    for (std::uint32_t i = 0; i < n && is.good(); ++i) {
        std::string key;
        is.read_string(key);
        PlayerLevelState state;
        state.read(is);
        extra_states_[key] = state;
    }
    is.read_i32(game_mode);
    is.read_bool(single_mode);
    for (std::int32_t& v : numbers72_)
        is.read_i32(v);
    marks[0].read(is);
    marks[1].read(is);
    for (std::int32_t& v : numbers24_)
        is.read_i32(v);
    is.read_u32(number_u32_);
    for (std::int32_t& v : numbers3_)
        is.read_i32(v);
    read_nest(is, level_records_, 6, [&is](LevelRecord& r) {
        std::uint8_t record_version = 0;
        is.read_u8(record_version);
        is.read_bool(r.done);
        is.read_float(r.play_time);
    });
    summaries[0].read(is);
    summaries[1].read(is);
    // Reset before the version checks, so a stream older than a field leaves that field empty
    // rather than holding the value from before load.
    state_group_ = LevelID(0, 0, 0);
    level_states_.clear();
    tutor_flags_.clear();
    done_marks_.clear();
    if (version >= 1) {
        state_group_.read(is);
        const std::uint32_t count = read_list_count(is, 4);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::int32_t v = 0;
            if (!is.read_i32(v))
                break;
            level_states_.push_back(v);
        }
    }
    if (version >= 2) {
        const std::uint32_t count = read_list_count(is, 1);
        for (std::uint32_t i = 0; i < count; ++i) {
            bool b = false;
            if (!is.read_bool(b))
                break;
            tutor_flags_.push_back(b);
        }
    }
    // done_marks_ is a set, so repeated marks in the stream collapse into one.
    if (version >= 3) {
        std::uint32_t count = 0;
        is.read_u32(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string mark;
            if (!is.read_string(mark))
                break;
            done_marks_.insert(mark);
        }
    }
}

} // namespace ravel::gloam::core
