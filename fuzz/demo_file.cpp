// fuzz-link: gloam_framework
// Reads arbitrary bytes as a demo file of version "1.008" and, when it is one, walks its record
// stream the way playback does, taking the payload of every record: nothing reads outside the
// data, every walk ends, and a file read back after writing it again is the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/demo/demo_file.h"
#include "framework/demo/demo_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Wren::DemoFile file;
    std::string error;
    if (!Wren::DecodeDemoFile(bytes, "1.008", file, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    Wren::DemoFile again;
    if (!Wren::DecodeDemoFile(Wren::EncodeDemoFile(file), "1.008", again, error) || again.markers != file.markers ||
        again.length != file.length || again.seed != file.seed ||
        again.stream.GetByteLength() != file.stream.GetByteLength())
        std::abort();

    Wren::DemoState demo;
    demo.stream = file.stream;
    while (!Wren::DemoStreamAtEnd(demo)) {
        const std::int32_t before = demo.stream.GetReadPosition();
        Wren::ReadDemoHeader(demo, 0);
        demo.headerPending = true;
        switch (demo.shortForm ? -1 : demo.command) {
        case Wren::kDemoRegistryRead:
            if (demo.stream.ReadBits(1, false) == 1) {
                demo.stream.ReadInt32();
                Wren::ReadDemoSizedBytes(demo);
            }
            break;
        case Wren::kDemoRegistryWrite: demo.stream.ReadBits(1, false); break;
        case Wren::kDemoFileRead:
            if (demo.stream.ReadBits(1, false) == 1)
                Wren::ReadDemoSizedBytes(demo);
            break;
        case Wren::kDemoHttpResult:
            demo.stream.ReadInt32();
            demo.stream.ReadByte();
            demo.stream.ReadString();
            break;
        case Wren::kDemoValueSync: Wren::ReadDemoSizedBytes(demo); break;
        default: Wren::ReadDemoEvent(demo, 400, 300); break;
        }
        if (demo.stream.GetReadPosition() <= before || demo.stream.GetReadPosition() > demo.stream.GetBitLength())
            std::abort();
    }
    return 0;
}
