// Fuzz target: MP3 loading, whole (the sound manager's MP3 effects through the FMOD library) and
// streamed (the music player's MP3 songs), on arbitrary file contents.
#include <cstdint>
#include <string>

#include "framework/music/mp3_stream.h"
#include "framework/sound/sound_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Wren::PcmBuffer pcm;
    Wren::DecodeMp3Bytes(data, size, pcm);

    if (auto stream = Wren::OpenMp3Stream(std::string(reinterpret_cast<const char*>(data), size))) {
        std::int16_t frames[2 * 1024];
        for (int round = 0; round < 64 && stream->read(frames, 1024) > 0; ++round) {
        }
        stream->seek(0);
        stream->read(frames, 1024);
        stream->seek(100000);
        stream->read(frames, 1024);
    }
    return 0;
}
