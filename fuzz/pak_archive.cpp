// Fuzz target: the archive reader. The input is an archive before scrambling (so that the fuzzer
// sees the header and directory as they are read); every entry found is then searched, opened and
// read with each read operation.
#include "framework/pak/pak_format.h"
#include "framework/pak/pak_interface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string& ArchivePath()
{
    static const std::string path = [] {
        std::random_device rd;
        // Memory-backed when the system has such a folder: the file is rewritten for every input.
        std::error_code ec;
        std::filesystem::path dir = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                                 : std::filesystem::temp_directory_path();
        return (dir / ("gloam-fuzz-pak-" + std::to_string(rd()) + ".pak")).string();
    }();
    static const bool removedAtExit = (std::atexit([] {
        std::error_code ec;
        std::filesystem::remove(ArchivePath(), ec);
    }), true);
    (void)removedAtExit;
    return path;
}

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
    {
        std::vector<char> scrambled(data, data + size);
        for (char& c : scrambled)
            c = static_cast<char>(c ^ Wren::kPakScrambleKey);
        std::error_code removeError;
        std::filesystem::remove(ArchivePath(), removeError);
        std::ofstream out(ArchivePath(), std::ios::binary | std::ios::trunc);
        out.write(scrambled.data(), static_cast<std::streamsize>(scrambled.size()));
    }
    Wren::PakInterface pak;
    if (!pak.AddArchiveFile(ArchivePath()))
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
    if (Wren::PakFile* f = pak.OpenFile(ArchivePath(), "r")) {
        ReadEverything(pak, f);
        pak.CloseFile(f);
    }
    return 0;
}
