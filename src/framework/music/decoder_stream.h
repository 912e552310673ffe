// A song decoded as it plays: a mixer stream over the song file's bytes,
// which it owns, read by one of the platform's decoders
// (platform::vorbis::Decoder, platform::mp3::Decoder).
#pragma once

#include <memory>
#include <string>

#include "platform/audio.h"

namespace Wren {

// Decoder: channels(), rate(), read_frames(int16_t*, frames) and
// seek_frame(frame); `open` makes one over bytes that outlive it.
template <class Decoder>
class DecoderStream : public platform::audio::Stream {
public:
    using Opener = std::unique_ptr<Decoder> (*)(const std::string& bytes);

    // Null when the decoder does not take the bytes or gives a shape the
    // mixer cannot play.
    static std::unique_ptr<platform::audio::Stream> Open(std::string fileBytes, Opener open)
    {
        std::unique_ptr<DecoderStream> stream(new DecoderStream(std::move(fileBytes)));
        stream->mDecoder = open(stream->mBytes);
        if (!stream->mDecoder)
            return nullptr;
        stream->mFormat = platform::audio::PcmFormat{stream->mDecoder->channels(), stream->mDecoder->rate(), 16};
        if (!stream->mFormat.valid())
            return nullptr;
        return stream;
    }

    platform::audio::PcmFormat format() const override { return mFormat; }
    int read(std::int16_t* out, int frames) override { return mDecoder->read_frames(out, frames); }
    bool seek(std::int64_t frame) override { return mDecoder->seek_frame(frame); }

private:
    explicit DecoderStream(std::string bytes) : mBytes(std::move(bytes)) {}

    std::string mBytes; // read by the decoder: declared first, destroyed last
    std::unique_ptr<Decoder> mDecoder;
    platform::audio::PcmFormat mFormat;
};

} // namespace Wren
