// pakpack: packs a folder into an archive that the game reads in place of its data folder.
//
//   pakpack [-p PREFIX] FOLDER OUTPUT.pak
//
// Every file under FOLDER becomes one entry named by its relative path with "\" separators,
// preceded by PREFIX and "\" when given (pakpack -p Data ./data main.pak stores Data\...).
#include "framework/pak/pak_writer.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::string prefix;
    int i = 1;
    if (i + 1 < argc && std::string(argv[i]) == "-p") {
        prefix = argv[i + 1];
        i += 2;
    }
    if (argc - i != 2) {
        std::fprintf(stderr, "usage: pakpack [-p PREFIX] FOLDER OUTPUT.pak\n");
        return 2;
    }
    Wren::PakWriter writer;
    std::string error;
    if (!writer.AddFolder(argv[i], prefix, error) || !writer.WriteFile(argv[i + 1], error)) {
        std::fprintf(stderr, "pakpack: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu entries written to %s\n", writer.EntryCount(), argv[i + 1]);
    return 0;
}
