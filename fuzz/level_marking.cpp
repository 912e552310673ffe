// fuzz-link: gloam_logic
// Reads arbitrary bytes as a level marking file ("<level>.dat"): header, version, places,
// the described and current drawing levels. Damaged input must end in the stream's failure,
// never a crash, an overflow or a huge allocation.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "base/io_stream.h"
#include "logic/level_desc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ravel::gloam::logic;
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size));
    ravel::io::IStream is(&buffer);
    LevelMarking marking;
    // A described object with three states, so that both level lists have something to touch.
    LevelMarking::ObjRecord record;
    record.name = "door";
    record.states.resize(3);
    marking.objs().push_back(record);
    try {
        is.exceptions(13);
        is.read_header();
        marking.load_dat(is);
    } catch (const std::exception&) {
    }
    return 0;
}
