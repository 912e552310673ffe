#include "framework/music/ogg_stream.h"

#include "platform/ogg_vorbis.h"

namespace Wren {

namespace {

class OggStream : public platform::audio::Stream {
public:
    explicit OggStream(std::string bytes) : mBytes(std::move(bytes)) {}

    bool Open()
    {
        mDecoder = platform::vorbis::Decoder::open(
            std::make_unique<platform::vorbis::MemorySource>(mBytes.data(), mBytes.size()));
        if (!mDecoder)
            return false;
        mFormat.channels = mDecoder->channels();
        mFormat.rate = mDecoder->rate();
        mFormat.bits = 16;
        return mFormat.valid();
    }

    platform::audio::PcmFormat format() const override { return mFormat; }

    int read(std::int16_t* out, int frames) override
    {
        const int frameBytes = mFormat.block_align();
        int done = 0;
        while (done < frames) {
            const long n =
                mDecoder->read(out + static_cast<std::size_t>(done) * mFormat.channels, (frames - done) * frameBytes);
            if (n <= 0)
                break;
            done += static_cast<int>(n / frameBytes);
        }
        return done;
    }

    bool seek(std::int64_t frame) override { return mDecoder->seek_frame(frame); }

private:
    std::string mBytes; // read by the decoder: declared first, destroyed last
    std::unique_ptr<platform::vorbis::Decoder> mDecoder;
    platform::audio::PcmFormat mFormat;
};

} // namespace

std::unique_ptr<platform::audio::Stream> OpenOggStream(std::string fileBytes)
{
    auto stream = std::make_unique<OggStream>(std::move(fileBytes));
    if (!stream->Open())
        return nullptr;
    return stream;
}

} // namespace Wren
