#pragma once
// The ways two starts on one data folder can find the locks, for the tests that start twice: with
// runtime folders of their own (they meet beside the saves), or in one session where one of them can
// take no lock beside the saves (they meet at the session's lock). A folder standing in the lock
// file's place refuses the lock as a network file system without locks would. Starts of other
// sessions meet beside the saves also when the first could not take the lock there at its start, or
// lost its file while it ran: the running one takes the lock again as soon as it can, and the
// second start comes after that.

#include <string_view>

namespace testsupport {

struct TwoStartsCase {
    const char* what;
    const char* first_run; // the runtime folders
    const char* second_run;
    bool first_refused;  // a folder in the lock file's place at the first start, gone by the second
    bool second_refused; // the first's lock file replaced by a folder before the second start
    bool by_link = false;           // a dangling link, not a folder, refuses the first start
    bool removed_while_running = false; // the first's lock file is removed before the second start

    bool other_sessions() const { return std::string_view(first_run) != second_run; }
    // The first holds the lock beside the saves again before the second starts.
    bool taken_again() const { return other_sessions() && (first_refused || removed_while_running); }
};

inline constexpr TwoStartsCase two_starts_cases[] = {
    {"runtime folders of their own", "run1", "run2", false, false},
    {"the first takes no lock beside the saves, the second does", "run", "run", true, false},
    {"the first takes the lock beside the saves, the second cannot", "run", "run", false, true},
    {"another session, after a folder in the lock file's place went", "run1", "run2", true, false},
    {"another session, after a dangling link in the lock file's place went", "run1", "run2", true, false, true},
    {"another session, after the first's lock file was removed", "run1", "run2", false, false, false, true},
};

} // namespace testsupport
