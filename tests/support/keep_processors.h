// Gives the test thread back the processors it had at the start of a test, however the test ends:
// tests that pin or hold the thread must not leave the rest of the program on one processor.
#pragma once

#include <vector>

#include "platform/thread.h"

namespace testsupport {

struct KeepProcessors {
    std::vector<int> saved = platform::thread::allowed_processors();
    ~KeepProcessors() { platform::thread::allow_processors(saved); }
};

} // namespace testsupport
