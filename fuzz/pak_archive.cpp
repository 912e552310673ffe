// Fuzz target: the archive reader. The input is an archive before scrambling (so that the fuzzer
// sees the header and directory as they are read); every entry found is then searched, opened and
// read with each read operation.
#include "framework/pak/pak_format.h"
#include "framework/pak/pak_interface.h"
#include "fuzz_input_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

void ReadEverything(Wren::PakInterface& pak, Wren::PakFile* f)
{
    char buf[64];
    wchar_t wide[8];
    pak.GetFileWideLine(wide, 8, f);
    while (pak.GetFileLine(buf, sizeof buf, f) != nullptr) {
    }
    pak.SeekFile(f, 0, 0);
    while (pak.GetFileChar(f) != -1) {
    }
    pak.SeekFile(f, -3, 2);
    pak.UngetFileChar('x', f);
    while (pak.GetFileWideChar(f) != 0xFFFF) {
    }
    pak.SeekFile(f, 1, 0);
    while (pak.ReadFromFile(buf, 3, 5, f) > 0) {
    }
    pak.IsFileAtEnd(f);
    pak.TellFile(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<char> scrambled(data, data + size);
    for (char& c : scrambled)
        c = static_cast<char>(c ^ Wren::kPakScrambleKey);
    const std::string& archivePath = WriteFuzzInput(scrambled.data(), scrambled.size(), ".pak");
    Wren::PakInterface pak;
    if (!pak.AddArchiveFile(archivePath))
        return 0;
    // The search walks the archive's entries first; it stops before it would go on to the folder.
    std::vector<std::string> names;
    const std::size_t entries = pak.GetEntries().size();
    Wren::PakFindData found;
    Wren::PakFindHandle h = entries ? pak.FindFirstEntry("*", &found) : Wren::kPakInvalidFindHandle;
    if (h != Wren::kPakInvalidFindHandle) {
        names.push_back(found.mFileName);
        for (std::size_t i = 1; i < entries && pak.FindNextEntry(h, &found); ++i)
            names.push_back(found.mFileName);
        pak.CloseFind(h);
    }
    for (const auto& [key, entry] : pak.GetEntries())
        names.push_back(entry.mName);
    for (const std::string& name : names) {
        if (Wren::PakFile* f = pak.OpenFile(name, "rb")) {
            ReadEverything(pak, f);
            pak.CloseFile(f);
        }
    }
    if (Wren::PakFile* f = pak.OpenFile(archivePath, "r")) {
        ReadEverything(pak, f);
        pak.CloseFile(f);
    }
    return 0;
}
