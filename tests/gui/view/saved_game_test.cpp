// The saved game in progress and the level loading screen: the bytes of the save, its replacement,
// a damaged save and a save naming another level, and the loading bar and its worker.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/file_checksum.h"
#include "base/io_file_stream.h"
#include "gui/app/save_failure_notice.h"
#include "gui/support/desktop_fixture.h"
#include "framework/app/loop_clock.h"
#include "framework/graphics/memory_image.h"
#include "gui/view/level_info.h"
#include "gui/screens/level_loading_screen.h"
#include "logic/mission.h"
#include "logic/objs.h"
#include "logic/tasks_list.h"
#include "platform/durable_write.h"
#include "support/box_recorder.h"
#include "support/checksum_states.h"
#include "support/files.h"
#include "support/read_only_folder.h"
#include "support/fuzz_seeds.h"
#include "wren/events.h"
#include "wren/static_controls.h"

namespace {

using namespace desktop_test;
using ravel::gloam::core::LevelID;

class SavedGameTest : public ::testing::Test, public DesktopFixture {
protected:
    gui::LevelInfo campaign_level() const { return gui::LevelInfo(LevelID(0, 0, 4), level_path("by_title")); }

    // Prepares a campaign level and runs frames until its loading screen has closed.
    gui::GameDesktop& start(const gui::LevelInfo& info)
    {
        gui::GameDesktop& d = start_desktop(info);
        EXPECT_TRUE(d.is_enabled());
        return d;
    }
    // The paths with "/" only, as the host's file system spells them.
    static std::string host(std::string path)
    {
        for (char& c : path)
            if (c == '\\')
                c = '/';
        return path;
    }
    std::string save_path() { return host(session().autosave_path(4)); }
    // What a save leaves in the folder of the level's saved games beyond its file and the file's own
    // companions (names that begin with the file's): the durable write's temporaries
    // ("<file>.tmp-<pid>-<n>") and anything else must all be gone.
    std::vector<std::string> save_leftovers()
    {
        std::vector<std::string> left;
        const std::string save = std::filesystem::path(save_path()).filename().string();
        for (const auto& entry : std::filesystem::directory_iterator(autosave_folder())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(save, 0) != 0 || name.find(".tmp") != std::string::npos)
                left.push_back(name);
        }
        return left;
    }
    std::string autosave_folder() { return host(session().autosave_folder()); }

    // Clicks a task object still to find, as a player does; the tasks left afterwards.
    int find_one(gui::GameDesktop& d)
    {
        logic::Game& game = d.game();
        for (const auto& obj : game.objects()) {
            auto* m = dynamic_cast<logic::MaterialObj*>(obj.get());
            if (!m || !m->params.visible || !m->shape || game.taken().count(m) || !game.tasks_list()->is_task_object(m))
                continue;
            const logic::RectF r = m->shape->rect();
            mouse_at(static_cast<int>((r.left + r.right) / 2), static_cast<int>((r.top + r.bottom) / 2));
            ravel::wren::Input input;
            ravel::wren::SelectPressEvent press(&input);
            d.process_event(press);
            break;
        }
        return game.tasks_list()->remaining_count();
    }
    // Frames of 10 ms that make `seconds`.
    static int frames_for(float seconds) { return static_cast<int>(seconds * 100.0f + 0.5f); }
    // A frame 10 ms of the loop's clock after the last, its save after a find written when it made one.
    void frame(gui::GameDesktop& d)
    {
        loop_ms += 10;
        d.calculate();
        d.impl().background_saves.finish();
    }
    std::uint32_t loop_ms = 1000;

    // The save's version byte and level record, read back.
    gui::LevelInfo recorded_level(const std::string& path)
    {
        ravel::io::IFStream in(path);
        std::uint8_t version = 9;
        in.read_u8(version);
        EXPECT_EQ(version, 0);
        gui::LevelInfo info;
        gui::read_level_info(in, info);
        return info;
    }
};

