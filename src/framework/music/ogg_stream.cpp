/*
 * Builds the stream by handing the file bytes to DecoderStream, with a callback that opens a
 * Vorbis decoder reading them through a memory source.
 */
#include "framework/music/ogg_stream.h"

#include "framework/music/decoder_stream.h"
#include "platform/ogg_vorbis.h"

namespace Wren {

std::unique_ptr<platform::audio::Stream> OpenOggStream(std::string fileBytes)
{
    return DecoderStream<platform::vorbis::Decoder>::Open(std::move(fileBytes), [](const std::string& bytes) {
        return platform::vorbis::Decoder::open(
            std::make_unique<platform::vorbis::MemorySource>(bytes.data(), bytes.size()));
    });
}

} // namespace Wren
