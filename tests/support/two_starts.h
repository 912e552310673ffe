#pragma once
// The ways two starts on one data folder can find the locks, for the tests that start twice: with
// runtime folders of their own (they meet beside the saves), or in one session where one of them can
// take no lock beside the saves (they meet at the session's lock). A folder standing in the lock
// file's place refuses the lock as a network file system without locks would.

namespace testsupport {

struct TwoStartsCase {
    const char* what;
    const char* first_run; // the runtime folders
    const char* second_run;
    bool first_refused;  // a folder in the lock file's place at the first start, gone by the second
    bool second_refused; // the first's lock file replaced by a folder before the second start
};

inline constexpr TwoStartsCase two_starts_cases[] = {
    {"runtime folders of their own", "run1", "run2", false, false},
    {"the first takes no lock beside the saves, the second does", "run", "run", true, false},
    {"the first takes the lock beside the saves, the second cannot", "run", "run", false, true},
};

} // namespace testsupport
