// A tracker module (MOD, S3M, XM, IT, ...) as a mixer stream: rendered as it
// plays, 44100 Hz stereo.
//
// The stream's frames are the song's time from its start. Seeking to a frame
// moves to the song's row at that time; MoveToOrder moves to the first row of
// an order of the song's order list and gives the frame it begins at, which
// the caller then sets as the voice's position (the stream takes that one
// seek as already done). A module that does not loop ends at the end of its
// song; a looping one goes on from its restart position for ever.
//
// The mixer reads the stream on its own thread: change a stream that is on a
// voice only under a Mixer::Hold.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio.h"

namespace platform::module {
class Module;
}

namespace Wren {

class ModuleStream : public platform::audio::Stream {
public:
    // Null when the bytes are not a module.
    static std::unique_ptr<ModuleStream> Open(const std::string& fileBytes);
    ~ModuleStream() override;

    platform::audio::PcmFormat format() const override;
    int read(std::int16_t* out, int frames) override;
    bool seek(std::int64_t frame) override;

    void SetLooping(bool looping);
    // The frame at which the order begins, or -1 (and no move) when the song
    // has no such order.
    std::int64_t MoveToOrder(int order);
    int CurrentOrder() const;
    int OrderCount() const;

private:
    explicit ModuleStream(std::unique_ptr<platform::module::Module> module);
    std::unique_ptr<platform::module::Module> mModule;
    std::int64_t mOrderFrame = -1; // the frame MoveToOrder reached, until the voice seeks to it
};

} // namespace Wren
