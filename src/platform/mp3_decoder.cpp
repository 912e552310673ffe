/*
 * Decodes MP3 data held in memory through libmpg123. open gives the library a Memory cursor
 * through its own read and seek callbacks, limits output to 16-bit samples and records the
 * stream's first format in Impl. read_frames pulls bytes until the request is filled and sets the
 * ended flag when the format changes or the library reports an error, and seek_frame clears that
 * flag. The caller's bytes are referenced through the cursor, so they must outlive the decoder.
 */
#include "platform/mp3_decoder.h"

#include <mpg123.h>

#include <cstring>
#include <mutex>

namespace platform::mp3 {

namespace {

// The library keeps tables it builds once per process.
void init_library()
{
    static std::once_flag once;
    // call_once runs mpg123_init a single time even when several threads open decoders at once.
    std::call_once(once, [] { mpg123_init(); });
}

// A read cursor over the caller's bytes; pos stays within 0..size because memory_seek refuses any
// target outside it.
struct Memory {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
};

ssize_t memory_read(void* handle, void* buffer, size_t count)
{
    Memory& m = *static_cast<Memory*>(handle);
    // At the end pos equals size, so n is 0, which the library reads as the end of input.
    const std::size_t n = std::min(count, m.size - m.pos);
    std::memcpy(buffer, m.data + m.pos, n);
    m.pos += n;
    return static_cast<ssize_t>(n);
}

off_t memory_seek(void* handle, off_t offset, int whence)
{
    Memory& m = *static_cast<Memory*>(handle);
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<std::int64_t>(m.pos);
    else if (whence == SEEK_END)
        base = static_cast<std::int64_t>(m.size);
    else if (whence != SEEK_SET)
        return -1;
    // Example: with size 1000 and pos 400, SEEK_CUR by -500 gives -100 and is refused, while
    // SEEK_END by 0 gives 1000, the position just past the last byte, and is allowed.
    const std::int64_t target = base + static_cast<std::int64_t>(offset);
    if (target < 0 || target > static_cast<std::int64_t>(m.size))
        return -1;
    m.pos = static_cast<std::size_t>(target);
    return static_cast<off_t>(target);
}

} // namespace

struct Decoder::Impl {
    mpg123_handle* handle = nullptr;
    Memory memory;
    int channels = 0;
    long rate = 0;
    bool ended = false;

    ~Impl()
    {
        if (handle != nullptr) {
            mpg123_close(handle);
            mpg123_delete(handle);
        }
    }

    // Whether the stream's format is still the one it started with.
    bool same_format()
    {
        long r = 0;
        int c = 0, encoding = 0;
        // read_frames counts channels * 2 bytes per frame, so any change in rate, channel count or
        // encoding would misframe the output.
        return mpg123_getformat(handle, &r, &c, &encoding) == MPG123_OK && r == rate && c == channels &&
               encoding == MPG123_ENC_SIGNED_16;
    }
};

Decoder::Decoder(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

Decoder::~Decoder() = default;

std::unique_ptr<Decoder> Decoder::open(const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    init_library();
    auto impl = std::make_unique<Impl>();
    impl->handle = mpg123_new(nullptr, nullptr);
    if (impl->handle == nullptr)
        return nullptr;
    mpg123_handle* h = impl->handle;
    // MPG123_QUIET keeps the library from writing notes about damaged input to the standard error
    // stream.
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Every rate the library knows, as 16-bit samples of the stream's own channels.
    mpg123_format_none(h);
    const long* rates = nullptr;
    std::size_t rate_count = 0;
    mpg123_rates(&rates, &rate_count);
    for (std::size_t i = 0; i < rate_count; ++i)
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    impl->memory.data = static_cast<const std::uint8_t*>(data);
    impl->memory.size = size;
    if (mpg123_replace_reader_handle(h, &memory_read, &memory_seek, nullptr) != MPG123_OK ||
        mpg123_open_handle(h, &impl->memory) != MPG123_OK)
        return nullptr;
    int encoding = 0;
    // Reading the format makes the library look for the first frame; data with no frame fails here
    // and open gives null.
    if (mpg123_getformat(h, &impl->rate, &impl->channels, &encoding) != MPG123_OK ||
        encoding != MPG123_ENC_SIGNED_16 || impl->channels < 1 || impl->channels > 2 || impl->rate <= 0)
        return nullptr;
    return std::unique_ptr<Decoder>(new Decoder(std::move(impl)));
}

int Decoder::channels() const { return mImpl->channels; }

int Decoder::rate() const { return static_cast<int>(mImpl->rate); }

int Decoder::read_frames(std::int16_t* out, int frames)
{
    if (frames <= 0 || mImpl->ended)
        return 0;
    // Example: stereo gives 4 bytes per frame, so asking for 1152 frames asks for 4608 bytes.
    const std::size_t frame_bytes = static_cast<std::size_t>(mImpl->channels) * 2;
    const std::size_t wanted = static_cast<std::size_t>(frames) * frame_bytes;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    std::size_t done = 0;
    while (done < wanted) {
        std::size_t got = 0;
        const int result = mpg123_read(mImpl->handle, bytes + done, wanted - done, &got);
        done += got;
        // A new-format result carries the bytes decoded so far; decoding goes on only while the
        // format still matches the one open recorded.
        if (result == MPG123_NEW_FORMAT) {
            if (!mImpl->same_format()) {
                mImpl->ended = true;
                break;
            }
            continue;
        }
        // DONE and NEED_MORE stop this call without setting ended, so a later call tries again;
        // any other error ends the stream until the next seek.
        if (result != MPG123_OK || got == 0) {
            if (result != MPG123_OK && result != MPG123_DONE && result != MPG123_NEED_MORE)
                mImpl->ended = true;
            break;
        }
    }
    return static_cast<int>(done / frame_bytes);
}

bool Decoder::seek_frame(std::int64_t frame)
{
    if (frame < 0)
        return false;
    const off_t reached = mpg123_seek(mImpl->handle, static_cast<off_t>(frame), SEEK_SET);
    if (reached < 0)
        return false;
    mImpl->ended = false;
    // ended is cleared once the library has moved at all, but a position short of the one asked
    // means the frame lies past the end, and false is returned.
    return reached == static_cast<off_t>(frame);
}

} // namespace platform::mp3
