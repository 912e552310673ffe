// Background music from a playlist file, and the small music functions over the application's
// music player.
//
// A playlist file is text naming one music file a line, read through the pack layer (the archive
// first): every line is an entry, empty ones included; one final line feed and then one final
// carriage return are cut (a line longer than 1023 bytes becomes several entries). Paths go to the
// music player unchanged.
//
// Contract:
// - start plays the next song (nothing while the sound manager is not ready, and nothing later
//   either: update only moves on from a current song). Songs fade in once without looping; update
//   starts the next song when the current one has ended and unloads songs that have faded out.
// - Order 0 plays the file's order and wraps; order 1 picks at random (the C library's rand);
//   any other order plays nothing.
// - stop fades the current song out; it is unloaded by an update once the playlist runs again.
// - A song that is never seen playing counts as failed; when as many songs in a row as the list
//   holds have failed, the playlist logs it and stops trying until the next start or load.
// - The destructor stops and unloads nothing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ravel::wren {

// The music functions do nothing (and answer -1 or false) without an application or a music
// player. Song ids come from one counter of the process and are never reused.
std::int32_t load_music(const std::string& path);
void unload_music(std::int32_t id);
bool is_music_playing(std::int32_t id);
void fade_in_music(std::int32_t id, int offset, double speed, bool no_loop);
void fade_out_music(std::int32_t id, bool stop, double speed);

// The entries of a playlist file; false when it cannot be opened.
bool read_playlist(const std::string& path, std::vector<std::string>& songs);
// Whether a playlist file can be opened through the pack layer: loose, or inside an archive.
bool playlist_exists(const std::string& path);

class MusicPlaylist {
public:
    MusicPlaylist();
    ~MusicPlaylist();
    MusicPlaylist(const MusicPlaylist&) = delete;
    MusicPlaylist& operator=(const MusicPlaylist&) = delete;

    // Reads the file's songs and remembers the file; false, with nothing changed, when it cannot
    // be opened. A song playing now goes on.
    bool load(const std::string& path);
    const std::string& file() const;
    const std::vector<std::string>& songs() const;

    void set_order(std::int32_t order);
    std::int32_t order() const;
    void set_fade_in_speed(double speed);
    void set_fade_out_speed(double speed);

    void start();
    void stop();
    void update();

    bool is_started() const;
    // The song id playing now (-1 for none) and its index in the songs (-1 before the first).
    std::int32_t current_song() const;
    std::int32_t current_index() const;

private:
    void play_next();

    struct Impl_;
    std::unique_ptr<Impl_> m_;
};

} // namespace ravel::wren
