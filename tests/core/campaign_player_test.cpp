/*
 * Tests CampaignPlayer, the per-player campaign record. It covers level states tied to a single
 * state group, per-level times and best results, lesson flags, and the carry flag and point that
 * count only in campaign mode. It also covers the identifier and its accepted forms, and the byte
 * stream written by save and read by load. Records are round-tripped through in-memory streams,
 * and a resave is compared byte for byte with the first save to show every field came back. Two
 * tests edit the saved bytes by hand.
 */
#include "core/campaign_player.h"

#include "base/io_refs.h"
#include "logic/game.h"
#include "session_test_support.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

using namespace ravel::gloam::core;

namespace {

// Serialises the player into a string through an in-memory stream. It is used with load_player for
// round trips and for byte edits.
std::string save_player(const CampaignPlayer& player)
{
    coretest::MemOut out;
    player.save(out.os);
    return out.bytes();
}

void load_player(CampaignPlayer& player, const std::string& bytes)
{
    // Reads into an existing player, so fields set before the load show whether the load
    // overwrites them.
    coretest::MemIn in(bytes);
    player.load(in.is);
}

TEST(CampaignPlayerTest, LevelStatesBelongToTheStateGroupOnly)
{
    CampaignPlayer p;
    // Setting a state for level 4 sizes the state list to five entries, indices 0 to 4, and makes
    // that level's id the state group.
    p.set_level_state(LevelID(0, 1, 4), 2);
    EXPECT_EQ(p.level_states(), (std::vector<std::int32_t>{0, 0, 0, 0, 2}));
    EXPECT_EQ(p.state_group(), LevelID(0, 1, 4));
    EXPECT_EQ(p.level_state(LevelID(0, 1, 4)), 2);
    // A level of the same group with no state set reads 0.
    EXPECT_EQ(p.level_state(LevelID(0, 1, 9)), 0);

    p.set_level_state(LevelID(0, 2, 0), 1); // another group forgets the first
    EXPECT_EQ(p.level_state(LevelID(0, 1, 4)), 0);
    EXPECT_EQ(p.level_state(LevelID(0, 2, 0)), 1);

    // reset_level puts the state back to 0.
    p.reset_level(LevelID(0, 2, 0));
    EXPECT_EQ(p.level_state(LevelID(0, 2, 0)), 0);
}

TEST(CampaignPlayerTest, LevelRecordsAndResults)
{
    CampaignPlayer p;
    EXPECT_FALSE(p.is_level_done(LevelID(3, 0, 0)));
    // A fresh player already holds four level records, even though no level is done.
    EXPECT_EQ(p.level_records().size(), 4u);

    const LevelID id(0, 0, 1);
    // level_time returns a reference, so += adds to the stored time.
    p.level_time(id) += 2.5f;
    EXPECT_FLOAT_EQ(p.level_time(id), 2.5f);

    auto best = boost::make_shared<PlayResult>(30);
    p.set_level_result(id, best);
    // reset_level clears the done mark but keeps the stored result. A worse result of 50 then
    // leaves the best of 30 in place while still marking the level done, and a result of 10
    // replaces it.
    p.reset_level(id);
    EXPECT_FALSE(p.is_level_done(id));
    p.set_level_result(id, boost::make_shared<PlayResult>(50)); // worse: kept out, still done
    EXPECT_EQ(p.level_result(id), best);
    EXPECT_TRUE(p.is_level_done(id));
    auto better = boost::make_shared<PlayResult>(10);
    p.set_level_result(id, better);
    EXPECT_EQ(p.level_result(id), better);
}

TEST(CampaignPlayerTest, CarryFlagAndPointOnlyInCampaignMode)
{
    CampaignPlayer p;
    p.set_carry_flag(true);
    p.set_carry_point(3, 4);
    EXPECT_TRUE(p.carry_flag());
    // In mode 1 the carry flag reads false and both setters are ignored. Returning to mode 0
    // therefore shows the values set before: true and (3, 4).
    p.game_mode = 1;
    EXPECT_FALSE(p.carry_flag());
    p.set_carry_flag(false);
    p.set_carry_point(9, 9);
    p.game_mode = 0;
    EXPECT_TRUE(p.carry_flag());
    EXPECT_EQ(p.carry_point().x, 3);
    EXPECT_EQ(p.carry_point().y, 4);
}

TEST(CampaignPlayerTest, IdentifierFormModeSuffixAndRoundTrip)
{
    CampaignPlayer p;
    const std::string id = p.id();
    // The identifier is 32 upper-case hexadecimal digits. It is generated once and then kept, mode
    // 1 adds an S suffix, and another player gets a different identifier.
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("1234567890ABCDEF"), std::string::npos);
    EXPECT_EQ(p.id(), id);
    p.game_mode = 1;
    EXPECT_EQ(p.id(), id + "S");
    EXPECT_NE(CampaignPlayer().id(), id);

