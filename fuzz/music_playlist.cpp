// fuzz-link: gloam_wren
// Reads arbitrary bytes as a music playlist: never a crash; every entry is a piece of the file
// without line feeds, at most 1023 bytes, and no entry ends in a carriage return.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/log.h"
#include "fuzz_input_file.h"
#include "wren/music_playlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ravel::LogSuppressor quiet;
    const std::string& path = WriteFuzzInput(data, size, ".txt");
    std::vector<std::string> songs;
    if (!ravel::wren::read_playlist(path, songs))
        std::abort(); // the file exists
    std::size_t total = 0;
    for (const std::string& song : songs) {
        if (song.size() > 1023 || song.find('\n') != std::string::npos || (!song.empty() && song.back() == '\r'))
            std::abort();
        total += song.size();
    }
    if (total > size)
        std::abort();
    return 0;
}