TEST_F(SavedGameTest, ASaveHoldsTheLevelRecordAndASecondSaveReplacesTheFirst)
{
    gui::GameDesktop& d = start(campaign_level());
    d.save_game();
    ASSERT_TRUE(std::filesystem::exists(save_path()));
    EXPECT_TRUE(save_leftovers().empty()) << ::testing::PrintToString(save_leftovers());
    const gui::LevelInfo recorded = recorded_level(save_path());
    ASSERT_TRUE(recorded.has_level());
    EXPECT_EQ(recorded.level_id()->level(), 4);
    EXPECT_EQ(recorded.file(), level_path("by_title"));
    const std::string first = testsupport::read_file(save_path());
    testsupport::keep_fuzz_seed("saved_game", "autosave_fresh.sav", first);

    for (int i = 0; i < 10; ++i)
        d.calculate(); // the clock moves on
    d.save_game();
    const std::string second = testsupport::read_file(save_path());
    testsupport::keep_fuzz_seed("saved_game", "autosave_played.sav", second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(save_leftovers().empty()) << ::testing::PrintToString(save_leftovers());
    // The player's summary took the game's fouls and carried objects.
    EXPECT_EQ(player().summaries[0].fouls, d.game().fouls_left());
}

// A kill in a level loses at most the last few seconds: a find reaches the level's saved game
// without the level being left, at once when the last save is 3 s old, else as soon as it is; finds
// in between share that save, and play without finds saves nothing. On the loop's clock of the test.
TEST_F(SavedGameTest, AFindReachesTheSavedGameWithinAFewSecondsAndFindsSaveAtMostOncePer3s)
{
    Wren::SetLoopClock({[this] { return loop_ms; }, [](std::uint32_t) {}});
    struct RealClockAtExit {
        ~RealClockAtExit() { Wren::SetLoopClock({}); }
    } real_clock_at_exit;
    gui::GameDesktop& d = start(campaign_level());
    const int tasks = d.game().tasks_list()->remaining_count();
    ASSERT_GE(tasks, 3);
    for (int i = 0; i < frames_for(5.0f); ++i)
        frame(d);
    EXPECT_FALSE(std::filesystem::exists(save_path())) << "saved without a find";

    const int after_first = find_one(d);
    ASSERT_EQ(after_first, tasks - 1);
    frame(d);
    ASSERT_TRUE(std::filesystem::exists(save_path())) << "the first find was not saved";
    const std::string first = testsupport::read_file(save_path());

    for (int i = 0; i < frames_for(0.5f); ++i)
        frame(d);
    const int after_second = find_one(d);
    ASSERT_EQ(after_second, tasks - 2);
    // 3 s after the first save, not before.
    int frames = frames_for(0.5f) + 1;
    for (; testsupport::read_file(save_path()) == first && frames < frames_for(10.0f); ++frames)
        frame(d);
    EXPECT_EQ(frames, frames_for(3.0f) + 1) << "frames from the first save to the second";
    const std::string second = testsupport::read_file(save_path());

    // No find, no save.
    for (int i = 0; i < frames_for(5.0f); ++i)
        frame(d);
    EXPECT_EQ(testsupport::read_file(save_path()), second);

    // The saves hold the finds: each one restored gives the tasks left when it was made.
    for (const auto& [bytes, left] : {std::pair{first, after_first}, std::pair{second, after_second}}) {
        desktop.reset(); // leaving saves the level: the save under test is put back after, as the game writes it
        ASSERT_TRUE(ravel::save_checked_file(save_path(), bytes));
        gui::GameDesktop& restored = make_desktop(campaign_level());
        restored.prepare_game();
        ASSERT_TRUE(restored.game().tasks_list());
        EXPECT_EQ(restored.game().tasks_list()->remaining_count(), left);
    }
}

// The level's saved game is found again by the player's id and its level entered again from the
// player's place in the campaign, both read from the players' file: they are in it before the
// level's first save, by a find or by leaving. The players' file is read as a kill right after the
// save leaves it.
TEST_F(SavedGameTest, TheLevelsFirstSaveFollowsThePlayersFileHoldingThePlayersPlace)
{
    Wren::SetLoopClock({[this] { return loop_ms; }, [](std::uint32_t) {}});
    struct RealClockAtExit {
        ~RealClockAtExit() { Wren::SetLoopClock({}); }
    } real_clock_at_exit;
    const std::string players_file = env.dir.file("profiles.dat");
    for (const bool by_find : {true, false}) {
        SCOPED_TRACE(by_find ? "by a find" : "by leaving");
        desktop.reset();
        player().summaries[0].position = LevelID(-1, -1, -1);
        player().summaries[0].play_time = 0.0f;
        profiles.save(); // the players' file of a player on the map
        session().delete_profile_autosaves();
        // The campaign puts the player in the level as it starts it, in memory.
        player().summaries[0].position = LevelID(0, 0, 4);
        gui::GameDesktop& d = start(campaign_level());
        for (int i = 0; i < frames_for(5.0f); ++i)
            frame(d);
        if (by_find) {
            find_one(d);
            frame(d);
        } else {
            d.save_game();
        }
        ASSERT_TRUE(std::filesystem::exists(save_path()));

        ravel::gloam::core::Profiles kept;
        kept.load(players_file);
        ASSERT_EQ(kept.count(), 1u);
        auto stored = kept.at(0)->get_property<ravel::gloam::core::CampaignPlayer>();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->stored_id(), player().stored_id());
        EXPECT_EQ(stored->summaries[0].position, LevelID(0, 0, 4));
        EXPECT_GT(stored->summaries[0].play_time, 0.0f) << "the next start would not offer the saved game";
    }
}

