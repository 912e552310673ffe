// The player's settings: the defaults of a first start, the snapshot the options screen edits,
// and what applying it switches and writes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/app/app_base.h"
#include "gui/app/user_settings.h"
#include "wren/config_file.h"

namespace {

using ravel::gloam::GameSettings;

// An application object that notes the mode switches instead of making windows.
class SwitchRecorder : public Wren::WrenAppBase {
public:
    void SwitchScreenMode(bool windowed, bool is3D, bool force) override
    {
        switches.push_back({windowed, is3D});
        EXPECT_FALSE(force);
    }
    std::vector<std::pair<bool, bool>> switches;
};

class UserSettingsTest : public ::testing::Test {
protected:
    // No file: the user configuration starts empty.
    void SetUp() override { store().load(""); }
    void TearDown() override { store().load(""); }
    static ravel::wren::ConfigFile& store() { return ravel::wren::user_config(); }
    static std::string text(const char* key)
    {
        const auto* attribute = store().find(key);
        return attribute ? attribute->text() : "<missing>";
    }

    SwitchRecorder app;
};

TEST_F(UserSettingsTest, AFirstStartRunsFullScreenBecauseTheValuesWriteTheirDefaultsFirst)
{
    store().changed(); // what the application does right after loading the user file
    EXPECT_TRUE(store().get<bool>("screen/@full_screen", false));
    GameSettings settings(nullptr);
    EXPECT_TRUE(settings.full_screen());
    EXPECT_TRUE(settings.acceleration_3d());
    EXPECT_TRUE(settings.custom_cursors());
    EXPECT_EQ(settings.sound_volume(), 50);
    EXPECT_EQ(settings.music_volume(), 50);
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.5);
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.5);
}

TEST_F(UserSettingsTest, ASnapshotOfMissingKeysWritesItsOwnStartValues)
{
    GameSettings settings(nullptr);
    EXPECT_FALSE(settings.full_screen()); // the snapshot's start value differs from the global's
    EXPECT_EQ(text("screen/@full_screen"), "false");
    EXPECT_EQ(text("screen/@acceleration_3d"), "true");
    EXPECT_EQ(text("music/@volume"), "50");
}

TEST_F(UserSettingsTest, ApplySwitchesOnlyWhenTheModeChangedAndAlwaysWritesAllFive)
{
    store().set<bool>("screen/@full_screen", true);
    store().set<bool>("screen/@acceleration_3d", true);
    store().set<bool>("screen/@custom_cursors", true);
    store().set<int>("sound/@volume", 20);
    store().set<int>("music/@volume", 30);

    {
        // Unchanged mode: no switch, but the cursors and all five keys are written.
        GameSettings settings(nullptr);
        settings.set_custom_cursors(false);
        settings.set_music_volume(70);
        EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.7); // at once, before apply
        app.mCustomCursors = true;
        settings.apply();
        EXPECT_TRUE(app.switches.empty());
        EXPECT_FALSE(app.mCustomCursors);
        EXPECT_EQ(text("screen/@custom_cursors"), "0");
        EXPECT_EQ(text("music/@volume"), "70");
        EXPECT_EQ(text("sound/@volume"), "20");
    }
    {
        // Only 3-D changed: the switch keeps the current full-screen choice.
        GameSettings settings(nullptr);
        settings.set_acceleration_3d(false);
        settings.apply();
        ASSERT_EQ(app.switches.size(), 1u);
        EXPECT_EQ(app.switches[0], std::make_pair(false, false)); // not windowed, no 3-D
        EXPECT_FALSE(store().get<bool>("screen/@acceleration_3d", true));
    }
    {
        // Full screen changed.
        GameSettings settings(nullptr);
        settings.set_full_screen(false);
        settings.apply();
        ASSERT_EQ(app.switches.size(), 2u);
        EXPECT_EQ(app.switches[1], std::make_pair(true, false));
    }
}

TEST_F(UserSettingsTest, ASnapshotNotAppliedChangesNoKey)
{
    store().set<int>("sound/@volume", 20);
    {
        GameSettings settings(nullptr);
        settings.set_sound_volume(90);
        settings.set_full_screen(true);
    }
    EXPECT_EQ(text("sound/@volume"), "20");
    EXPECT_EQ(text("screen/@full_screen"), "false");
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.9); // the volume set through the setter stays in effect
    EXPECT_TRUE(app.switches.empty());
}

TEST_F(UserSettingsTest, AnUnreadableValueReadsAsItsFallback)
{
    store().set_text("sound/@volume", "loud");
    GameSettings settings(nullptr);
    EXPECT_EQ(settings.sound_volume(), 0);
}

} // namespace
