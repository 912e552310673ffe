// A new user's first and second start, played through the window as a person would: keys, typed
// text and clicks go in as system events (platform::events), so they pass the window procedure,
// the widget manager and the adapter's input hub. Also a players' file cut in half. Screenshots of
// the main menu, the new-player screen and the options go to "screenshots/" beside the tests (run
// under Xvfb with SDL_VIDEODRIVER=x11 to see them on a real display as well).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>

#include "base/text_conversion.h"
#include "core/profiles.h"
#include "core/session.h"
#include "gui/screens/confirm_screens.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/options_screen.h"
#include "gui/screens/player_screens.h"
#include "gui/support/started_game.h"
#include "platform/message_box.h"
#include "wren/buttons.h"
#include "wren/edit_box.h"
#include "wren/list_box.h"
#include "wren/skin.h"
#include "platform/events.h"
#include "support/file_stamps.h"
#include "support/read_only_folder.h"
#include "support/test_paths.h"
#include "wren/path_manager.h"

namespace {

using namespace ravel::gloam;
using namespace gametest;

using platform::events::VK_ESCAPE;
using platform::events::VK_RETURN;

// A path of the game's save folder as the file system spells it.
fs::path as_path(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return fs::path(path);
}

std::string read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class NewUserTest : public NewUserStart {
protected:
    // The players' file of the save folder (known once a game object exists).
    static std::string profiles_path() { return Wren::GetAppDataPath() + "saves\\profiles.dat"; }
};

TEST_F(NewUserTest, TheFirstStartAsksTheNameTheSecondLogsInWithoutAsking)
{
    auto game = start();
    int step = 0;
    int wait = 0;
    bool ok_was_disabled = false;
    bool cancel_was_hidden = false;
    std::wstring greeting;
    game->after_update = paced(wait, [&](WatchedGame& g) {
        core::Session& session = g.game_root()->session_controller()->session();
        switch (step) {
        case 0: // The name is asked for; nobody can cancel it.
            if (auto* asked = arrived<gui::NewPlayerScreen>(g)) {
                ok_was_disabled = !asked->ok_button().is_enabled();
                cancel_was_hidden = !asked->cancel_button().is_visible();
                EXPECT_FALSE(asked->can_cancel());
                platform::events::push_text(g.mMainWindow, "Anna");
                step = 1;
                wait = 3;
            }
            break;
        case 1:
            screenshot(g, "new_player");
            step = 2;
            break;
        case 2:
            press(g, VK_RETURN);
            step = 3;
            break;
        case 3: // Anna is greeted.
            if (auto* menu = arrived<gui::MainMenuScreen>(g); menu != nullptr && session.is_logged_in()) {
                greeting = menu->greeting();
                screenshot(g, "main_menu");
                click(g, menu->options_button());
                step = 4;
            }
            break;
        case 4:
            if (arrived<gui::OptionsScreen>(g) != nullptr) {
                screenshot(g, "options");
                step = 5;
            }
            break;
        case 5:
            press(g, VK_ESCAPE);
            step = 6;
            break;
        case 6: // Exit, then OK on the question.
            if (auto* menu = arrived<gui::MainMenuScreen>(g)) {
                click(g, menu->exit_button());
                step = 7;
            }
            break;
        case 7:
            if (auto* question = arrived<gui::ConfirmCloseGameScreen>(g)) {
                click(g, question->ok_button());
                step = 8;
            }
            break;
        default: break;
        }
    });
    game->RunMainLoop();
    EXPECT_TRUE(game->mShutdown);
    EXPECT_EQ(step, 8);
    EXPECT_TRUE(ok_was_disabled);
    EXPECT_TRUE(cancel_was_hidden);
    EXPECT_NE(greeting.find(L"Anna"), std::wstring::npos) << ravel::narrow(greeting);
    EXPECT_LT(game->updates, 5000);
    EXPECT_EQ(shots.size(), 3u);
    game.reset();

    core::Profiles stored;
    stored.load(profiles_path());
    ASSERT_EQ(stored.count(), 1u);
    EXPECT_EQ(stored.at(0)->name(), "Anna");

    // The second start logs her in without asking.
    game = start();
    bool asked_again = false;
    std::string logged;
    game->after_update = [&](WatchedGame& g) {
        asked_again = asked_again || dynamic_cast<gui::NewPlayerScreen*>(g.game_root()->top_screen()) != nullptr ||
                      dynamic_cast<gui::SelectPlayerScreen*>(g.game_root()->top_screen()) != nullptr;
        if (arrived<gui::MainMenuScreen>(g) != nullptr) {
            core::Session& session = g.game_root()->session_controller()->session();
            if (session.is_logged_in())
                logged = session.profile()->name();
            g.quit();
        }
    };
    game->RunMainLoop();
    EXPECT_FALSE(asked_again);
    EXPECT_EQ(logged, "Anna");
    EXPECT_TRUE(told.empty());
}

// The installation is only read, also when it may not be written: a first start and its quit leave
// every file of the game's folder as it was, and its configuration as committed; the player's
// settings go to the player's own folder.
TEST_F(NewUserTest, AStartLeavesTheInstallationAsItWasAlsoWhenItIsReadOnly)
{
    const fs::path committed = fs::path(testsupport::source_dir()) / "data" / "config";
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only" : "writable");
        const auto before = testsupport::file_stamps_under(data);
        std::vector<std::unique_ptr<testsupport::ReadOnlyFolder>> locked;
        if (read_only)
            for (const fs::path& folder : {data, data / "config"})
                locked.push_back(std::make_unique<testsupport::ReadOnlyFolder>(folder.string()));
        auto game = start();
        bool reached = false;
        game->after_update = [&](WatchedGame& g) {
            if (arrived<gui::NewPlayerScreen>(g) != nullptr || arrived<gui::MainMenuScreen>(g) != nullptr) {
                reached = true;
                g.quit();
            }
        };
        game->RunMainLoop();
        EXPECT_TRUE(reached);
        game.reset();
        locked.clear();
        EXPECT_TRUE(told.empty()) << told.front();
        EXPECT_EQ(testsupport::changed_paths(before, testsupport::file_stamps_under(data)), std::vector<std::string>{});
        for (const char* name : {"config.cfg.xml", "config_user.cfg.xml"})
            EXPECT_EQ(read_bytes(data / "config" / name), read_bytes(committed / name)) << name;
        EXPECT_TRUE(fs::exists(as_path(ravel::wren::PathManager::user_path("config/config_user.cfg.xml"))));
    }
}

