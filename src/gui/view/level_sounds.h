// The ambient sounds of a level, played on the game's clock (its play time, which stands still
// while the game is paused).
//
// Contract:
// - init(path) reads "sounds/sound<i>/@fname", "@looped", "@time_interval" for i = 0, 1, ... up to
//   the first i that lacks any of the three; a file that does not load gives no sounds, and a
//   "looped" text that is no bool ends the list there (logged). A looped sound starts at once; a
//   one-shot sound is first heard one random interval after init.
// - A sound's file is "data//sound//game//amb//" + fname, kept inside that folder
//   (sound_path_inside); a name that leaves it is never played.
// - update (every frame, also while paused) starts again every one-shot sound whose time came and
//   plans its next time: clock + random_float(min, max).
// - The destructor stops the looped sounds that play (a handle other than 0); one-shot sounds are
//   left to finish.
// - Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/math.h"

namespace ravel::gloam::gui {

struct LevelSound {
    std::string fname;
    bool looped = false;
    ravel::math::Vector2f time_interval;
    float next_time = 0.0f;
    std::int32_t sound = 0;
};

class LevelSoundsPlayer {
public:
    // The clock: the game's play time in seconds.
    explicit LevelSoundsPlayer(std::function<float()> clock) : clock_(std::move(clock)) {}
    ~LevelSoundsPlayer();
    LevelSoundsPlayer(const LevelSoundsPlayer&) = delete;
    LevelSoundsPlayer& operator=(const LevelSoundsPlayer&) = delete;

    void init(const std::string& path);
    void update();
    // Stops the looped sounds and forgets every sound.
    void clear();

    const std::vector<LevelSound>& sounds() const { return sounds_; }

private:
    void start(LevelSound& sound);
    void schedule(LevelSound& sound);

    std::function<float()> clock_;
    std::vector<LevelSound> sounds_;
};

} // namespace ravel::gloam::gui
