// The checkout's and the build's folders, given by the build as definitions on this one source.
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

const std::string& binary_dir()
{
    static const std::string dir = GLOAM_BINARY_DIR;
    return dir;
}

const std::string& test_output_dir()
{
    static const std::string dir = binary_dir() + "/tests";
    return dir;
}

} // namespace testsupport
