/*
 * Builds the stream by handing the file bytes to DecoderStream, with a callback that opens the MP3
 * decoder over them.
 */
#include "framework/music/mp3_stream.h"

#include "framework/music/decoder_stream.h"
#include "platform/mp3_decoder.h"

namespace Wren {

std::unique_ptr<platform::audio::Stream> OpenMp3Stream(std::string fileBytes)
{
    return DecoderStream<platform::mp3::Decoder>::Open(std::move(fileBytes), [](const std::string& bytes) {
        return platform::mp3::Decoder::open(bytes.data(), bytes.size());
    });
}

} // namespace Wren
