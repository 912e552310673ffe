// The application lets go of the sounds played by path before its sound manager goes.
#include <gtest/gtest.h>

#include <memory>

#include "framework/sound/dsound_manager.h"
#include "support/files.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"
#include "wren/app.h"
#include "wren/sound_by_path.h"

namespace {

using namespace ravel::wren;

struct QuietApp : App {
    bool HandleChangeDir(const std::string&) override { return true; }
    bool is_finished() override { return false; }
    ScreenSystem* create_screen_system() override { return nullptr; }
};

TEST(AppSounds, SoundsPlayedByPathAreReleasedWithTheApplication)
{
    testsupport::TempDir dir;
    const std::string sound = dir.file("data/sound/loop.wav");
    testsupport::write_file(sound, soundtest::PcmWav(1, 22050, {1, 2, 3, 4}));
    for (int run = 0; run < 2; ++run) {
        QuietApp app;
        app.mSoundManager = std::make_unique<Wren::DSoundManager>(platform::audio::Mixer::create_offline());
        // Every run starts at handle 1, and the second run never touches the first run's instances.
        EXPECT_EQ(play_sound(sound, true), 1) << run;
        EXPECT_EQ(play_sound(sound, false), 2) << run;
    }
}

} // namespace
