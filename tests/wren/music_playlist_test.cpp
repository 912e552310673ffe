// Music playlists: reading the file, the order of songs, fading and unloading, sound that is not
// ready, and a playlist whose songs all fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/app/app_test_support.h"
#include "framework/music/music_interface.h"
#include "framework/sound/dsound_manager.h"
#include "support/files.h"
#include "support/fuzz_seeds.h"
#include "support/process_log.h"
#include "support/temp_dir.h"
#include "wren/music_playlist.h"

namespace {

using namespace ravel::wren;
using Strings = std::vector<std::string>;

// A music player that notes what it is asked; a song plays from its fade-in until the test ends
// it, unless its file is one of the failing ones.
class NotingPlayer : public Wren::MusicInterface {
public:
    Strings loaded;
    std::map<int, std::string> files;
    std::set<int> playing;
    std::vector<int> faded_out;
    std::vector<int> unloaded;
    std::set<std::string> failing;

    bool LoadMusic(int songId, const std::string& fileName) override
    {
        loaded.push_back(fileName);
        files[songId] = fileName;
        return failing.count(fileName) == 0;
    }
    void FadeInMusic(int songId, int, double, bool noLoop) override
    {
        EXPECT_TRUE(noLoop);
        if (failing.count(files[songId]) == 0)
            playing.insert(songId);
    }
    void FadeOutMusic(int songId, bool stopWhenSilent, double) override
    {
        EXPECT_TRUE(stopWhenSilent);
        faded_out.push_back(songId);
    }
    void UnloadMusic(int songId) override { unloaded.push_back(songId); }
    bool IsMusicPlaying(int songId) override { return playing.count(songId) != 0; }
};

struct Playlists : ::testing::Test {
    testsupport::TempDir dir;
    apptest::PrivateFolders folders;
    Wren::WrenAppBase app;
    NotingPlayer* player = nullptr;

