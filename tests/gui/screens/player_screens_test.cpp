// The player screens on the game's own skin, driven by keys, typed text and clicks: the name rule
// of the new-player screen (also for Return), the list of the select-player screen, removing a
// player, and a store that cannot be saved.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/text_conversion.h"
#include "core/profiles.h"
#include "core/session.h"
#include "core/session_env.h"
#include "gui/app/save_failure_notice.h"
#include "gui/screens/confirm_screens.h"
#include "gui/screens/game_screens_fixture.h"
#include "gui/screens/player_screens.h"
#include "gui/app/profile_actions.h"
#include "gui/app/session_controller.h"
#include "platform/message_box.h"
#include "support/files.h"
#include "wren/buttons.h"
#include "wren/edit_box.h"
#include "wren/list_box.h"
#include "wren/text_spot.h"

namespace {

using namespace ravel::gloam;
using namespace ravel::gloam::gui;
using dialogtest::GameScreensTest;

class PlayerScreensTest : public GameScreensTest {
protected:
    void add_players(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            profiles.add(boost::make_shared<core::Profile>(name));
    }
    SelectPlayerScreen* open_select()
    {
        SelectPlayerScreen* select = controller().select_player_screen();
        screens->push_modal_screen(select);
        frames(2);
        return select;
    }
    NewPlayerScreen* open_new_from(SelectPlayerScreen& select)
    {
        click(select.new_player_button());
        frames(2);
        auto* screen = dynamic_cast<NewPlayerScreen*>(screens->top_screen());
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    std::vector<std::wstring> lines(SelectPlayerScreen& select)
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < select.list().line_count(); ++i)
            out.push_back(select.list().line(i));
        return out;
    }
    void clear_field(NewPlayerScreen& screen)
    {
        screen.name_field().set_text(L"");
        frame();
    }
};

TEST_F(PlayerScreensTest, OkFollowsTheNameRuleAndReturnObeysItToo)
{
    add_players({"Anna"});
    SelectPlayerScreen* select = open_select();
    NewPlayerScreen* screen = open_new_from(*select);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->cancel_button().is_visible());

    struct Case {
        const wchar_t* typed;
        bool ok_enabled;
    };
    for (const Case& c : {Case{L"", false}, Case{L"Anna", false}, Case{L"Anne", true}, Case{L"anna", true}}) {
        SCOPED_TRACE(ravel::narrow(c.typed));
        clear_field(*screen);
        type(c.typed);
        frame();
        EXPECT_EQ(screen->ok_button().is_enabled(), c.ok_enabled);
        if (c.ok_enabled)
            continue;
        // Return with a name the rule refuses creates nothing and leaves the screen up.
        key(13);
        frames(2);
        EXPECT_EQ(profiles.count(), 1u);
        EXPECT_EQ(screens->top_screen(), screen);
    }
    // Return right after typing, before the field's change notice ran: the rule still holds.
    clear_field(*screen);
    type(L"Anna");
    key(13);
    frames(2);
    EXPECT_EQ(profiles.count(), 1u);

    clear_field(*screen);
    type(L"Bert");
    key(13);
    frames(2);
    ASSERT_EQ(profiles.count(), 2u);
    EXPECT_EQ(profiles.at(1)->name(), "Bert");
    ASSERT_TRUE(session().is_logged_in());
    EXPECT_EQ(session().profile()->name(), "Bert");
    EXPECT_EQ(screens->top_screen(), menu.get()); // both screens popped
}

TEST_F(PlayerScreensTest, WithoutCancelTheScreenCentresOkAndIgnoresEscape)
{
    NewPlayerScreen* screen = controller().new_player_screen(false);
    std::vector<std::string> names;
    screen->set_on_name([&](const std::string& name) { names.push_back(name); });
    screens->push_modal_screen(screen);
    frames(2);
    EXPECT_FALSE(screen->cancel_button().is_visible());
    EXPECT_FALSE(screen->ok_button().is_enabled());
    const int width = screen->control().dimensions().width;
    EXPECT_EQ(screen->ok_button().position().x, (width - screen->ok_button().dimensions().width) / 2);
    key(27);
    frame();
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(screens->top_screen(), screen);
    // Typing goes to the name field at once (it has the focus), cut at 100 pixels by default.
    type(std::wstring(60, L'W'));
    frame();
    EXPECT_GT(screen->name_field().text().size(), 0u);
    EXPECT_LT(screen->name_field().text().size(), 60u);
    key(13);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], ravel::narrow(screen->name_field().text()));
}

