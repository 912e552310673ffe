// The main menu, the best results and the credits on the game's own data: who is logged in after
// the menu comes up, the greeting, the decorations with and without 3-D acceleration, the version
// line, leaving the game, the results table and its clearing, the credits page.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <filesystem>
#include <string>

#include "base/text_conversion.h"
#include "core/adapter_seams.h"
#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/results.h"
#include "core/session.h"
#include "core/session_env.h"
#include "core/objs_data_reader.h"
#include "framework/graphics/display/dd_interface.h"
#include "gui/screens/best_results_screen.h"
#include "gui/screens/comics_screen.h"
#include "gui/screens/confirm_screens.h"
#include "gui/screens/credits_screen.h"
#include "gui/screens/game_screens_fixture.h"
#include "gui/effects/main_menu_effects.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/options_screen.h"
#include "gui/app/play_flow.h"
#include "gui/screens/player_screens.h"
#include "gui/effects/title_stars.h"
#include "support/files.h"
#include "support/fuzz_seeds.h"
#include "wren/app_options.h"
#include "wren/buttons.h"
#include "wren/config_file.h"
#include "wren/edit_box.h"
#include "wren/text_spot.h"

namespace {

using namespace ravel::gloam;
using namespace ravel::gloam::gui;
using dialogtest::GameScreensTest;

// The core reads the main skin (its pictures, the default results) as the application installs it.
class MenuFixture : public GameScreensTest {
protected:
    // Installed in the constructor, so the core has the skin before any screen of the test is
    // made.
    MenuFixture() { core::set_skin(&skin_access); }
    ~MenuFixture() override
    {
        // Runs in the destructor body, before the skin_access member is destroyed, so the core is
        // never left holding a pointer to a destroyed member.
        core::set_skin(nullptr);
        // The options screen writes the settings it lacks (3-D on): later tests expect no wave.
        ravel::wren::user_config().set<bool>("screen/@acceleration_3d", false);
    }
    // The skin access lent to the core and to the object data reader; the fixture owns it, so it
    // lives exactly as long as the test.
    core::WrenSkinAccess skin_access;
};

class MenuScreensTest : public MenuFixture {
protected:
    MenuScreensTest()
    {
        // The real menu replaces the stand-in at the bottom of the stack.
        screens->pop_screen();
        frame();
    }
    // Undoes settings that single tests change, because the application's config and display
    // outlive the fixture.
    ~MenuScreensTest() override
    {
        // Only the single-mode test switches this on; changed() lets the listeners see the reset
        // as well.
        ravel::wren::app_config().set<bool>("debug/@open_single_mode", false);
        ravel::wren::app_config().changed();
        // Drops the display that set_accelerated may have made, so the next test starts without
        // one.
        app.mDisplay.reset();
    }
    // Asks the controller for the main menu and pushes it; two frames let it log in the last
    // player or open a player screen before a test looks at the top screen.
    MainMenuScreen* open_menu()
    {
        MainMenuScreen* main = controller().main_menu_screen();
        screens->push_screen(main);
        frames(2);
        return main;
    }
    // Adds one new profile per name, in the order given; nothing here checks for repeated names.
    void add_players(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            profiles.add(boost::make_shared<core::Profile>(name));
    }
    // Whether the display answers that it runs with 3-D acceleration.
    void set_accelerated(bool on)
    {
        // Makes the display only once, so a test that calls this twice (the decorations loop)
        // keeps one display and just flips its flag.
        if (app.mDisplay == nullptr)
            app.mDisplay = std::make_unique<Wren::DDInterface>(&app);
        app.mDisplay->mUse3D = on;
    }
};

TEST_F(MenuScreensTest, AFirstStartAsksForANameWithoutCancelAndGreetsThePlayer)
{
    MainMenuScreen* main = open_menu();
    auto* ask = dynamic_cast<NewPlayerScreen*>(screens->top_screen());
    ASSERT_NE(ask, nullptr);
    EXPECT_FALSE(ask->can_cancel());
    frames(40); // the wave ends
    // With an empty name box there is nothing to accept, so OK stays off.
    EXPECT_FALSE(ask->ok_button().is_enabled());
    save_screenshot("new_player_screen");

    type(L"Anna");
    // 13 is Enter, which accepts the typed name.
    key(13);
    frames(3);
    EXPECT_EQ(screens->top_screen(), main);
    ASSERT_TRUE(session().is_logged_in());
    EXPECT_EQ(session().profile()->name(), "Anna");
    EXPECT_NE(main->greeting().find(L"Anna"), std::wstring::npos);
    // Centred on the skin point (400; 222).
    EXPECT_LT(main->greeting_position().x, 400 - 40);
    // With its centre at 400, the left edge is 400 minus half the width: below 360 means the
    // greeting is wider than 80 pixels, and above 100 means it is narrower than 600.
    EXPECT_GT(main->greeting_position().x, 100);
    EXPECT_EQ(main->greeting_position().y, 222);
    // A fresh Profiles read from the file shows the name reached the disk, not just the session.
    core::Profiles reread;
    reread.load(env.dir.file("profiles.dat"));
    ASSERT_EQ(reread.count(), 1u);
    EXPECT_EQ(reread.at(0)->name(), "Anna");
    frames(30);
    save_screenshot("main_menu");
}

TEST_F(MenuScreensTest, TheLastLoggedPlayerIsLoggedInAtOnceAnUnknownOneAsksWhoPlays)
{
    add_players({"Anna", "Bert"});
    // The menu logs this name in as it opens, so nothing may ask who plays.
    env.config.values["profiles/@last_logged"] = "Bert";
    MainMenuScreen* main = open_menu();
    EXPECT_EQ(screens->top_screen(), main);
    ASSERT_TRUE(session().is_logged_in());
    EXPECT_EQ(session().profile()->name(), "Bert");

    // Logged out first, so the second opening must decide again; "Zed" names no profile, so the
    // player is chosen on a screen.
    session().logout();
    env.config.values["profiles/@last_logged"] = "Zed";
    main = open_menu();
    EXPECT_NE(dynamic_cast<SelectPlayerScreen*>(screens->top_screen()), nullptr);
    EXPECT_FALSE(session().is_logged_in());
}

TEST_F(MenuScreensTest, OpeningTheSingleModeForAuthoringMarksThePlayerAndCarriesOn)
{
    add_players({"Anna"});
    env.config.values["profiles/@last_logged"] = "Anna";
    ravel::wren::app_config().set<bool>("debug/@open_single_mode", true);
    ravel::wren::app_config().changed();
    MainMenuScreen* main = open_menu();
    EXPECT_EQ(screens->top_screen(), main);
    ASSERT_TRUE(session().is_logged_in());
    // The flag sits on the player's campaign property, and the menu still comes up with the
    // greeting.
    EXPECT_TRUE(session().profile()->get_property<core::CampaignPlayer>()->single_mode);
    EXPECT_NE(main->greeting().find(L"Anna"), std::wstring::npos);
}

TEST_F(MenuScreensTest, HoldingDWithCheatingListsTheTitledObjectsInTheUsersFolderNotTheDataFolder)
{
    add_players({"Anna"});
    env.config.values["profiles/@last_logged"] = "Anna";
    session().objs_data_reader().set_picture_source(&skin_access);
    // Every object's data is read first, so there are titled objects to list.
    session().objs_data_reader().read_all(true);
    open_menu();
    const std::filesystem::path user = core::app_data_path();
    // Key 68 is 'D'; the frame between down and up is when the menu sees the key held.
    auto hold_d = [this] {
        manager.HandleKeyDown(68);
        frame();
        manager.HandleKeyUp(68);
    };

    hold_d(); // without cheating, nothing
    EXPECT_FALSE(std::filesystem::exists(user / "items.html"));

    ravel::wren::app_config().set<bool>("debug/@cheating", true);
    ravel::wren::app_config().changed();
    hold_d();
    ravel::wren::app_config().set<bool>("debug/@cheating", false);
    ravel::wren::app_config().changed();
    ASSERT_TRUE(std::filesystem::exists(user / "items.html"));
    // A relative path, checked against the working folder, which holds the data.
    EXPECT_FALSE(std::filesystem::exists("items.html")) << "the data folder may be read-only";
    const std::string html = testsupport::read_file((user / "items.html").string());
    // rfind from position 0 only matches at the very start, so this checks that the file begins
    // with the body tag.
    EXPECT_EQ(html.rfind("<BODY>\n", 0), 0u);
    const auto img = html.find("<img src=\"./images/");
    ASSERT_NE(img, std::string::npos) << html;
    EXPECT_NE(html.find("Title: "), std::string::npos);
    // The picture it names is there beside it.
    const auto start = img + std::string("<img src=\"./").size();
    const std::string picture = html.substr(start, html.find('"', start) - start);
    EXPECT_TRUE(std::filesystem::exists(user / picture)) << picture;
}

TEST_F(MenuScreensTest, TheDecorationsRunUnderModalScreensStopUnderPlainOnesAndStarsFollowAcceleration)
{
    add_players({"Anna"});
    env.config.values["profiles/@last_logged"] = "Anna";
    // Both states in one test; SCOPED_TRACE labels each failure with the state it ran in.
    for (bool accelerated : {true, false}) {
        SCOPED_TRACE(accelerated);
        set_accelerated(accelerated);
        MainMenuScreen* main = open_menu();
        ASSERT_NE(main->effects(), nullptr);
        // A second of steps, without drawing: the title makes about five stars a second.
        for (int i = 0; i < 100; ++i)
            screens->update();
        // Stars come only with acceleration: none after a hundred steps means they are switched
        // off, not just slow.
        EXPECT_EQ(main->effects()->title().star_count() > 0, accelerated);
        EXPECT_GE(main->effects()->title().fairs().size(), 3u);

        main->on_options();
        frames(2);
        EXPECT_NE(main->effects(), nullptr); // a modal screen leaves them running
        screens->pop_screen();
        frames(2);

        // A plain, non-modal screen; it is a local popped within the same pass, so the stack never
        // keeps it past its life.
        BasicScreen cover(screens.get(), "");
        screens->push_screen(&cover);
        frames(2);
        EXPECT_EQ(main->effects(), nullptr);
        screens->pop_screen();
        frames(2);
        EXPECT_NE(main->effects(), nullptr);
    }
}

// The line is right-aligned by its width to the screen's edge, and its font draws it a margin to
// the left, so its ink ends near the edge without touching it.
TEST_F(MenuScreensTest, TheVersionLineEndsJustClearOfTheRightEdgeOfTheScreen)
{
    add_players({"Anna"});
    env.config.values["profiles/@last_logged"] = "Anna";
    auto frame_with_version = [&](const char* version) {
        app.mProductVersion = version;
        open_menu();
        frames(1);
        // Copies the whole 800 x 600 frame, so the next opening cannot change these pixels.
        return std::vector<std::uint32_t>(screen_image.GetBits(), screen_image.GetBits() + 800 * 600);
    };
    // Without acceleration nothing moves on the title, so only the version line differs.
    set_accelerated(false);
    // The empty version draws no line, so this frame is the background to compare against.
    const auto without = frame_with_version("");
    const auto with = frame_with_version("1.008");
    // -1 and 800 lie outside the scanned columns, so an unchanged value means no differing pixel.
    int rightmost = -1, leftmost = 800;
    // Only the bottom-right corner is scanned: rows 560 to 599 and columns 600 to 799.
    for (int y = 560; y < 600; ++y)
        for (int x = 600; x < 800; ++x)
            if (with[y * 800 + x] != without[y * 800 + x]) {
                rightmost = std::max(rightmost, x);
                leftmost = std::min(leftmost, x);
            }
    ASSERT_GE(rightmost, 0) << "the version line was not drawn";
    // 776 to 792 puts the ink's last column 8 to 24 pixels short of the edge at 800.
    EXPECT_GE(rightmost, 776);
    EXPECT_LE(rightmost, 792);
    // More than ten columns of difference means a line of several characters, not a stray pixel.
    EXPECT_LT(leftmost, rightmost - 10);
}

TEST_F(MenuScreensTest, QuitThenOkEmptiesTheStack)
{
    add_players({"Anna"});
    env.config.values["profiles/@last_logged"] = "Anna";
    MainMenuScreen* main = open_menu();
    main->on_exit();
    // The confirmation comes up through a transition, which these frames let finish.
    frames(40);
    auto* confirm = dynamic_cast<ConfirmCloseGameScreen*>(screens->top_screen());
    ASSERT_NE(confirm, nullptr);
    click(confirm->ok_button());
    frames(2);
    EXPECT_TRUE(screens->empty());
}

TEST_F(MenuScreensTest, PlayForAPlayerWhoNeverPlayedOpensTheStartComics)
{
    add_players({"Anna"});
    env.config.values["profiles/@last_logged"] = "Anna";
    MainMenuScreen* main = open_menu();
    click(main->play_button());
    frames(2);
    auto* comics = dynamic_cast<ComicsScreen*>(screens->top_screen());
    ASSERT_NE(comics, nullptr);
    // The start comics of a player who never played has three fragments.
    EXPECT_EQ(comics->fragment_count(), 3u);
}

// 3725 seconds is 1 h 2 min 5 s, giving "01:02:05"; 360000 is 100 hours, so the hours grow past
// two digits.
TEST(ResultsTimeText, HoursMinutesSecondsOfAtLeastTwoDigits)
{
    struct Case {
        unsigned seconds;
        const wchar_t* text;
    };
    for (const Case& c : {Case{3725, L"01:02:05"}, Case{59, L"00:00:59"}, Case{360000, L"100:00:00"},
                          Case{0, L"00:00:00"}, Case{3599, L"00:59:59"}})
        EXPECT_EQ(results_time_text(c.seconds), c.text) << c.seconds;
}

class BestResultsTest : public MenuFixture {
protected:
    // Pushed as a modal screen, over whatever the fixture has below it.
    BestResultsScreen* open_results()
    {
        BestResultsScreen* results = controller().best_results_screen();
        screens->push_modal_screen(results);
        frames(2);
        return results;
    }
    // Collects the text of each spot in screen order; each row gives two spots, the name and then
    // the time.
    static std::vector<std::wstring> texts(const BestResultsScreen& screen)
    {
        std::vector<std::wstring> out;
        for (const auto& spot : screen.spots())
            out.push_back(spot->text());
        return out;
    }
};

TEST_F(BestResultsTest, AnEmptyTableShowsTheDefaultsAndElevenResultsShowTen)
{
    BestResultsScreen* results = open_results();
    const auto defaults = texts(*results);
    ASSERT_EQ(defaults.size(), 10u); // five default entries of the skin
    EXPECT_EQ(defaults[0], L"Mira");
    EXPECT_EQ(defaults[1], L"00:30:20");
    EXPECT_TRUE(results->clear_button().is_enabled());
    screens->pop_screen();
    frames(2);

    // Eleven entries of 100 to 110 seconds, one more than the table shows.
    for (int i = 0; i < 11; ++i)
        session().add_best_result(
            core::ResultEntry("P" + std::to_string(i), boost::make_shared<core::PlayResult>(100 + i)));
    // The file written by these eleven results is kept as a fuzzing seed for the results reader.
    testsupport::keep_fuzz_seed("results_file", "ten_results.bin",
                                testsupport::read_file(env.dir.file("saves/results.bin")));
    results = open_results();
    const auto rows = texts(*results);
    // Twenty spots are ten rows: the eleventh result is not shown.
    ASSERT_EQ(rows.size(), 20u);
    // The shortest time, 100 seconds, comes first as "00:01:40".
    EXPECT_EQ(rows[1], L"00:01:40");
}

TEST_F(BestResultsTest, ClearingAsksThenEmptiesTheTableAndSaysWhenTheFileCannotBeWritten)
{
    // 3725 seconds, which the row shows as "01:02:05".
    session().add_best_result(core::ResultEntry("Anna", boost::make_shared<core::PlayResult>(3725)));
    BestResultsScreen* results = open_results();
    ASSERT_EQ(texts(*results).size(), 2u);
    EXPECT_EQ(texts(*results)[1], L"01:02:05");

    // The results file becomes a folder: the empty table cannot be written over it.
    const std::filesystem::path file = env.dir.file("saves/results.bin");
    ASSERT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
    // A folder with something inside sits where the file was, so the cleared table cannot be
    // written there.
    std::filesystem::create_directories(file / "blocked");

    click(results->clear_button());
    frames(40);
    auto* confirm = dynamic_cast<ConfirmRemoveResultsScreen*>(screens->top_screen());
    ASSERT_NE(confirm, nullptr);
    click(confirm->ok_button());
    frames(2);
    EXPECT_EQ(screens->top_screen(), results);
    // The failure stays on the results screen, which shows one message in place of the table.
    EXPECT_TRUE(results->clear_failed());
    const auto shown = texts(*results);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(L"could not be cleared"), std::wstring::npos);

