// The game's own data as the build target game_data makes it: the loose folder <build>/data, read
// with that folder as the current folder (the archive has its own program, tests/gamedata/pak).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/graphics/imagelib/image_lib.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/game_data.h"
#include "support/game_interface.h"
#include "support/game_levels.h"
#include "support/game_mini_games.h"
#include "support/game_sounds.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
namespace gd = testsupport::gamedata;

class GameData : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = fs::current_path();
        ASSERT_TRUE(fs::is_directory(gd::data_folder())) << "build the target game_data first";
        fs::current_path(gd::data_folder());
    }
    void TearDown() override { fs::current_path(previous_); }

private:
    fs::path previous_;
};

TEST_F(GameData, EveryResourceOfTheManifestHasItsFile) { EXPECT_EQ(gd::join(gd::check_manifest()), ""); }

TEST_F(GameData, EveryPathTheSkinsConfigurationAndScreensNameIsFound)
{
    EXPECT_EQ(gd::join(gd::check_named_paths(true)), "");
}

TEST_F(GameData, EveryPictureDecodesWithItsAlphaFramesAndMasks) { EXPECT_EQ(gd::join(gd::check_images()), ""); }

TEST_F(GameData, EveryFontLoadsAndHasEveryCharacterOfTheStringTable) { EXPECT_EQ(gd::join(gd::check_fonts()), ""); }

TEST_F(GameData, EverySoundDecodes) { EXPECT_EQ(gd::join(gd::check_sounds()), ""); }

TEST_F(GameData, TheTextsSkinsAndManifestAgree) { EXPECT_EQ(gd::join(gd::check_texts()), ""); }

// The object catalogue reads with its masks, its pictures decode and its titles are strings.
TEST_F(GameData, TheCatalogueReadsWithItsMasks) { EXPECT_EQ(gd::join(gd::check_catalogue()), ""); }

// The objects assembled from parts stay in place and show each part put in.
TEST_F(GameData, TheCompoundObjectsShowEachPartInPlace) { EXPECT_EQ(gd::join(gd::check_compounds()), ""); }

// Every level of the campaign loads and the logic alone wins it, clicking the task objects.
TEST_F(GameData, EveryCampaignLevelLoadsAndIsWon) { EXPECT_EQ(gd::join(gd::check_campaign_levels()), ""); }

// The chapters, groups, actions, dialogs, comics and level buttons fit together.
TEST_F(GameData, TheCampaignStoryHoldsTogether) { EXPECT_EQ(gd::join(gd::check_campaign_story()), ""); }

// Every mini-game of the campaign has its settings, pictures and skin, and its board can be won.
TEST_F(GameData, TheMiniGamesHaveTheirSettingsAndCanBeWon) { EXPECT_EQ(gd::join(gd::check_mini_games()), ""); }

// Every level of the campaign has its ambient sounds, its music and its objects' state sounds.
TEST_F(GameData, EveryLevelHasItsAmbientSoundsAndMusic) { EXPECT_EQ(gd::join(gd::check_level_sounds()), ""); }

// The in-level interface and the tutor have their skin, pictures and texts, laid out together.
TEST_F(GameData, TheInterfaceAndTheTutorHaveTheirSkin) { EXPECT_EQ(gd::join(gd::check_interface()), ""); }

// The wide rooms scroll only with the pointer near the view's sides.
TEST_F(GameData, TheWideRoomsScrollOnlyAtTheViewsSides) { EXPECT_EQ(gd::join(gd::check_scrolling_zones()), ""); }

// Both loading screens fill their bars over the slots their backgrounds draw.
// The level editor's panel: its controls in the panel and apart, its lists whole lines high, its
// labels named and clear of the controls.
TEST_F(GameData, TheEditorPanelsControlsLieApartWithTheirLabels) { EXPECT_EQ(gd::join(gd::check_editor_panel()), ""); }

TEST_F(GameData, TheLoadingScreensShowTheirBarsOnTheirSlots) { EXPECT_EQ(gd::join(gd::check_loading_screens()), ""); }

