// MPEG audio (MP3) decoding, by libmpg123.
//
// A decoder reads a whole file's bytes that the caller keeps alive and gives
// 16-bit signed samples in the host's byte order, channels interleaved. The
// stream's first frames fix the channel count (1 or 2) and the rate; a stream
// whose later frames change either ends where the change begins, so that the
// frames given always match channels() and rate(). Nothing is printed on
// damaged input: the decoder skips what it cannot read or ends early.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::mp3 {

class Decoder {
public:
    // A decoder at the first frame; null when no MPEG audio frame is found.
    static std::unique_ptr<Decoder> open(const void* data, std::size_t size);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    int channels() const;
    int rate() const;
    // Decodes up to `frames` frames; the number given, 0 at the end (or where
    // the stream is damaged beyond repair or changes its format).
    int read_frames(std::int16_t* out, int frames);
    // Moves to a frame counted from the start; false when it is past the end
    // or cannot be reached.
    bool seek_frame(std::int64_t frame);

    struct Impl;

private:
    explicit Decoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};

} // namespace platform::mp3