    // Writable again: clearing succeeds and the defaults come back.
    std::filesystem::remove_all(file);
    click(results->clear_button());
    frames(40);
    confirm = dynamic_cast<ConfirmRemoveResultsScreen*>(screens->top_screen());
    ASSERT_NE(confirm, nullptr);
    click(confirm->ok_button());
    frames(2);
    EXPECT_FALSE(results->clear_failed());
    // After a successful clear, the default entries of the skin are shown again: five rows, ten
    // spots.
    EXPECT_EQ(texts(*results).size(), 10u);
    EXPECT_EQ(texts(*results)[0], L"Mira");
}

TEST_F(MenuScreensTest, TheCreditsOpenFromTheOptionsStartTheirDecorationsOnceSettledAndCloseWithOk)
{
    add_players({"Anna"});
    env.config.values["profiles/@last_logged"] = "Anna";
    MainMenuScreen* main = open_menu();
    main->on_options();
    // The options screen's transition must end before its credits button takes a click.
    frames(40);
    auto* options = dynamic_cast<OptionsScreen*>(screens->top_screen());
    ASSERT_NE(options, nullptr);
    save_screenshot("options_screen");
    click(options->credits_button());
    frames(2);
    auto* credits = dynamic_cast<CreditsScreen*>(screens->top_screen());
    ASSERT_NE(credits, nullptr);
    // The credits' decorations are already running two frames after the push.
    EXPECT_NE(credits->effects(), nullptr);
    save_screenshot("credits_screen");
    click(credits->ok_button());
    frames(2);
    // OK closes only the credits; the options screen below them is back on top.
    EXPECT_EQ(screens->top_screen(), options);
}

} // namespace
