#pragma once
// The seeds of the fuzz targets are valid files written by the project's own code: the tests
// that make such files keep a copy in the checkout's fuzz/seeds/<target>/ when asked to
// (GLOAM_WRITE_FUZZ_SEEDS set to anything), and write nothing otherwise.
#include <cstdlib>
#include <string>

#include "support/files.h"
#include "support/test_paths.h"

namespace testsupport {

inline bool writing_fuzz_seeds() { return std::getenv("GLOAM_WRITE_FUZZ_SEEDS") != nullptr; }

// Keeps `bytes` as the seed `name` of the fuzz target when seeds are being written.
inline void keep_fuzz_seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    if (writing_fuzz_seeds())
        write_file(source_dir() + "/fuzz/seeds/" + target + "/" + name, bytes);
}

} // namespace testsupport