// The last good copy kept at every save takes the place of the damaged file: every player is back.
TEST_F(NewUserTest, APlayersFileCutInHalfGivesWayToItsLastGoodCopyAndIsTold)
{
    // Three players in the save folder, then the second half of the file lost.
    {
        WatchedGame placed; // places the save folder
    }
    std::string whole;
    {
        core::Profiles three;
        three.load(profiles_path());
        for (const char* name : {"Anna", "Bert", "Cara"})
            three.add(boost::make_shared<core::Profile>(name));
        three.save();
    }
    const std::string path = profiles_path();
    core::Profiles probe;
    probe.load(path);
    ASSERT_EQ(probe.count(), 3u);
    const fs::path file = as_path(path);
    ASSERT_TRUE(fs::exists(file)) << file;
    whole = read_bytes(file);
    const std::string half = whole.substr(0, whole.size() / 2);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << half;
    }

    auto game = start();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("damaged"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("The previous save was restored."), std::string::npos) << told[0];
    EXPECT_EQ(told[0].find('\\'), std::string::npos) << "the path as this system writes it: " << told[0];
    const std::string aside = game->profiles().damaged_path();
    EXPECT_TRUE(game->profiles().was_restored());
    EXPECT_EQ(game->profiles().count(), 3u);
    // On to the first screen of the players.
    std::string logged;
    game->after_update = [&](WatchedGame& g) {
        if (arrived<gui::MainMenuScreen>(g) != nullptr || arrived<gui::SelectPlayerScreen>(g) != nullptr ||
            arrived<gui::NewPlayerScreen>(g) != nullptr) {
            core::Session& session = g.game_root()->session_controller()->session();
            if (session.is_logged_in())
                logged = session.profile()->name();
            g.quit();
        }
    };
    game->RunMainLoop();
    EXPECT_EQ(game->profiles().count(), 3u);
    game.reset();
    // The file is whole again; the damaged bytes are kept aside as they were.
    EXPECT_EQ(read_bytes(file), whole);
    const fs::path aside_file = as_path(aside);
    ASSERT_TRUE(fs::exists(aside_file)) << aside;
    EXPECT_EQ(read_bytes(aside_file), half);
}

// A players' file removed by hand: the players come back from the last good copy and the player
// is told, in the string table's words; the copy is not replaced by an empty list at the quit.
TEST_F(NewUserTest, ARemovedPlayersFileComesBackFromItsLastGoodCopyAndIsTold)
{
    {
        WatchedGame placed; // places the save folder
    }
    {
        core::Profiles three;
        three.load(profiles_path());
        for (const char* name : {"Anna", "Bert", "Cara"})
            three.add(boost::make_shared<core::Profile>(name));
        three.save();
    }
    const fs::path file = as_path(profiles_path());
    const fs::path copy = as_path(profiles_path() + ".bak");
    const std::string whole = read_bytes(file);
    ASSERT_EQ(read_bytes(copy), whole);
    fs::remove(file);

    auto game = start();
    ASSERT_TRUE(ravel::wren::skin()->has_text("menu/saved-files/@players_missing"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "The players' file was missing.\n\nThe previous save was restored.");
    EXPECT_EQ(game->profiles().count(), 3u);
    bool asked_for_a_new_player = false;
    game->after_update = [&](WatchedGame& g) {
        asked_for_a_new_player = asked_for_a_new_player || arrived<gui::NewPlayerScreen>(g) != nullptr;
        if (arrived<gui::MainMenuScreen>(g) != nullptr || arrived<gui::SelectPlayerScreen>(g) != nullptr ||
            arrived<gui::NewPlayerScreen>(g) != nullptr)
            g.quit();
    };
    game->RunMainLoop();
    EXPECT_FALSE(asked_for_a_new_player);
    game.reset();
    EXPECT_EQ(read_bytes(file), whole);
    EXPECT_EQ(read_bytes(copy), whole);
}

// The best results and the statistics, each damaged together with its last good copy: they start
// anew, and the player is told of each, as of the players' file.
TEST_F(NewUserTest, ABestResultsAndAStatisticsFileDamagedWithTheirCopiesAreTold)
{
    {
        WatchedGame placed; // places the save folder
    }
    for (const char* name : {"saves\\results.bin", "saves\\stats.dat"}) {
        const fs::path file = as_path(Wren::GetAppDataPath() + name);
        fs::create_directories(file.parent_path());
        for (const fs::path& place : {file, fs::path(file.string() + ".bak")})
            std::ofstream(place, std::ios::binary | std::ios::trunc) << "ravel::io::Stream";
    }
    auto game = start();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].rfind("The best results file was damaged and has been set aside as:\n", 0), 0u) << told[0];
    EXPECT_EQ(told[1].rfind("The statistics file was damaged and has been set aside as:\n", 0), 0u) << told[1];
    for (const std::string& text : told)
        EXPECT_EQ(text.find("restored"), std::string::npos) << text;
}

} // namespace