    CampaignPlayer q;
    load_player(q, save_player(p));
    EXPECT_EQ(q.id(), id + "S");
    // stored_id holds the identifier without the mode suffix.
    EXPECT_EQ(q.stored_id(), id);
}

TEST(CampaignPlayerTest, StoredIdentifierIsAcceptedOnlyInItsOwnForm)
{
    const std::string good(32, 'A');
    struct Case {
        std::string id;
        bool valid;
    } cases[] = {
        {good, true},
        {"1234567890ABCDEF1234567890ABCDEF", true},
        {good + "S", true},
        {good + "X", false},
        {good.substr(1), false},
        {"", false},
        {"../../../../../../home/user/xxxx", false},
        {std::string(32, 'a'), false},
        {good.substr(0, 31) + "/", false},
        {good + "SS", false},
    };
    // Only 32 characters from 0-9 and A-F are accepted, with at most one trailing S. Lower case, a
    // slash, other lengths, another suffix and a doubled S are all refused.
    for (const Case& c : cases)
        EXPECT_EQ(CampaignPlayer::is_valid_id(c.id), c.valid) << c.id;

    // A player read with a foreign identifier gets a new one of its own.
    CampaignPlayer p;
    // Calling id() generates the identifier, so the saved bytes contain it.
    p.id();
    std::string bytes = save_player(p);
    const std::string stored = p.stored_id();
    const auto at = bytes.find(stored);
    ASSERT_NE(at, std::string::npos);
    // The replacement is also 32 characters long, so the rest of the stream still lines up.
    bytes.replace(at, 32, "../../../../../../../../../tmp/x");
    CampaignPlayer q;
    load_player(q, bytes);
    // The refused identifier is not kept, and id() then generates a valid one.
    EXPECT_TRUE(q.stored_id().empty());
    EXPECT_TRUE(CampaignPlayer::is_valid_id(q.id()));
}

TEST(CampaignPlayerTest, FullRecordRoundTrip)
{
    // One value is set in every kind of field, so a byte-for-byte match of the two saves shows the
    // load read each field back.
    CampaignPlayer p;
    p.set_level_result(LevelID(1, 0, 2), boost::make_shared<ScoreLevelResult>(77));
    p.level_time(LevelID(0, 0, 0)) = 12.5f;
    p.set_level_state(LevelID(2, 1, 1), 3);
    p.set_flag(9);
    p.add_done_mark("b");
    p.add_done_mark("a");
    p.mode_states[1].set_reference(5);
    p.mode_states[1].change_light(0.75f);
    p.marks[0].first = 1;
    p.marks[0].second = 2;
    p.marks[0].list = {4, 5};
    p.summaries[0].play_time = 99.5f;
    p.summaries[0].tips = 3;
    p.summaries[0].fouls = 2;
    p.summaries[0].position = LevelID(1, 1, -1);
    p.add_torch();
    p.single_mode = true;
    p.set_carry_point(2, 8);

    CampaignPlayer q;
    load_player(q, save_player(p));
    EXPECT_EQ(save_player(q), save_player(p)); // every field came back
    // The result comes back as its derived type ScoreLevelResult, not as the base PlayResult.
    auto score = boost::dynamic_pointer_cast<ScoreLevelResult>(q.level_result(LevelID(1, 0, 2)));
    ASSERT_TRUE(score);
    EXPECT_EQ(score->score(), 77);
    EXPECT_FLOAT_EQ(q.mode_states[1].light_total(), 0.75f);
    EXPECT_EQ(q.marks[0].first, 1);
    EXPECT_EQ(q.marks[0].second, 2);
    EXPECT_EQ(q.summaries[0].position, LevelID(1, 1, -1));
}