// A level won while the card waits (the last find's take effect flies, then the player pauses)
// is in the players' file at once, and its saved game is gone: a kill before the card loses
// neither the win nor brings the level back to play again.
TEST_F(SavedGameTest, AWonLevelIsInThePlayersFileBeforeItsCardEvenWhenPausedFirst)
{
    player().game_mode = 0;
    player().set_carry_flag(false);
    profiles.save();
    gui::GameDesktop& d = start(campaign_level());
    d.save_game();
    ASSERT_TRUE(session().autosave_exists(4));
    int won = 0;
    d.set_on_level_won([&] { ++won; });
    d.hold_level_complete();
    d.game().mission()->set_complete();
    d.pause();
    for (int i = 0; i < 5; ++i)
        frame(d);
    ravel::gloam::core::Profiles kept;
    kept.load(env.dir.file("profiles.dat"));
    ASSERT_EQ(kept.count(), 1u);
    auto stored = kept.at(0)->get_property<ravel::gloam::core::CampaignPlayer>();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->carry_flag()) << "the win is not in the players' file";
    EXPECT_FALSE(session().autosave_exists(4));
    EXPECT_EQ(won, 1);

    // Once the game goes on and the take effect lands, the card comes; the win is not kept twice.
    d.resume();
    d.release_level_complete();
    try {
        frame(d); // the card, which here (no skin) may raise
    } catch (const std::exception&) {
    }
    EXPECT_EQ(won, 1);
}

TEST_F(SavedGameTest, NothingIsSavedForALevelThatEndedOrHasNoId)
{
    gui::GameDesktop& d = start(campaign_level());
    d.game().mission()->set_complete();
    d.save_game();
    EXPECT_FALSE(std::filesystem::exists(save_path()));

    gui::GameDesktop& free = make_desktop(gui::LevelInfo(level_path("by_title")));
    free.prepare_game();
    free.save_game();
    // F2 asks for an unconditional save: still nothing without id.
    ravel::wren::Input input;
    ravel::wren::KeyPressEvent f2(&input, 113, 0);
    free.process_event(f2);
    EXPECT_TRUE(!std::filesystem::exists(autosave_folder()) || std::filesystem::is_empty(autosave_folder()));
}

// The save stays until a newer one replaces it (a kill or a full disc before the next save still
// finds it) and goes when the level ends.
TEST_F(SavedGameTest, ARestoredLevelStartsOnTheBreakScreenAndKeepsItsSaveUntilTheLevelEnds)
{
    {
        gui::GameDesktop& d = start(campaign_level());
        for (int i = 0; i < 30; ++i)
            d.calculate();
        d.save_game();
    }
    desktop.reset();
    ASSERT_TRUE(session().autosave_exists(4));
    const std::string saved = testsupport::read_file(save_path());
    gui::GameDesktop& d = make_desktop(campaign_level());
    int breaks = 0;
    d.set_on_break([&] { ++breaks; });
    d.prepare_game();
    EXPECT_EQ(breaks, 1);
    EXPECT_TRUE(session().autosave_exists(4));
    EXPECT_EQ(testsupport::read_file(save_path()), saved);
    EXPECT_NEAR(d.clock(), 0.3f, 1e-3f);
    EXPECT_TRUE(d.game().is_running());
    EXPECT_FALSE(d.renderers().empty());

    // Lost (or won), the level is over and so is its save.
    for (int i = 0; i < 50 && !d.is_enabled(); ++i)
        screens->update();
    d.game().mission()->set_failed();
    for (int i = 0; i < 5; ++i)
        d.calculate();
    EXPECT_FALSE(session().autosave_exists(4));
}

