// Every test program keeps its process log beside it in the build folder. A program without a log
// folder of its own logs into the user's data folder, and a test writes only under its temporary or
// build folder. Linked into each test program as an object of its own (a static library would drop
// it, since nothing refers to it).
#include "base/log.h"
#include "platform/fs.h"

namespace {

struct TestLogFolder {
    TestLogFolder() { ravel::set_log_folder(platform::fs::program_folder()); }
};

// Before every other initialiser of the program: one that gives the log a folder of its own
// (testsupport::own_log_folder) comes later and has the last word, as does a test that sets one
// before the first entry.
__attribute__((init_priority(101))) const TestLogFolder test_log_folder;

} // namespace