// The campaign map, the comics and the quest dialog have their skin, and their pictures leave the
// controls in view.
TEST_F(GameData, TheStoryScreensHaveTheirSkin) { EXPECT_EQ(gd::join(gd::check_story_screens()), ""); }

// The groups load through the resource manager in the game's order, and the skins read them.
TEST_F(GameData, TheGameStartsOnItsData) { EXPECT_EQ(gd::join(gd::check_startup()), ""); }

// Paths are found through the platform's case-insensitive resolution whatever the spelling.
TEST_F(GameData, PathsAreFoundWhateverTheirCaseAndSeparators)
{
    for (const char* spelling : {"Data/Gui/Backgrounds/menu-title.png", "data\\gui\\backgrounds\\MENU-TITLE",
                                 "DATA//Gui//Backgrounds//menu-title"})
        EXPECT_FALSE(gd::find(spelling).empty()) << spelling;
    EXPECT_TRUE(gd::find("Data/Gui/Backgrounds/no-such-picture").empty());
}

// Running the tools again gives the same bytes: every command of the target runs once more into a
// fresh folder, and each file it writes equals the one in the build folder.
TEST(GameDataTools, RunningTheToolsAgainGivesTheSameBytes)
{
    std::ifstream list(testsupport::binary_dir() + "/game_data_commands.txt");
    ASSERT_TRUE(list) << "build the target game_data first";
    testsupport::TempDir out;
    // The hand-written text first, as the target copies it: the markings read the level descriptions.
    const fs::path text = fs::path(testsupport::source_dir()) / "data";
    for (const auto& entry : fs::recursive_directory_iterator(text))
        if (entry.is_regular_file() && entry.path().filename() != "README.md") {
            const fs::path to = out.path() / fs::relative(entry.path(), text);
            fs::create_directories(to.parent_path());
            fs::copy_file(entry.path(), to);
        }
    std::string line;
    int commands = 0;
    while (std::getline(list, line)) {
        if (line.empty())
            continue;
        std::vector<std::string> words;
        std::stringstream split(line);
        for (std::string word; std::getline(split, word, '|');) {
            for (std::size_t at; (at = word.find("@OUT@")) != std::string::npos;)
                word.replace(at, 5, out.str());
            words.push_back(word);
        }
        const std::string program = testsupport::binary_dir() + "/bin/" + words.front();
        words.erase(words.begin());
        fs::create_directories(out.path() / "Data" / "Fonts");
        const auto result = testsupport::run_child(program, words);
        ASSERT_TRUE(result.exited && result.exit_code == 0) << line;
        ++commands;
    }
    EXPECT_GE(commands, 3);

    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out.path())) {
        if (!entry.is_regular_file())
            continue;
        const fs::path rel = fs::relative(entry.path(), out.path());
        const bool sheet = !rel.has_parent_path() && rel.extension() == ".png";
        const fs::path built = sheet ? fs::path(testsupport::binary_dir()) / rel : fs::path(gd::data_folder()) / rel;
        EXPECT_TRUE(testsupport::read_file(entry.path()) == testsupport::read_file(built)) << rel;
        ++compared;
    }
    EXPECT_GE(compared, 100);
}

// The contact sheets show every picture: they are written, decode, and are tall enough for them.
TEST(GameDataTools, TheContactSheetsAreWrittenToTheBuildFolder)
{
    int height = 0;
    for (const char* name : {"/contact_sheet.png", "/contact_sheet_game.png"}) {
        std::unique_ptr<ImageLib::Image> sheet(ImageLib::LoadImageFile(testsupport::binary_dir() + name, false));
        ASSERT_TRUE(sheet) << name;
        EXPECT_GE(sheet->width, 6 * 180) << name;
        height += sheet->height;
    }
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(gd::data_folder()))
        pictures += entry.path().extension() == ".png" && entry.path().parent_path().filename() != "Fonts";
    const int rows = (pictures + 5) / 6;
    EXPECT_GE(height, rows * 180);
}

} // namespace
