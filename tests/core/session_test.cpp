/*
 * Tests SingleSession, built over a temporary data folder with a one-level campaign, and
 * GameActionsDispatcher. The fixture loads Profiles from the folder's store path, and each session
 * in a test shares that one Profiles object. The session tests cover building from campaign.xml,
 * logging in, and autosave paths and deletion per game mode. They also cover best results seeded
 * from skin defaults, and reading statistics from a hand-built stream. The dispatcher tests check
 * listener order by kind, which kinds are rejected, disconnection and the error on an empty
 * listener.
 */
#include "core/session.h"

#include "core/campaign.h"
#include "core/profiles.h"
#include "core/session_env.h"
#include "logic/config.h"
#include "logic/game_action.h"
#include "session_test_support.h"
#include "support/session_folder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <boost/function/function_base.hpp>
#include <boost/make_shared.hpp>

#include <filesystem>
#include <optional>
#include <utility>

using namespace ravel::gloam::core;
using ravel::gloam::logic::GameAction;

namespace {

// A data folder with a one-level campaign, the levels folder configured to it.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { profiles.load(dir.file("saves\\profiles.dat")); }

    testsupport::SessionFolder env;
    // These references bind to members of env, which is declared first and so is built before they
    // are bound.
    testsupport::TempDir& dir = env.dir;
    MemoryUserConfig& config = env.config;
    Profiles profiles;
};

TEST_F(SessionTest, BuildsFromTheCampaignFolderAndNeedsIt)
{
    {
        SingleSession session(profiles);
        EXPECT_FALSE(session.is_logged_in());
        ASSERT_EQ(session.campaign().num_chapters(), 1u);
        EXPECT_EQ(session.campaign().chapter(0).group(0).fouls, 3u);
        EXPECT_EQ(&session.profiles(), &profiles);
    }
    std::filesystem::remove(dir.file("campaign.xml"));
    // Without campaign.xml the constructor throws.
    EXPECT_THROW(SingleSession session(profiles), std::runtime_error);
}

TEST_F(SessionTest, LoginGivesANewPlayerOnceAndSavesTheStore)
{
    SingleSession session(profiles);
    const std::string store_file = dir.file("saves/profiles.dat");

    // Logging in with null changes nothing: no config values are set and no store file is written.
    session.login(nullptr);
    EXPECT_FALSE(session.is_logged_in());
    EXPECT_TRUE(config.values.empty());
    EXPECT_FALSE(std::filesystem::exists(store_file));

    auto anna = boost::make_shared<Profile>("Anna");
    profiles.add(anna);
    // The first login gives the profile a CampaignPlayer that carries the campaign's starting
    // item, and it saves the store.
    session.login(anna);
    EXPECT_TRUE(session.is_logged_in());
    EXPECT_EQ(session.profile(), anna);
    EXPECT_EQ(session.last_logged_profile_name(), "Anna");
    auto player = anna->get_property<CampaignPlayer>();
    ASSERT_TRUE(player);
    ASSERT_EQ(player->summaries[0].carried.size(), 1u);
    EXPECT_EQ(player->summaries[0].carried[0].name, "torch");
    ASSERT_TRUE(std::filesystem::exists(store_file));
    // The id that will name the player's saved games is in the file already: a kill before the
    // next save of the store must not leave them under an id no player has.
    {
        Profiles stored;
        stored.load(store_file);
        ASSERT_EQ(stored.count(), 1u);
        auto kept = stored.at(0)->get_property<CampaignPlayer>();
        ASSERT_TRUE(kept);
        EXPECT_TRUE(CampaignPlayer::is_valid_id(kept->stored_id())) << "\"" << kept->stored_id() << "\"";
        EXPECT_EQ(kept->stored_id(), player->stored_id());
    }

    // With the file gone, a second login that writes nothing leaves it absent, and the same player
    // object is kept.
    std::filesystem::remove(store_file);
    session.logout();
    EXPECT_FALSE(session.is_logged_in());
    session.login(anna); // already has a player: nothing saved
    EXPECT_FALSE(std::filesystem::exists(store_file));
    EXPECT_EQ(anna->get_property<CampaignPlayer>(), player);
}

TEST_F(SessionTest, AutosavePathsFollowTheModeAndStayInTheirFolder)
{
    SingleSession session(profiles);
    auto anna = boost::make_shared<Profile>("Anna");
    profiles.add(anna);
    session.login(anna);
    auto player = anna->get_property<CampaignPlayer>();
    const std::string id = player->id();
    // Paths are built with the mixed separators as they stand. Mode 1 adds "S" to the id folder.
    const std::string base = dir.str() + "/saves\\autosave/";
    EXPECT_EQ(session.autosave_path(2), base + id + "/level2");
    player->game_mode = 1;
    EXPECT_EQ(session.autosave_path(2), base + id + "S/level2");

    // One automatic save in each mode.
    const std::string mode0 = dir.str() + "/saves/autosave/" + id;
    std::filesystem::create_directories(mode0);
    std::filesystem::create_directories(mode0 + "S");
    // The files are written with forward slashes, yet the session's lookups below still find them.
    coretest::write_file(mode0 + "/level2", "0");
    coretest::write_file(mode0 + "S/level2", "1");
    coretest::write_file(mode0 + "S/level3", "1");
    EXPECT_TRUE(session.autosave_exists(2));
    // Game mode is 1, so only the "S" folder's level3 goes.
    session.delete_autosave(3);
    EXPECT_FALSE(session.autosave_exists(3));
    session.delete_autosave(3); // a missing file is no failure
    // Only the current mode's folder is removed; the mode-0 file remains.
    session.delete_profile_autosaves();
    EXPECT_FALSE(std::filesystem::exists(mode0 + "S"));
    player->game_mode = 0;
    EXPECT_TRUE(session.autosave_exists(2));
    EXPECT_TRUE(std::filesystem::exists(mode0 + "/level2"));
}