TEST_F(PlayerScreensTest, CancelOnTheNewPlayerScreenReturnsToTheListUnchanged)
{
    add_players({"Anna", "Bert"});
    SelectPlayerScreen* select = open_select();
    NewPlayerScreen* screen = open_new_from(*select);
    type(L"Cara");
    frame();
    click(screen->cancel_button());
    frames(2);
    EXPECT_EQ(screens->top_screen(), select);
    EXPECT_EQ(profiles.count(), 2u);
    EXPECT_EQ(lines(*select), (std::vector<std::wstring>{L"Anna", L"Bert"}));
    EXPECT_FALSE(session().is_logged_in());
}

TEST_F(PlayerScreensTest, TheListSelectsTheLastLoggedPlayerElseTheFirst)
{
    add_players({"Anna", "Bert", "Cara"});
    env.config.set_string("profiles/@last_logged", "Cara");
    SelectPlayerScreen* select = open_select();
    EXPECT_EQ(lines(*select), (std::vector<std::wstring>{L"Anna", L"Bert", L"Cara"}));
    EXPECT_EQ(select->list().selected_index(), 2);
    EXPECT_TRUE(select->ok_button().is_enabled());
    key(27);
    frame();
    env.config.set_string("profiles/@last_logged", "Gone");
    select = open_select();
    EXPECT_EQ(select->list().selected_index(), 0);
    // Enter logs the selected player in and closes the list.
    key(13);
    frames(2);
    ASSERT_TRUE(session().is_logged_in());
    EXPECT_EQ(session().profile()->name(), "Anna");
    EXPECT_EQ(screens->top_screen(), menu.get());
}

TEST_F(PlayerScreensTest, RemovingLineTwoOfThreeMovesTheThirdIntoItsPlace)
{
    add_players({"Anna", "Bert", "Cara"});
    SelectPlayerScreen* select = open_select();
    select->list().set_selected_index(1);
    click(select->remove_player_button());
    frames(2);
    auto* confirm = dynamic_cast<ConfirmRemovePlayerScreen*>(screens->top_screen());
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->name_spot().text(), L"Bert");
    // Refused: nothing goes.
    key(27);
    frames(2);
    EXPECT_EQ(profiles.count(), 3u);
    EXPECT_EQ(screens->top_screen(), select);

    select->list().set_selected_index(1);
    click(select->remove_player_button());
    frames(2);
    key(13);
    frames(2);
    EXPECT_EQ(screens->top_screen(), select);
    EXPECT_EQ(lines(*select), (std::vector<std::wstring>{L"Anna", L"Cara"}));
    // The removal was saved.
    core::Profiles reread;
    reread.load(profiles.file_name());
    ASSERT_EQ(reread.count(), 2u);
    EXPECT_EQ(reread.at(1)->name(), "Cara");
}

TEST_F(PlayerScreensTest, RemovingTheLoggedInPlayerLogsTheSessionOut)
{
    add_players({"Anna", "Bert"});
    session().login(profiles.at(0));
    SelectPlayerScreen* select = open_select();
    EXPECT_EQ(select->list().selected_index(), 0); // the last logged player
    click(select->remove_player_button());
    frames(2);
    key(13);
    frames(2);
    EXPECT_FALSE(session().is_logged_in());
    EXPECT_EQ(lines(*select), (std::vector<std::wstring>{L"Bert"}));
    // Leaving the list now leaves nobody logged in: the main menu asks again when it is on top.
    key(27);
    frames(2);
    EXPECT_FALSE(session().is_logged_in());
}

