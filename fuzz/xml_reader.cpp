// Fuzz target: the XML reader over arbitrary file contents (any encoding mark), then the resource
// manifest reader over the same file.
#include "framework/resources/resource_manager.h"
#include "framework/text/xml_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

const std::string& InputPath()
{
    static const std::string path = [] {
        std::random_device rd;
        // Memory-backed when the system has such a folder: the file is rewritten for every input.
        std::error_code ec;
        std::filesystem::path dir = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                                 : std::filesystem::temp_directory_path();
        return (dir / ("gloam-fuzz-xml-" + std::to_string(rd()) + ".xml")).string();
    }();
    static const bool removedAtExit = (std::atexit([] {
        std::error_code ec;
        std::filesystem::remove(InputPath(), ec);
    }), true);
    (void)removedAtExit;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::error_code removeError;
        std::filesystem::remove(InputPath(), removeError);
        std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Wren::XMLParser parser;
    parser.mAllowComments = size > 0 && (data[0] & 1);
    if (parser.OpenFile(InputPath())) {
        Wren::XMLElement element;
        for (int i = 0; i < 100000 && parser.NextElement(&element); ++i) {
        }
    }
    Wren::ResourceManager manager(nullptr);
    manager.ParseManifestFile(InputPath());
    return 0;
}
