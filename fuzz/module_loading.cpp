// Fuzz target: tracker-module loading (the FMOD player's songs) on arbitrary file contents: open,
// render a stretch of the song, move to orders and seek, looping and not.
#include <cstdint>
#include <string>

#include "framework/music/module_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<Wren::ModuleStream> stream =
        Wren::ModuleStream::Open(std::string(reinterpret_cast<const char*>(data), size));
    if (!stream)
        return 0;
    std::int16_t frames[2 * 1024];
    for (int round = 0; round < 16 && stream->read(frames, 1024) > 0; ++round) {
    }
    const int orders = stream->OrderCount();
    stream->MoveToOrder(orders - 1);
    stream->MoveToOrder(orders);
    stream->SetLooping(true);
    stream->read(frames, 1024);
    stream->seek(44100);
    stream->read(frames, 1024);
    stream->CurrentOrder();
    return 0;
}