TEST_F(PlayerScreensTest, AStoreThatCannotBeSavedIsToldOnceAndThePlayerGoesOn)
{
    gui::reset_save_notices();
    std::vector<std::string> told;
    platform::message_box::set_responder([&](const platform::message_box::Request& r) {
        told.push_back(r.text);
        return platform::message_box::Answer::ok;
    });
    // The store's folder is a file: every save fails.
    testsupport::write_file(env.dir.file("blocked"), "not a folder");
    core::Profiles blocked;
    blocked.load(env.dir.file("blocked/profiles.dat"));
    core::SingleSession lone(blocked);
    EXPECT_TRUE(add_and_log_in(lone, "Anna"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("players' progress could not be saved"), std::string::npos) << told[0];
    ASSERT_TRUE(lone.is_logged_in());
    EXPECT_EQ(lone.profile()->name(), "Anna");
    remove_at(lone, 0); // fails again: the player knows already
    EXPECT_EQ(told.size(), 1u);
    EXPECT_FALSE(lone.is_logged_in());
    EXPECT_EQ(blocked.count(), 0u);
    platform::message_box::set_responder(nullptr);
}

// The user's settings as the application keeps them on the disc: what the last save wrote.
class KeptUserConfig : public core::MemoryUserConfig {
public:
    std::string saved_string(const std::string& key) override
    {
        auto it = kept.find(key);
        return it == kept.end() ? std::string() : it->second;
    }
    bool save() override
    {
        ++saves;
        if (fails)
            return false;
        kept = values;
        return true;
    }
    std::map<std::string, std::string> kept;
    int saves = 0;
    bool fails = false;
};

// For one test: KeptUserConfig as the user's settings, choosing "Anna" in memory and on the disc,
// and what the message boxes tell, none told before.
class KeptChoice {
public:
    explicit KeptChoice(core::MemoryUserConfig& restored) : restored_(restored)
    {
        config.values["profiles/@last_logged"] = "Anna";
        config.kept = config.values;
        core::set_user_config(&config);
        gui::reset_save_notices();
        platform::message_box::set_responder([this](const platform::message_box::Request& r) {
            told.push_back(r.text);
            return platform::message_box::Answer::ok;
        });
    }
    ~KeptChoice()
    {
        platform::message_box::set_responder(nullptr);
        core::set_user_config(&restored_);
    }
    KeptChoice(const KeptChoice&) = delete;
    KeptChoice& operator=(const KeptChoice&) = delete;

    KeptUserConfig config;
    std::vector<std::string> told;

private:
    core::MemoryUserConfig& restored_;
};

// Choosing a player and making one keep the choice in the user's settings at once, as the players'
// file is kept: a kill afterwards must not greet the player chosen before. The start's log-in of the
// last player changes nothing and writes nothing; a save that fails is told once, as the settings'.
TEST_F(PlayerScreensTest, ChoosingOrMakingAPlayerKeepsTheChoiceAtOnce)
{
    add_players({"Anna", "Bert"});
    KeptChoice choice(env.config);
    KeptUserConfig& config = choice.config;
    const struct {
        const char* what;
        std::function<void()> act;
        const char* kept;
        int saves;
    } steps[] = {
        {"the start logs the last player in", [&] { add_and_log_in(session(), "Anna"); }, "Anna", 0},
        {"a player chosen from the list", [&] { log_in(session(), 1); }, "Bert", 1},
        {"a player made", [&] { add_and_log_in(session(), "Cara"); }, "Cara", 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(config.kept["profiles/@last_logged"], step.kept);
        EXPECT_EQ(config.saves, step.saves);
    }
    EXPECT_TRUE(choice.told.empty());

    config.fails = true;
    log_in(session(), 0);
    log_in(session(), 1); // fails again: the player knows already
    ASSERT_EQ(choice.told.size(), 1u);
    EXPECT_NE(choice.told[0].find("settings could not be saved"), std::string::npos) << choice.told[0];
    EXPECT_EQ(session().profile()->name(), "Bert");
}

// What decides is the player the file on the disc names, not the one chosen last in memory: a
// choice made in memory only (a log-in past the player actions, or one whose save failed) is
// written by the next log-in of that player, and a failed save is tried again at the next log-in
// that finds the file naming another player, once the disc has room; a save of the settings of
// any other kind keeps the choice too, and a log-in of the player the file names writes nothing.
TEST_F(PlayerScreensTest, TheChoiceIsKeptWhenTheFileNamesAnotherPlayerAndAFailedSaveIsTriedAgain)
{
    add_players({"Anna", "Bert", "Cara"});
    KeptChoice choice(env.config);
    KeptUserConfig& config = choice.config;
    const struct {
        const char* what;
        std::function<void()> act;
        bool disc_full;
        const char* kept;
        int saves;
        std::size_t told;
    } steps[] = {
        {"Bert chosen in memory only, then logged in as the player screens do",
         [&] {
             session().login(profiles.at(1));
             log_in(session(), 1);
         },
         false, "Bert", 1, 0},
        {"Cara chosen on a full disc", [&] { log_in(session(), 2); }, true, "Bert", 2, 1},
        {"Cara chosen again, the disc still full: tried again, not told again",
         [&] { add_and_log_in(session(), "Cara"); }, true, "Bert", 3, 1},
        {"Cara chosen again once the disc has room", [&] { log_in(session(), 2); }, false, "Cara", 4, 1},
        {"Anna chosen on a full disc", [&] { log_in(session(), 0); }, true, "Cara", 5, 2},
        {"the player the file names chosen again", [&] { log_in(session(), 2); }, true, "Cara", 5, 2},
        {"Anna chosen on a full disc once more", [&] { log_in(session(), 0); }, true, "Cara", 6, 2},
        {"another save of the settings once the disc has room", [&] { core::user_config().save(); }, false, "Anna", 7,
         2},
        {"the start logs the last player in", [&] { add_and_log_in(session(), "Anna"); }, false, "Anna", 7, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        config.fails = step.disc_full;
        step.act();
        EXPECT_EQ(config.kept["profiles/@last_logged"], step.kept);
        EXPECT_EQ(config.saves, step.saves);
        EXPECT_EQ(choice.told.size(), step.told);
    }
}

} // namespace