// A level that ends while the players' file cannot be written (a full disc) keeps its saved game,
// then all that holds the level's progress, and the player hears it once; the saved game goes with
// the next end that reaches the players' file. (A won level takes the same way the moment it is won.)
TEST_F(SavedGameTest, ALevelEndingOnAFullDiscKeepsItsSaveUntilTheEndIsInThePlayersFile)
{
    gui::reset_save_notices();
    testsupport::BoxRecorder boxes;
    auto end_level = [&](gui::GameDesktop& d) {
        for (int i = 0; i < 50 && !d.is_enabled(); ++i)
            screens->update();
        d.game().mission()->set_failed();
        for (int i = 0; i < 5; ++i)
            d.calculate();
    };
    {
        gui::GameDesktop& d = start(campaign_level());
        for (int i = 0; i < 30; ++i)
            d.calculate();
        d.save_game();
        ASSERT_TRUE(session().autosave_exists(4));
        const std::string players_before = testsupport::read_file(env.dir.file("profiles.dat"));
        struct FullDisc {
            FullDisc() { platform::fs::faults::arm({.write_budget = 0, .open_files_full = true}); }
            ~FullDisc() { platform::fs::faults::disarm(); }
        } full;
        end_level(d);
        EXPECT_EQ(testsupport::read_file(env.dir.file("profiles.dat")), players_before);
    }
    EXPECT_TRUE(session().autosave_exists(4)) << "the level's progress was lost with its saved game";
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("players' progress could not be saved"), std::string::npos) << boxes.texts[0];

    desktop.reset();
    gui::GameDesktop& again = make_desktop(campaign_level());
    again.prepare_game();
    end_level(again);
    EXPECT_FALSE(session().autosave_exists(4));
    EXPECT_EQ(boxes.texts.size(), 1u);
}