    void SetUp() override
    {
        auto made = std::make_unique<NotingPlayer>();
        player = made.get();
        app.mMusicInterface = std::move(made);
        app.mSoundManager = std::make_unique<Wren::DSoundManager>(platform::audio::Mixer::create_offline());
    }
    std::string playlist(const std::string& text)
    {
        testsupport::write_file(dir.file("playlist.txt"), text);
        return dir.file("playlist.txt");
    }
    // The current song ends by itself.
    void end_current(const MusicPlaylist& list) { player->playing.erase(list.current_song()); }
};

TEST(PlaylistFile, LinesBecomeEntriesWithoutTheirLineEnds)
{
    testsupport::TempDir dir;
    struct Case {
        const char* seed; // the name the file is kept under as a fuzz seed
        std::string text;
        Strings songs;
    };
    const std::string long_line(1500, 'x');
    for (const Case& c :
         {Case{"one_line.txt", "one.ogg", {"one.ogg"}}, Case{"crlf.txt", "a.ogg\r\nb.ogg\r\n", {"a.ogg", "b.ogg"}},
          Case{"empty_line.txt", "a\n\nb\n", {"a", "", "b"}}, Case{"lone_cr.txt", "a\rb\n", {"ab"}},
          Case{"empty.txt", "", {}},
          Case{"long_line.txt", long_line + "\n", {long_line.substr(0, 1023), long_line.substr(1023)}}}) {
        testsupport::write_file(dir.file("list.txt"), c.text);
        testsupport::keep_fuzz_seed("music_playlist", c.seed, c.text);
        Strings songs{"left over"};
        ASSERT_TRUE(read_playlist(dir.file("list.txt"), songs));
        EXPECT_EQ(songs, c.songs) << c.text.substr(0, 20);
    }
    Strings kept{"kept"};
    EXPECT_FALSE(read_playlist(dir.file("missing.txt"), kept));
    EXPECT_EQ(kept, Strings{"kept"});
}

TEST_F(Playlists, SongsPlayInFileOrderAndWrapAndFadedSongsAreUnloaded)
{
    MusicPlaylist list;
    ASSERT_TRUE(list.load(playlist("a.ogg\r\nb.ogg\r\nc.ogg\r\n")));
    EXPECT_EQ(list.songs(), (Strings{"a.ogg", "b.ogg", "c.ogg"}));
    list.update(); // not started: nothing
    EXPECT_TRUE(player->loaded.empty());
    list.start();
    std::vector<int> indexes{list.current_index()};
    for (int i = 0; i < 3; ++i) {
        list.update(); // still playing: nothing changes
        end_current(list);
        list.update();
        indexes.push_back(list.current_index());
    }
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(player->loaded, (Strings{"a.ogg", "b.ogg", "c.ogg", "a.ogg"}));
    // Each song that ended was faded out and, no longer playing, unloaded at the next update.
    EXPECT_EQ(player->faded_out.size(), 3u);
    list.update();
    EXPECT_EQ(player->unloaded, player->faded_out);

    // Stopping fades the song out; it is unloaded only once the playlist runs again.
    const int last = list.current_song();
    list.stop();
    EXPECT_EQ(player->faded_out.back(), last);
    EXPECT_EQ(list.current_index(), -1);
    player->playing.erase(last);
    list.update();
    EXPECT_EQ(std::count(player->unloaded.begin(), player->unloaded.end(), last), 0);
    list.start();
    EXPECT_EQ(list.current_index(), 0);
    list.update();
    EXPECT_EQ(std::count(player->unloaded.begin(), player->unloaded.end(), last), 1);

    // A file that cannot be opened changes nothing.
    EXPECT_FALSE(list.load(dir.file("none.txt")));
    EXPECT_EQ(list.file(), dir.file("playlist.txt"));
    EXPECT_EQ(list.songs().size(), 3u);
}

TEST_F(Playlists, WithoutReadySoundOrSongsOrAKnownOrderNothingPlays)
{
    MusicPlaylist list;
    ASSERT_TRUE(list.load(playlist("a.ogg\nb.ogg\n")));
    list.set_order(2);
    list.start();
    EXPECT_EQ(list.current_song(), -1);
    list.stop();

    list.set_order(0);
    app.mSoundManager = std::make_unique<Wren::DSoundManager>(nullptr); // no output: not ready
    list.start();
    list.update();
    app.mSoundManager = std::make_unique<Wren::DSoundManager>(platform::audio::Mixer::create_offline());
    list.update(); // no song became current: no retry
    EXPECT_TRUE(player->loaded.empty());

    MusicPlaylist empty;
    ASSERT_TRUE(empty.load(playlist("")));
    empty.start();
    empty.update();
    EXPECT_TRUE(player->loaded.empty());
}

TEST_F(Playlists, APlaylistWhoseSongsAllFailLoadsEachOnceAndStops)
{
    player->failing = {"a.ogg", "b.ogg", "c.ogg"};
    MusicPlaylist list;
    ASSERT_TRUE(list.load(playlist("a.ogg\nb.ogg\nc.ogg\n")));
    testsupport::ProcessLogTail log;
    list.start();
    for (int i = 0; i < 10; ++i)
        list.update();
    EXPECT_EQ(player->loaded, (Strings{"a.ogg", "b.ogg", "c.ogg"}));
    EXPECT_EQ(list.current_song(), -1);
    EXPECT_EQ(log.count("No song of the playlist " + dir.file("playlist.txt") + " could be played (3 tried)"), 1u);

    // One good song among failing ones keeps the playlist going.
    player->failing = {"a.ogg", "c.ogg"};
    player->loaded.clear();
    list.start();
    for (int i = 0; i < 4; ++i)
        list.update();
    EXPECT_EQ(player->loaded, (Strings{"a.ogg", "b.ogg"}));
    end_current(list);
    list.update();
    list.update();
    list.update();
    EXPECT_EQ(player->loaded, (Strings{"a.ogg", "b.ogg", "c.ogg", "a.ogg", "b.ogg"}));
}

} // namespace
