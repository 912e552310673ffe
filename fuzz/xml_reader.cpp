// Fuzz target: the XML reader over arbitrary file contents (any encoding mark), then the resource
// manifest reader over the same file.
#include "framework/resources/resource_manager.h"
#include "framework/text/xml_parser.h"
#include "fuzz_input_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = WriteFuzzInput(data, size, ".xml");
    Wren::XMLParser parser;
    parser.mAllowComments = size > 0 && (data[0] & 1);
    if (parser.OpenFile(path)) {
        Wren::XMLElement element;
        for (int i = 0; i < 100000 && parser.NextElement(&element); ++i) {
        }
    }
    Wren::ResourceManager manager(nullptr);
    manager.ParseManifestFile(path);
    return 0;
}