// A version-0 record has no level states, lesson bits or done marks: they read back empty.
TEST(CampaignPlayerTest, VersionZeroRecordHasNoStatesLessonsOrMarks)
{
    CampaignPlayer blank;
    std::string bytes = save_player(blank);
    // The four tail items of an empty player: state group (12), three empty counts (12).
    bytes.resize(bytes.size() - 24);
    // The version byte sits after the stream's type name (17 characters) and a 4-byte field. It
    // must read 3 before it is set to 0.
    const std::size_t body = bytes.find("ravel::io::Stream") + 17 + 4;
    ASSERT_EQ(static_cast<unsigned char>(bytes[body]), 3u);
    bytes[body] = 0;

    CampaignPlayer q;
    // The player is filled in first, so the test shows that the load empties these fields rather
    // than leaving them.
    q.set_level_state(LevelID(0, 1, 2), 5);
    q.set_flag(3);
    q.add_done_mark("x");
    load_player(q, bytes);
    EXPECT_TRUE(q.level_states().empty());
    EXPECT_EQ(q.state_group(), LevelID(0, 0, 0));
    EXPECT_EQ(q.flag_count(), 0u);
    EXPECT_FALSE(q.has_done_mark("x"));
}

TEST(CampaignPlayerTest, LessonFlagsAndClear)
{
    CampaignPlayer p;
    p.set_flag(7);
    EXPECT_FALSE(p.is_flag_set(40));
    p.set_flag(40);
    // Setting flag 40 grows the flags to 41, numbers 0 to 40. Flag 39 inside that range stays
    // clear.
    EXPECT_EQ(p.flag_count(), 41u);
    EXPECT_TRUE(p.is_flag_set(40));
    EXPECT_FALSE(p.is_flag_set(39));

    auto result = boost::make_shared<PlayResult>(5);
    p.set_level_result(LevelID(0, 0, 0), result);
    p.set_level_state(LevelID(0, 0, 0), 2);
    p.add_done_mark("m");
    p.add_torch();
    p.add_torch();
    p.summaries[1].tips = 4;
    // clear keeps the best results and lesson flags but empties the level records, states, done
    // marks and summaries. The two torches end up as one carried torch in the first summary.
    p.clear();
    EXPECT_EQ(p.level_result(LevelID(0, 0, 0)), result);
    EXPECT_TRUE(p.is_flag_set(7));
    EXPECT_TRUE(p.level_records().empty());
    EXPECT_TRUE(p.level_states().empty());
    EXPECT_FALSE(p.has_done_mark("m"));
    EXPECT_EQ(p.summaries[1].tips, 0);
    ASSERT_EQ(p.summaries[0].carried.size(), 1u);
    EXPECT_EQ(p.summaries[0].carried[0].name, "torch");
    EXPECT_EQ(p.summaries[0].carried[0].count, 1);
}

TEST(CampaignPlayerTest, StoreGameSummaryTakesFoulsAndCarriedObjects)
{
    CampaignPlayer p;
    p.add_torch();
    ravel::gloam::logic::Game game;
    game.set_fouls_left(2);
    game.carried().add("key");
    game.carried().add("key");
    // The summary takes the game's fouls left and its carried objects. The two keys become one
    // entry with a count of 2, in place of the torch added before.
    p.store_game_summary(game);
    EXPECT_EQ(p.summaries[0].fouls, 2);
    ASSERT_EQ(p.summaries[0].carried.size(), 1u);
    EXPECT_EQ(p.summaries[0].carried[0].name, "key");
    EXPECT_EQ(p.summaries[0].carried[0].count, 2);
}

TEST(CampaignPlayerTest, LevelStateRecordStreamAndLight)
{
    // light_total accumulates the difference between each new light and the one before it.
    PlayerLevelState s;
    s.set_light(1.0f);
    s.change_light(3.0f); // total += 2
    s.change_light(2.5f); // total -= 0.5
    EXPECT_FLOAT_EQ(s.light_total(), 1.5f);
    EXPECT_TRUE(s.changed());
    // reset zeroes the total and clears the changed mark.
    s.reset();
    EXPECT_FLOAT_EQ(s.light_total(), 0.0f);
    EXPECT_FALSE(s.changed());
}

} // namespace
