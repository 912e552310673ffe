// A run of the whole game on its generated data, headless: a private copy of the data as the
// current folder, private save, settings and lock folders, and the loop's clock moved by the test.
#pragma once

#include <boost/make_shared.hpp>

#include "core/profiles.h"
#include "core/session.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/app_data.h"
#include "framework/app/app_test_support.h"
#include "framework/app/command_line.h"
#include "platform/thread.h"
#include "support/files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "wren/app_impl.h"
#include "wren/path_manager.h"

namespace guitest {

class GameDataRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path built = std::filesystem::path(testsupport::binary_dir()) / "data";
        ASSERT_TRUE(std::filesystem::exists(built / "Data" / "skin_en.xml")) << "the game_data target makes " << built;
        // The whole game runs under the sanitizers, where drawing a frame costs far more than an
        // update: a run draws one frame per ten updates, as a slow machine would (the loop draws at
        // least every tenth update), and plays every update as before.
        clock.sleepFactor = 10;
        std::filesystem::copy(built, data, std::filesystem::copy_options::recursive);
        previous_folder = std::filesystem::current_path();
        std::filesystem::current_path(data);
        Wren::SetAppDataFolder(folder.str() + "/framework");
        Wren::SetProcessCommandLine("gloam");
        // Each run keeps its saves in its own private user folder.
        Wren::ForgetAppDataPath();
        ravel::wren::PathManager::reset_for_tests();
    }
    void TearDown() override
    {
        platform::thread::allow_processors(processors);
        std::filesystem::current_path(previous_folder);
        Wren::SetAppDataFolder("");
        Wren::ForgetAppDataPath();
        ravel::wren::PathManager::reset_for_tests();
    }

    // Turns "debug/@cheating" on in the data copy's configuration (the editor and the cheat keys),
    // before the game starts.
    void enable_cheating()
    {
        const std::filesystem::path config = data / "config" / "config.cfg.xml";
        std::string text = testsupport::read_file(config);
        const std::string off = "cheating=\"false\"";
        ASSERT_NE(text.find(off), std::string::npos);
        text.replace(text.find(off), off.size(), "cheating=\"true\"");
        testsupport::write_file(config, text);
    }

    // The screen mode of the installation's default settings, which a new user starts with.
    void installed_screen_mode(bool full_screen)
    {
        const std::filesystem::path config = data / "config" / "config_user.cfg.xml";
        std::string text = testsupport::read_file(config);
        const std::string from = full_screen ? "full_screen=\"false\"" : "full_screen=\"true\"";
        const std::string to = full_screen ? "full_screen=\"true\"" : "full_screen=\"false\"";
        if (const std::size_t at = text.find(from); at != std::string::npos)
            text.replace(at, from.size(), to);
        ASSERT_NE(text.find(to), std::string::npos) << text;
        testsupport::write_file(config, text);
    }

    // A game made and started in the data copy; `configure` runs after Init, before the loop.
    template <class Game>
    std::unique_ptr<Game> start_game(const std::function<void()>& configure = {})
    {
        auto game = std::make_unique<Game>();
        // The game pins its main thread to the first processor; the runs, several at once on a
        // small machine, would all share that one. Each runs on every processor it was given.
        platform::thread::allow_processors(processors);
        game->impl().program_folder = data.string() + "/";
        game->impl().program_folder_known = true;
        game->Init();
        // A player who has played before, so the main menu asks for nobody (a new user's first
        // start sets new_user).
        if (!new_user) {
            ravel::gloam::core::Session& session = game->game_root()->session_controller()->session();
            if (session.profiles().find("Tester") == nullptr)
                session.profiles().add(boost::make_shared<ravel::gloam::core::Profile>("Tester"));
            session.login(session.profiles().find("Tester"));
        }
        if (configure)
            configure();
        return game;
    }

    bool new_user = false;
    // The processors the test may run on, before a game pins its thread.
    std::vector<int> processors = platform::thread::allowed_processors();

    apptest::PrivateFolders folders;
    apptest::FakeClock clock;
    testsupport::TempDir folder;
    testsupport::ScopedEnv home{"XDG_DATA_HOME", (folder.str() + "/home").c_str()};
    std::filesystem::path data = folder.path() / "data";
    std::filesystem::path previous_folder;
};

} // namespace guitest
