// Fuzz target: the sound-file readers (WAV, Sun audio, Ogg Vorbis) and the music player's Ogg
// stream, on arbitrary file contents.
#include <cstdint>
#include <string>

#include "framework/music/ogg_stream.h"
#include "framework/sound/sound_files.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Wren::PcmBuffer pcm;
    Wren::DecodeWavFile(WriteFuzzInput(data, size, ".wav"), pcm);
    Wren::DecodeAuFile(WriteFuzzInput(data, size, ".au"), pcm);
    Wren::DecodeOggFile(WriteFuzzInput(data, size, ".ogg"), pcm);

    if (auto stream = Wren::OpenOggStream(std::string(reinterpret_cast<const char*>(data), size))) {
        std::int16_t frames[2 * 1024];
        for (int round = 0; round < 64 && stream->read(frames, 1024) > 0; ++round) {
        }
        stream->seek(0);
        stream->read(frames, 1024);
    }
    return 0;
}
