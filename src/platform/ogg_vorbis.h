// Ogg Vorbis decoding (the integer decoder, Tremor).
//
// A decoder reads its bytes from a ByteSource that the caller provides (a
// file of the pack layer, a memory block). Output is 16-bit signed samples in
// the host's byte order, channels interleaved. A chained stream whose later
// part changes the channel count or the rate ends where the change begins, so
// that the frames given always match channels() and rate().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::vorbis {

// Where the decoder's bytes come from. Seeking is optional: a source that
// cannot seek returns false, and the decoder then plays it once from the
// start (no length is known and seeking fails).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `count` bytes; the number read, 0 at the end or on failure.
    virtual std::size_t read(void* buffer, std::size_t count) = 0;
    // whence: 0 from the start, 1 from the current position, 2 from the end.
    virtual bool seek(std::int64_t offset, int whence) = 0;
    // The position, -1 when unknown.
    virtual std::int64_t tell() = 0;
};

// A ByteSource over bytes the caller keeps alive.
class MemorySource : public ByteSource {
public:
    MemorySource(const void* data, std::size_t size) : mData(static_cast<const std::uint8_t*>(data)), mSize(size) {}
    std::size_t read(void* buffer, std::size_t count) override;
    bool seek(std::int64_t offset, int whence) override;
    std::int64_t tell() override { return static_cast<std::int64_t>(mPos); }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};

class Decoder {
public:
    // A decoder on the source's stream; null when it is not Ogg Vorbis (the
    // source is destroyed then).
    static std::unique_ptr<Decoder> open(std::unique_ptr<ByteSource> source);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    int channels() const;
    int rate() const;
    // Frames of the whole stream as its last page states them; -1 when the
    // source cannot seek. The stream may decode to fewer (or more) frames.
    std::int64_t total_frames() const;
    // Decodes up to `bytes` bytes (whole frames); the number of bytes given,
    // 0 at the end, below 0 on a damaged stream.
    long read(void* out, int bytes);
    // Decodes up to `frames` whole frames; the number given, short only at
    // the end or on a damaged stream.
    int read_frames(std::int16_t* out, int frames);
    // Moves to a frame; false when the source cannot seek or the frame is
    // out of the stream.
    bool seek_frame(std::int64_t frame);

    struct Impl;

private:
    explicit Decoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};

} // namespace platform::vorbis
