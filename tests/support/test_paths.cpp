// The checkout's folder, given by the build as a definition on this one source.
#include "support/test_paths.h"

namespace testsupport {

const std::string& source_dir()
{
    static const std::string dir = GLOAM_SOURCE_DIR;
    return dir;
}

const std::string& test_data_dir()
{
    static const std::string dir = source_dir() + "/tests/data";
    return dir;
}

} // namespace testsupport
