#pragma once
// Where the tests find the checkout's files (fixtures under tests/data, fuzz seeds). The absolute
// path is compiled into test_paths.cpp alone, so that every other test source is the same in any
// clone and reuses the compiler cache.
#include <string>

namespace testsupport {

// The checkout's root folder, without a trailing separator.
const std::string& source_dir();

// The fixtures folder, tests/data of the checkout.
const std::string& test_data_dir();

// The build folder the tests were built in (programs of tools/ are in its bin/).
const std::string& binary_dir();

// Where the tests leave what a person may look at afterwards (screenshots): the folder of the test
// programs in the build, whatever folder a test program was started from.
const std::string& test_output_dir();

} // namespace testsupport