// The player hears once that the game cannot save, not at every try, and again after a save
// that worked; the old save stays.
TEST_F(SavedGameTest, ASaveThatCannotBeWrittenIsToldOnceAndKeepsTheOldSave)
{
    testsupport::BoxRecorder boxes;
    gui::GameDesktop& d = start(campaign_level());
    d.save_game();
    const std::string old = testsupport::read_file(save_path());
    {
        testsupport::ReadOnlyFolder locked(autosave_folder());
        if (!locked.holds())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        for (int i = 0; i < 3; ++i) {
            d.calculate();
            d.save_game();
        }
    }
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("could not be saved"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(testsupport::read_file(save_path()), old);
    d.save_game();
    EXPECT_NE(testsupport::read_file(save_path()), old);
    EXPECT_EQ(boxes.texts.size(), 1u);
}

// A save that cannot be written after a find (on the worker) is told once; a later save after a find
// that works makes the next failure worth telling again. (A folder in the save's place refuses the
// save on every thread, also to a process that may write anywhere.)
TEST_F(SavedGameTest, ABackgroundSaveThatWorksReArmsTheNoticeOfAFailedSave)
{
    gui::reset_save_notices();
    Wren::SetLoopClock({[this] { return loop_ms; }, [](std::uint32_t) {}});
    struct RealClockAtExit {
        ~RealClockAtExit() { Wren::SetLoopClock({}); }
    } real_clock_at_exit;
    testsupport::BoxRecorder boxes;
    gui::GameDesktop& d = start(campaign_level());
    ASSERT_GE(d.game().tasks_list()->remaining_count(), 3);
    for (int i = 0; i < frames_for(5.0f); ++i)
        frame(d);
    auto save_place_blocked = [&](bool blocked) {
        std::filesystem::remove_all(save_path());
        if (blocked)
            std::filesystem::create_directories(save_path());
    };
    // A find, then the frames of its save and of the next one after a failure.
    auto find_and_play = [&] {
        const int left = d.game().tasks_list()->remaining_count();
        ASSERT_EQ(find_one(d), left - 1);
        for (int i = 0; i < frames_for(4.0f); ++i)
            frame(d);
    };
    save_place_blocked(true);
    find_and_play();
    ASSERT_EQ(boxes.texts.size(), 1u);
    save_place_blocked(false);
    find_and_play();
    ASSERT_TRUE(std::filesystem::is_regular_file(save_path())) << "saved on the worker";
    EXPECT_EQ(boxes.texts.size(), 1u);
    save_place_blocked(true);
    d.save_game();
    ASSERT_EQ(boxes.texts.size(), 2u) << "the failure after a save that worked was not told";
    EXPECT_NE(boxes.texts[1].find("could not be saved"), std::string::npos) << boxes.texts[1];
    save_place_blocked(false);
}

// Bytes changed on the disc that still read as a game (a letter of the level file's name in the
// save's record, which the restore passes over): the checksum kept beside the save tells them, and
// the save is set aside and told as a damaged one, also with a blank or junk line after the
// checksum's lines. Where the checksum's lines are not known to be all those the save wrote (one
// lost, or one that may be damaged), they say nothing against the save, which is resumed.
TEST_F(SavedGameTest, ASaveWhoseBytesChangedButStillReadIsSetAsideAndTold)
{
    testsupport::BoxRecorder boxes;
    for (const testsupport::ChecksumStateCase& state : testsupport::checksum_states) {
        SCOPED_TRACE(state.name);
        boxes.texts.clear();
        {
            gui::GameDesktop& d = start(campaign_level());
            for (int i = 0; i < 30; ++i)
                d.calculate();
            d.save_game();
        }
        desktop.reset();
        testsupport::put_checksum_in_state(save_path(), state.state);
        std::string bytes = testsupport::read_file(save_path());
        const std::string name = level_path("by_title");
        const std::size_t at = bytes.find(name);
        ASSERT_NE(at, std::string::npos);
        bytes[at + name.size() - 1] = static_cast<char>(bytes[at + name.size() - 1] ^ 0x20);
        testsupport::write_file(save_path(), bytes);

        gui::GameDesktop& d = make_desktop(campaign_level());
        int breaks = 0;
        d.set_on_break([&] { ++breaks; });
        d.prepare_game();
        if (testsupport::checksum_state_catches_change(state.state)) {
            EXPECT_EQ(breaks, 0) << "the changed save was restored";
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_NE(boxes.texts[0].find("damaged"), std::string::npos) << boxes.texts[0];
            EXPECT_FALSE(session().autosave_exists(4));
            EXPECT_EQ(testsupport::read_file(save_path() + ".damaged"), bytes);
            EXPECT_EQ(d.clock(), 0.0f);
        } else {
            EXPECT_EQ(breaks, 1) << "the save was not resumed";
            EXPECT_TRUE(boxes.texts.empty());
            EXPECT_EQ(testsupport::read_file(save_path()), bytes);
            EXPECT_FALSE(std::filesystem::exists(save_path() + ".damaged"));
        }
        desktop.reset();
        ravel::remove_checked_file(save_path());
        for (const char* aside : {".damaged", ".sum.damaged"})
            std::filesystem::remove_all(save_path() + aside);
    }
}

// Whatever lies in the place of a whole saved game's checksum, the game is restored as it was
// saved: nothing is told, only what lay in the checksum's place is kept aside, and the next save
// works and leaves a checksum that checks.
TEST_F(SavedGameTest, AChecksumThatHoldsNoChecksumNeverCostsTheSavedGame)
{
    testsupport::BoxRecorder boxes;
    for (const testsupport::ChecksumStateCase& state : testsupport::checksum_states) {
        SCOPED_TRACE(state.name);
        {
            gui::GameDesktop& d = start(campaign_level());
            for (int i = 0; i < 30; ++i)
                d.calculate();
            d.save_game();
        }
        desktop.reset();
        const std::string saved = testsupport::read_file(save_path());
        ASSERT_FALSE(saved.empty());
        const std::string kept = testsupport::put_checksum_in_state(save_path(), state.state);

        gui::GameDesktop& d = make_desktop(campaign_level());
        int breaks = 0;
        d.set_on_break([&] { ++breaks; });
        d.prepare_game();
        EXPECT_EQ(breaks, 1) << "the saved game was not restored";
        EXPECT_NEAR(d.clock(), 0.3f, 1e-3f);
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(testsupport::read_file(save_path()), saved);
        EXPECT_FALSE(std::filesystem::exists(save_path() + ".damaged"));
        EXPECT_EQ(testsupport::describe_place(save_path() + ".sum.damaged"),
                  testsupport::checksum_state_sets_aside(state.state) ? kept : "(absent)");
        ASSERT_TRUE(d.impl().save_game());
        EXPECT_EQ(ravel::check_file_checksum(save_path()), ravel::ChecksumCheck::matches);
        desktop.reset();
        ravel::remove_checked_file(save_path());
        std::filesystem::remove_all(save_path() + ".sum.damaged");
    }
}

TEST_F(SavedGameTest, ADamagedSaveIsSetAsideToldAndTheLevelStartsAnew)
{
    testsupport::BoxRecorder boxes;
    std::filesystem::create_directories(autosave_folder());
    std::size_t told = 0;
    for (const std::string& bytes : {std::string(), std::string("garbage, not a saved game"), std::string(3, '\0')}) {
        SCOPED_TRACE(bytes.size());
        testsupport::write_file(save_path(), bytes);
        gui::GameDesktop& d = make_desktop(campaign_level());
        int breaks = 0;
        d.set_on_break([&] { ++breaks; });
        d.prepare_game();
        EXPECT_EQ(breaks, 0);
        EXPECT_FALSE(session().autosave_exists(4));
        ASSERT_EQ(boxes.texts.size(), ++told);
        EXPECT_NE(boxes.texts.back().find("damaged"), std::string::npos) << boxes.texts.back();
        EXPECT_TRUE(d.game().is_running());
        EXPECT_EQ(d.clock(), 0.0f);
        EXPECT_FALSE(d.renderers().empty());
        EXPECT_EQ(d.level_info().file(), level_path("by_title"));
        desktop.reset();
    }
    // Each damaged save keeps its bytes aside.
    EXPECT_EQ(testsupport::read_file(save_path() + ".damaged1"), "garbage, not a saved game");
}

// A damaged save in a folder that cannot be written stays where it is, and the notice says so
// rather than that it was set aside.
TEST_F(SavedGameTest, ADamagedSaveThatCannotBeMovedIsToldAsLeftInPlace)
{
    testsupport::BoxRecorder boxes;
    std::filesystem::create_directories(autosave_folder());
    testsupport::write_file(save_path(), "garbage, not a saved game");
    {
        testsupport::ReadOnlyFolder locked(autosave_folder());
        if (!locked.holds())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        gui::GameDesktop& d = make_desktop(campaign_level());
        d.prepare_game();
        EXPECT_TRUE(d.game().is_running());
    }
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("could not be set aside"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(boxes.texts[0].find("has been set aside"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(testsupport::read_file(save_path()), "garbage, not a saved game");
    EXPECT_FALSE(std::filesystem::exists(save_path() + ".damaged"));
    desktop.reset();
}

TEST_F(SavedGameTest, ASaveNamingAnotherLevelFileRestoresTheCampaignsLevel)
{
    {
        gui::GameDesktop& d = start(campaign_level());
        d.set_level_info(gui::LevelInfo(LevelID(0, 0, 4), "../../somewhere/else"));
        d.save_game();
        EXPECT_EQ(recorded_level(save_path()).file(), "../../somewhere/else");
    }
    desktop.reset();
    gui::GameDesktop& d = make_desktop(campaign_level());
    int breaks = 0;
    d.set_on_break([&] { ++breaks; });
    d.prepare_game();
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(d.level_info().file(), level_path("by_title"));
    EXPECT_EQ(d.game().level_file_name(), level_path("by_title"));
}

// Renderers whose pictures take until the test lets them go, one by one.
class GatedRenderer : public gui::BasicRenderer {
public:
    GatedRenderer(gui::RendererHost& host, int index, std::atomic<int>& gate)
        : BasicRenderer(host, 0), index_(index), gate_(gate)
    {}
    bool finished() const override { return false; }
    void draw(Wren::Graphics&) override {}
    void draw_under(Wren::Graphics&) override {}
    void update(float) override {}
    bool visible_when_paused() const override { return true; }
    void create_image_cache() override
    {
        entered = true;
        while (gate_.load() <= index_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        built = true;
    }
    std::atomic<bool> entered{false};
    std::atomic<bool> built{false};

private:
    int index_;
    std::atomic<int>& gate_;
};

class LevelLoadingTest : public SavedGameTest {
protected:
    // Generous: a loaded machine may leave the worker unscheduled for seconds.
    void wait_done(gui::LevelLoadingScreen& screen, std::uint32_t n)
    {
        for (int i = 0; i < 30000 && screen.done_count() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(screen.done_count(), n);
    }
    // Opens every gate when a test leaves, also through a failed assertion, so that the screen's
    // destructor never joins a worker waiting on a gate for ever. Declare it after the screen.
    struct OpenGatesAtExit {
        std::atomic<int>& gate;
        ~OpenGatesAtExit() { gate = 1000; }
    };
    gui::RendererList list;
    std::atomic<int> gate{0};
    Wren::MemoryImage bar;
};

TEST_F(LevelLoadingTest, TheBarIsTheWidthTimesDoneOverTheCount)
{
    gui::GameDesktop& d = make_desktop(gui::LevelInfo(level_path("by_title")));
    for (int i = 0; i < 4; ++i)
        list.push_back(std::make_shared<GatedRenderer>(d, i, gate));
    auto screen = std::make_shared<gui::LevelLoadingScreen>(screens.get(), &list);
    const OpenGatesAtExit open_gates{gate};
    bar.Create(100, 8);
    screen->progress().set_image(&bar);
    int completed = 0;
    screen->set_on_complete([&] { ++completed; });
    screens->update(); // started
    screens->session_controller()->push_modal_screen_kept(screen);
    for (int done = 0; done <= 4; ++done) {
        gate = done;
        wait_done(*screen, static_cast<std::uint32_t>(done));
        screens->update();
        const int expected = done == 4 ? 100 : 100 * done / 4;
        EXPECT_EQ(screen->progress().dimensions().width, expected) << done << " done";
        EXPECT_EQ(screen->progress().dimensions().height, 8);
    }
    EXPECT_TRUE(screen->closing());
    EXPECT_EQ(completed, 0);
    screens->update();
    EXPECT_EQ(completed, 1);
    screens->update();
    EXPECT_NE(screens->top_screen(), screen.get());
}

TEST_F(LevelLoadingTest, AnEmptyListFillsTheBarAndClosesOnTheNextFrame)
{
    auto screen = std::make_shared<gui::LevelLoadingScreen>(screens.get(), &list);
    bar.Create(60, 5);
    screen->progress().set_image(&bar);
    int completed = 0;
    screen->set_on_complete([&] { ++completed; });
    screens->update();
    screens->session_controller()->push_modal_screen_kept(screen);
    screens->update(); // pushed, first frame: full bar
    EXPECT_EQ(screen->progress().dimensions().width, 60);
    EXPECT_EQ(completed, 0);
    screens->update(); // closes
    EXPECT_EQ(completed, 1);
}

TEST_F(LevelLoadingTest, StoppingMidLoadWaitsForTheRendererInProgressOnly)
{
    gui::GameDesktop& d = make_desktop(gui::LevelInfo(level_path("by_title")));
    for (int i = 0; i < 4; ++i)
        list.push_back(std::make_shared<GatedRenderer>(d, i, gate));
    gui::LevelLoadingScreen screen(screens.get(), &list);
    const OpenGatesAtExit open_gates{gate};
    gate = 1;
    wait_done(screen, 1);
    auto* second = static_cast<GatedRenderer*>(std::next(list.begin(), 1)->get());
    for (int i = 0; i < 30000 && !second->entered; ++i) // the worker is inside the second
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(second->entered);
    // The second renderer is in progress; it is let go once the stop has been asked.
    std::thread release([this, &screen] {
        while (!screen.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gate = 2;
    });
    screen.terminate_loading_thread();
    release.join();
    EXPECT_EQ(screen.done_count(), 2u);
    auto* third = static_cast<GatedRenderer*>(std::next(list.begin(), 2)->get());
    EXPECT_FALSE(third->built);
    screen.terminate_loading_thread(); // again: nothing more
}

} // namespace
