// Tracker modules (MOD, S3M, XM, IT and their kin), rendered by libopenmpt.
//
// A module is opened from a copy of the file's bytes and renders 16-bit
// signed stereo frames, interleaved, at the rate asked for. A module plays
// its order list from the position set last (order 0 at first); when it
// reaches the end of the song it either stops (render answers 0 frames) or,
// looping, goes on from the song's restart position for ever.
//
// Positions: an order is an index into the song's order list; the time of a
// position is counted in seconds from the start of the song as it plays.
// Nothing here touches an output device; the mixer (platform/audio.h) pulls
// the frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::module {

class Module {
public:
    // Null when the bytes are not a module the library knows (nothing is
    // printed; the reason is dropped).
    static std::unique_ptr<Module> open(const void* data, std::size_t size);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The module's kind in lower case ("mod", "s3m", "xm", "it", ...).
    std::string kind() const;
    int order_count() const;
    int current_order() const;
    // Moves to the first row of an order; false (the position unchanged)
    // when the order is not in the list. The new position is given in seconds.
    bool set_order(int order, double& seconds);
    // Moves to a time from the start of the song; false when it cannot.
    bool set_seconds(double seconds);
    // Looping goes on past the end from the restart position; not looping
    // ends the song there.
    void set_looping(bool looping);
    // Renders up to `frames` stereo frames at `rate` Hz; the number given, 0
    // at the end of a song that does not loop.
    int render(int rate, std::int16_t* out, int frames);

    struct Impl;

private:
    explicit Module(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};

} // namespace platform::module
