// A run of the whole game on its generated data, headless: a private copy of the data as the
// current folder, private save, settings and lock folders, and the loop's clock moved by the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "framework/app/app_data.h"
#include "framework/app/app_test_support.h"
#include "framework/app/command_line.h"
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
        std::filesystem::copy(built, data, std::filesystem::copy_options::recursive);
        previous_folder = std::filesystem::current_path();
        std::filesystem::current_path(data);
        Wren::SetAppDataFolder(folder.str() + "/framework");
        Wren::SetProcessCommandLine("gloam");
        ravel::wren::PathManager::reset_for_tests();
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous_folder);
        Wren::SetAppDataFolder("");
        ravel::wren::PathManager::reset_for_tests();
    }

    // A game made and started in the data copy; `configure` runs after Init, before the loop.
    template <class Game>
    std::unique_ptr<Game> start_game(const std::function<void()>& configure = {})
    {
        auto game = std::make_unique<Game>();
        game->impl().program_folder = data.string() + "/";
        game->impl().program_folder_known = true;
        game->Init();
        if (configure)
            configure();
        return game;
    }

    apptest::PrivateFolders folders;
    apptest::FakeClock clock;
    testsupport::TempDir folder;
    testsupport::ScopedEnv home{"XDG_DATA_HOME", (folder.str() + "/home").c_str()};
    std::filesystem::path data = folder.path() / "data";
    std::filesystem::path previous_folder;
};

} // namespace guitest
