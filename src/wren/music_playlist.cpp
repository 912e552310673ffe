/*
 * Drives the application's music interface through numeric song ids and runs a playlist over it.
 * Songs named one per line in a pak file are loaded one at a time under ids from a process-wide
 * counter and faded in without looping. update moves on once the current song stops. A replaced
 * song is faded out and kept in a list until it stops playing, then unloaded. Without an
 * application or music interface the calls do nothing.
 */
#include "wren/music_playlist.h"

#include <cstdlib>
#include <list>

#include "base/log.h"
#include "framework/app/app_base.h"
#include "framework/music/music_interface.h"
#include "framework/pak/pak_interface.h"
#include "framework/sound/sound_manager.h"

namespace ravel::wren {

namespace {

Wren::MusicInterface* music() { return Wren::gAppBase != nullptr ? Wren::gAppBase->mMusicInterface.get() : nullptr; }

bool sound_ready()
{
    return Wren::gAppBase != nullptr && Wren::gAppBase->mSoundManager != nullptr &&
           Wren::gAppBase->mSoundManager->IsReady();
}

std::int32_t& song_counter()
{
    static std::int32_t counter = 0;
    return counter;
}

constexpr int kLineBuffer = 1024;

} // namespace

std::int32_t load_music(const std::string& path)
{
    Wren::MusicInterface* player = music();
    if (player == nullptr)
        return -1;
    // Ids only count up and are never reused; -1 means no song, which the playlist tests for.
    const std::int32_t id = song_counter()++;
    player->LoadMusic(id, path);
    return id;
}

void unload_music(std::int32_t id)
{
    if (Wren::MusicInterface* player = music())
        player->UnloadMusic(id);
}

bool is_music_playing(std::int32_t id)
{
    Wren::MusicInterface* player = music();
    return player != nullptr && player->IsMusicPlaying(id);
}

void fade_in_music(std::int32_t id, int offset, double speed, bool no_loop)
{
    if (Wren::MusicInterface* player = music())
        player->FadeInMusic(id, offset, speed, no_loop);
}

void fade_out_music(std::int32_t id, bool stop, double speed)
{
    if (Wren::MusicInterface* player = music())
        player->FadeOutMusic(id, stop, speed);
}

bool read_playlist(const std::string& path, std::vector<std::string>& songs)
{
    Wren::PakFile* file = Wren::PakOpen(path, "r");
    if (file == nullptr)
        return false;
    // The list is cleared only once the file opened, so a failed read leaves the caller's songs as
    // they were.
    songs.clear();
    char buffer[kLineBuffer];
    while (Wren::PakGetLine(buffer, kLineBuffer, file) != nullptr) {
        std::string line(buffer);
        // The C library keeps carriage returns here, so they are cut as well as the line feed.
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        songs.push_back(std::move(line));
    }
    Wren::PakClose(file);
    return true;
}

bool playlist_exists(const std::string& path)
{
    Wren::PakFile* file = Wren::PakOpen(path, "r");
    if (file == nullptr)
        return false;
    Wren::PakClose(file);
    return true;
}

struct MusicPlaylist::Impl_ {
    bool started = false;
    // 0 plays in list order, 1 at random; any other order plays nothing further.
    std::int32_t order = 0;
    std::vector<std::string> songs;
    std::int32_t current_song = -1;
    std::int32_t current_index = -1;
    std::list<std::int32_t> fading_songs;
    double fade_in_speed = 0.002;
    double fade_out_speed = 0.002;
    std::string file;
    // Whether the current song was seen playing, and how many songs in a row never were.
    bool seen_playing = false;
    // Reset by every song seen playing, by load and by start; reaching the song count ends the
    // playlist's tries.
    std::size_t failed_in_a_row = 0;
};

MusicPlaylist::MusicPlaylist() : m_(std::make_unique<Impl_>()) {}

MusicPlaylist::~MusicPlaylist() = default;

bool MusicPlaylist::load(const std::string& path)
{
    std::vector<std::string> songs;
    if (!read_playlist(path, songs))
        return false;
    m_->file = path;
    m_->songs = std::move(songs);
    // The current song and index are left alone; an index past the new list's end wraps to 0 at
    // the next sequential step.
    m_->failed_in_a_row = 0;
    return true;
}

const std::string& MusicPlaylist::file() const { return m_->file; }

const std::vector<std::string>& MusicPlaylist::songs() const { return m_->songs; }

void MusicPlaylist::set_order(std::int32_t order) { m_->order = order; }

std::int32_t MusicPlaylist::order() const { return m_->order; }

void MusicPlaylist::set_fade_in_speed(double speed) { m_->fade_in_speed = speed; }

void MusicPlaylist::set_fade_out_speed(double speed) { m_->fade_out_speed = speed; }

bool MusicPlaylist::is_started() const { return m_->started; }

std::int32_t MusicPlaylist::current_song() const { return m_->current_song; }

std::int32_t MusicPlaylist::current_index() const { return m_->current_index; }

void MusicPlaylist::start()
{
    m_->started = true;
    m_->failed_in_a_row = 0;
    play_next();
}

void MusicPlaylist::stop()
{
    m_->started = false;
    if (m_->current_song != -1) {
        fade_out_music(m_->current_song, true, m_->fade_out_speed);
        m_->fading_songs.push_back(m_->current_song);
        m_->current_song = -1;
    }
    // Resetting the index makes a later start in order 0 begin at the first song.
    m_->current_index = -1;
}

void MusicPlaylist::play_next()
{
    // Without a ready sound manager nothing changes, not even the current song.
    if (!sound_ready())
        return;
    if (m_->current_song != -1) {
        fade_out_music(m_->current_song, true, m_->fade_out_speed);
        m_->fading_songs.push_back(m_->current_song);
        m_->current_song = -1;
    }
    const auto count = static_cast<std::int32_t>(m_->songs.size());
    if (count == 0)
        return;
    // Example: with 3 songs, index 2 or -1 goes to 0 and index 0 goes to 1.
    if (m_->order == 0)
        m_->current_index = m_->current_index == -1 || m_->current_index + 1 >= count ? 0 : m_->current_index + 1;
    else if (m_->order == 1)
        m_->current_index = std::rand() % count;
    else
        return;
    m_->current_song = load_music(m_->songs[static_cast<std::size_t>(m_->current_index)]);
    m_->seen_playing = false;
    // Played without looping, so the song ends by itself and the next update moves on.
    fade_in_music(m_->current_song, 0, m_->fade_in_speed, true);
}

void MusicPlaylist::update()
{
    // While stopped or without a current song, even finished fading songs stay loaded.
    if (!m_->started || m_->current_song == -1)
        return;
    for (auto it = m_->fading_songs.begin(); it != m_->fading_songs.end();) {
        if (is_music_playing(*it)) {
            ++it;
            continue;
        }
        unload_music(*it);
        it = m_->fading_songs.erase(it);
    }
    if (is_music_playing(m_->current_song)) {
        m_->seen_playing = true;
        m_->failed_in_a_row = 0;
        return;
    }
    // seen_playing short-circuits the count, so a song that played and ended just moves on.
    // Example: 3 songs that never play reach 3 on the third failing update and stop there.
    if (!m_->seen_playing && ++m_->failed_in_a_row >= m_->songs.size()) {
        // A whole round of songs that never played: trying again would load them for ever.
        log_error.entry() << "No song of the playlist " << m_->file << " could be played (" << m_->songs.size()
                          << " tried); the playlist stops trying\n";
        unload_music(m_->current_song);
        // With no current song, update returns at once until another song is loaded.
        m_->current_song = -1;
        return;
    }
    play_next();
}

} // namespace ravel::wren
