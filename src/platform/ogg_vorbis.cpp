/*
 * Decodes Ogg Vorbis through Tremor with bytes pulled from a ByteSource. Four callbacks adapt the
 * source to the library's callback table, and Impl owns both the source and the OggVorbis_File.
 * open records the current link's channels and rate and, for a seekable source, the total length.
 * read checks each decoded block against those values and ends the stream when a chained link
 * differs; seek_frame clears that end.
 */
#include "platform/ogg_vorbis.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstring>

namespace platform::vorbis {

std::size_t MemorySource::read(void* buffer, std::size_t count)
{
    // Clamped to the bytes left, so a read at the end gives 0 without touching the buffer.
    const std::size_t n = std::min(count, mSize - mPos);
    if (n > 0)
        std::memcpy(buffer, mData + mPos, n);
    mPos += n;
    return n;
}

bool MemorySource::seek(std::int64_t offset, int whence)
{
    std::int64_t base = 0;
    // whence 0, 1 and 2 are the values of SEEK_SET, SEEK_CUR and SEEK_END, which seek_cb passes
    // through unchanged from the library.
    if (whence == 1)
        base = static_cast<std::int64_t>(mPos);
    else if (whence == 2)
        base = static_cast<std::int64_t>(mSize);
    else if (whence != 0)
        return false;
    const std::int64_t target = base + offset;
    if (target < 0 || target > static_cast<std::int64_t>(mSize))
        return false;
    mPos = static_cast<std::size_t>(target);
    return true;
}

struct Decoder::Impl {
    std::unique_ptr<ByteSource> source;
    OggVorbis_File file{};
    bool opened = false;
    int channels = 0;
    int rate = 0;
    std::int64_t total = -1;
    bool ended = false;

    ~Impl()
    {
        // ov_clear runs only after a successful ov_open_callbacks; an Impl dropped after a failed
        // open has nothing to clear.
        if (opened)
            ov_clear(&file);
    }
};

namespace {

size_t read_cb(void* ptr, size_t size, size_t count, void* source)
{
    if (size == 0)
        return 0;
    // The source counts bytes and the library counts items: with size 1 and count 4096, up to 4096
    // bytes are read, and a trailing partial item is not counted.
    return static_cast<ByteSource*>(source)->read(ptr, size * count) / size;
}

int seek_cb(void* source, ogg_int64_t offset, int whence)
{
    // Tremor expects 0 for success and -1 for failure; a source that cannot seek makes ov_seekable
    // false for the whole stream.
    return static_cast<ByteSource*>(source)->seek(offset, whence) ? 0 : -1;
}

long tell_cb(void* source) { return static_cast<long>(static_cast<ByteSource*>(source)->tell()); }

// The source is owned by the decoder, not closed through the library.
int close_cb(void*) { return 0; }

} // namespace

Decoder::Decoder(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}
Decoder::~Decoder() = default;

std::unique_ptr<Decoder> Decoder::open(std::unique_ptr<ByteSource> source)
{
    if (!source)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->source = std::move(source);
    const ov_callbacks callbacks{&read_cb, &seek_cb, &close_cb, &tell_cb};
    if (ov_open_callbacks(impl->source.get(), &impl->file, nullptr, 0, callbacks) < 0)
        return nullptr; // the library has released what it took
    impl->opened = true;
    const vorbis_info* info = ov_info(&impl->file, -1);
    // Link -1 asks for the current link's info; a rate of zero, a negative rate or a rate above a
    // million is refused.
    if (info == nullptr || info->channels <= 0 || info->rate <= 0 || info->rate > 1000000)
        return nullptr;
    impl->channels = info->channels;
    impl->rate = static_cast<int>(info->rate);
    if (ov_seekable(&impl->file)) {
        const ogg_int64_t total = ov_pcm_total(&impl->file, -1);
        // A negative total is the library's error code and is stored as unknown.
        impl->total = total >= 0 ? total : -1;
    }
    return std::unique_ptr<Decoder>(new Decoder(std::move(impl)));
}

int Decoder::channels() const { return mImpl->channels; }
int Decoder::rate() const { return mImpl->rate; }
std::int64_t Decoder::total_frames() const { return mImpl->total; }

long Decoder::read(void* out, int bytes)
{
    if (mImpl->ended || bytes <= 0)
        return 0;
    int link = 0;
    // `link` receives the index of the chained link the bytes came from, which the check below
    // compares against open's format.
    const long n = ov_read(&mImpl->file, static_cast<char*>(out), bytes, &link);
    if (n > 0) {
        const vorbis_info* info = ov_info(&mImpl->file, link);
        if (info == nullptr || info->channels != mImpl->channels || info->rate != mImpl->rate) {
            mImpl->ended = true; // a chained part of another shape: end here
            return 0;
        }
    }
    return n;
}

int Decoder::read_frames(std::int16_t* out, int frames)
{
    const int frame_bytes = mImpl->channels * 2;
    int done = 0;
    while (done < frames) {
        // The output pointer advances in samples, done frames times channels, while the request is
        // given in bytes.
        const long n = read(out + static_cast<std::size_t>(done) * mImpl->channels, (frames - done) * frame_bytes);
        if (n <= 0)
            break;
        // Example: stereo is 4 bytes per frame, so 1000 bytes move done forward by 250 frames.
        done += static_cast<int>(n / frame_bytes);
    }
    return done;
}

bool Decoder::seek_frame(std::int64_t frame)
{
    if (frame < 0 || !ov_seekable(&mImpl->file))
        return false;
    if (ov_pcm_seek(&mImpl->file, frame) != 0)
        return false;
    mImpl->ended = false;
    return true;
}

} // namespace platform::vorbis
