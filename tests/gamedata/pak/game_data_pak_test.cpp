// The game's data read from "main.pak" alone: the archive is added to the pack layer and the
// current folder is an empty one, so that every check finds its files in the archive only.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/pak/pak_interface.h"
#include "support/files.h"
#include "support/game_data.h"
#include "support/game_interface.h"
#include "support/game_levels.h"
#include "support/game_mini_games.h"
#include "support/game_sounds.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace gd = testsupport::gamedata;

class GameDataPak : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(fs::is_regular_file(gd::pak_path())) << "build the target game_data first";
        auto* pak = dynamic_cast<Wren::PakInterface*>(Wren::GetPakInterface());
        ASSERT_NE(pak, nullptr);
        ASSERT_TRUE(pak->AddArchiveFile(gd::pak_path()));
    }
    void SetUp() override
    {
        previous_ = fs::current_path();
        fs::current_path(empty_.path());
    }
    void TearDown() override { fs::current_path(previous_); }

private:
    testsupport::TempDir empty_;
    fs::path previous_;
};

TEST_F(GameDataPak, EveryResourceOfTheManifestHasItsFile) { EXPECT_EQ(gd::join(gd::check_manifest()), ""); }

TEST_F(GameDataPak, EveryPathTheSkinsAndScreensNameIsFound) { EXPECT_EQ(gd::join(gd::check_named_paths(false)), ""); }

TEST_F(GameDataPak, EveryPictureDecodes) { EXPECT_EQ(gd::join(gd::check_images()), ""); }

TEST_F(GameDataPak, EveryFontLoads) { EXPECT_EQ(gd::join(gd::check_fonts()), ""); }

TEST_F(GameDataPak, EverySoundDecodes) { EXPECT_EQ(gd::join(gd::check_sounds()), ""); }

TEST_F(GameDataPak, TheTextsSkinsAndManifestAgree) { EXPECT_EQ(gd::join(gd::check_texts()), ""); }

// The object catalogue reads with its masks, its pictures decode and its titles are strings.
TEST_F(GameDataPak, TheCatalogueReadsWithItsMasks) { EXPECT_EQ(gd::join(gd::check_catalogue()), ""); }

// The objects assembled from parts stay in place and show each part put in.
TEST_F(GameDataPak, TheCompoundObjectsShowEachPartInPlace) { EXPECT_EQ(gd::join(gd::check_compounds()), ""); }

// Every level of the campaign loads and the logic alone wins it, clicking the task objects.
TEST_F(GameDataPak, EveryCampaignLevelLoadsAndIsWon) { EXPECT_EQ(gd::join(gd::check_campaign_levels()), ""); }

// The chapters, groups, actions, dialogs, comics and level buttons fit together.
TEST_F(GameDataPak, TheCampaignStoryHoldsTogether) { EXPECT_EQ(gd::join(gd::check_campaign_story()), ""); }

// Every mini-game of the campaign has its settings, pictures and skin, and its board can be won.
TEST_F(GameDataPak, TheMiniGamesHaveTheirSettingsAndCanBeWon) { EXPECT_EQ(gd::join(gd::check_mini_games()), ""); }

// Every level of the campaign has its ambient sounds, its music and its objects' state sounds.
TEST_F(GameDataPak, EveryLevelHasItsAmbientSoundsAndMusic) { EXPECT_EQ(gd::join(gd::check_level_sounds()), ""); }

// The groups load through the resource manager in the game's order, and the skins read them.
TEST_F(GameDataPak, TheInterfaceAndTheTutorHaveTheirSkin) { EXPECT_EQ(gd::join(gd::check_interface()), ""); }

// Both loading screens fill their bars over the slots their backgrounds draw.
TEST_F(GameDataPak, TheLoadingScreensShowTheirBarsOnTheirSlots)
{
    EXPECT_EQ(gd::join(gd::check_loading_screens()), "");
}

// The campaign map, the comics and the quest dialog have their skin, and their pictures leave the
// controls in view.
TEST_F(GameDataPak, TheStoryScreensHaveTheirSkin) { EXPECT_EQ(gd::join(gd::check_story_screens()), ""); }

TEST_F(GameDataPak, TheGameStartsOnItsData) { EXPECT_EQ(gd::join(gd::check_startup()), ""); }

// Every file of the loose Data folder is in the archive with the same bytes, carriage returns
// included (the raw read keeps them).
TEST_F(GameDataPak, TheArchiveHoldsEveryFileOfTheDataFolder)
{
    const fs::path loose = fs::path(gd::data_folder()) / "Data";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(loose)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = "Data/" + fs::relative(entry.path(), loose).generic_string();
        std::string bytes;
        Wren::PakFile* file = Wren::PakOpen(name, "rb");
        ASSERT_NE(file, nullptr) << name;
        char buffer[4096];
        for (int n; (n = Wren::PakRead(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(n));
        Wren::PakClose(file);
        EXPECT_TRUE(bytes == testsupport::read_file(entry.path())) << name;
        ++files;
    }
    EXPECT_GE(files, 100);
}

} // namespace