TEST_F(SessionTest, BestResultsDefaultsAndClear)
{
    coretest::FakeSkin skin;
    coretest::SkinScope scope(&skin);
    // Defaults for player1, player2 and player4, with no player3. Only two entries load, so
    // player4 is not read.
    skin.attributes["menu/best-results/default/player1/@time"] = "300";
    skin.attributes["menu/best-results/default/player2/@time"] = "200";
    skin.attributes["menu/best-results/default/player4/@time"] = "100";
    skin.texts["menu/best-results/default/player1"] = L"Ирина";
    SingleSession session(profiles);
    EXPECT_TRUE(session.best_results(10).empty());
    session.fill_default_best_results();
    auto best = session.best_results(10);
    ASSERT_EQ(best.size(), 2u);
    // Entries rank by time, 200 before 300. An entry without a skin text takes its path as its
    // name.
    EXPECT_EQ(best.front().name, "menu/best-results/default/player2");
    EXPECT_EQ(best.back().name, "Ирина");
    // A time of 50 beats both defaults, so it ranks 1.
    EXPECT_EQ(session.add_best_result(ResultEntry("me", boost::make_shared<PlayResult>(50))), 1);
    EXPECT_TRUE(session.results_saved());

    {
        // A new session reads the written file: two defaults plus "me".
        SingleSession second(profiles); // the results file was written
        EXPECT_EQ(second.best_results(10).size(), 3u);
    }
    EXPECT_TRUE(session.clear_results());
    EXPECT_TRUE(session.best_results(10).empty());
}

TEST_F(SessionTest, StatisticsRoundTripAndLaterDuplicateKeysWin)
{
    SingleSession session(profiles);
    coretest::MemOut out;
    PlayerLevelState a, b;
    a.set_reference(1);
    b.set_reference(2);
    // Builds by hand a u8 0, the totals, then a count of 2 with both entries under "k".
    out.os.write_u8(0);
    PlayerLevelState totals;
    totals.set_reference(9);
    totals.write(out.os);
    out.os.write_u32(2);
    out.os.write_string("k");
    a.write(out.os);
    out.os.write_string("k");
    b.write(out.os);
    {
        coretest::MemIn in(out.bytes());
        session.read_stats(in.is);
    }
    ASSERT_EQ(session.stats().size(), 1u);
    // The later duplicate overwrites the earlier one.
    EXPECT_EQ(session.stats().at("k").reference(), 2);
    EXPECT_EQ(session.stats_totals().reference(), 9);

    coretest::MemOut again;
    session.write_stats(again.os);
    SingleSession other(profiles);
    {
        coretest::MemIn in(again.bytes());
        other.read_stats(in.is);
    }
    EXPECT_EQ(other.stats().at("k").reference(), 2);

    // A stream cut short keeps what was read.
    const std::string cut = out.bytes().substr(0, out.bytes().size() - 10);
    coretest::MemIn in(cut);
    SingleSession third(profiles);
    third.read_stats(in.is);
    EXPECT_EQ(third.stats().at("k").reference(), 1);
}

TEST(GameActionsDispatcherTest, ListenersRunInOrderOfTheirKind)
{
    GameActionsDispatcher d;
    std::vector<std::string> calls;
    bool connected_late = false;
    auto a = d.connect(5, [&](const GameAction&) { calls.push_back("A"); });
    // This listener connects another one under kind 5 during its first dispatch only. The new
    // listener runs in that same dispatch.
    d.connect(5, [&](const GameAction&) {
        calls.push_back("B");
        if (!std::exchange(connected_late, true))
            d.connect(5, [&](const GameAction&) { calls.push_back("late"); });
    });
    d.connect(6, [&](const GameAction&) { calls.push_back("six"); });
    // Kinds 23 and -1 are out of range, so connect returns null and stores nothing.
    EXPECT_EQ(d.connect(23, [&](const GameAction&) { calls.push_back("bad"); }), nullptr);
    EXPECT_EQ(d.connect(-1, [&](const GameAction&) { calls.push_back("bad"); }), nullptr);

    d.dispatch(GameAction(5, nullptr));
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "late"}));

    calls.clear();
    // Disconnecting twice, or disconnecting null, is allowed.
    d.disconnect(a);
    d.disconnect(a); // harmless
    d.disconnect(nullptr);
    d.dispatch(GameAction(5, nullptr));
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "late"}));

    calls.clear();
    // Kind 7 has no listeners, so its dispatch calls nothing.
    d.dispatch(GameAction(7, nullptr));
    d.dispatch(GameAction(6, nullptr));
    EXPECT_EQ(calls, std::vector<std::string>{"six"});

    // An empty listener is accepted at connect and throws only when dispatched.
    d.connect(8, GameActionsDispatcher::Listener());
    EXPECT_THROW(d.dispatch(GameAction(8, nullptr)), boost::bad_function_call);
}

TEST(GameActionsDispatcherTest, ProceedFlagReachesTheCaller)
{
    GameActionsDispatcher d;
    d.connect(21,
              [](const GameAction& a) { a.data_as<ravel::gloam::logic::GameActionData_OnClick>()->proceed = false; });
    auto data = boost::make_shared<ravel::gloam::logic::GameActionData_OnClick>();
    // The action carries the shared data, so the listener's change reaches the caller.
    d.dispatch(GameAction(21, data));
    EXPECT_FALSE(data->proceed);
}

} // namespace
