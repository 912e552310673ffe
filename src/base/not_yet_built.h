#pragma once
// The one form of a placeholder for work that a later piece builds.
//
//   void WrenAppBase::ApplyCursor()
//   {
//       GLOAM_NOT_YET_BUILT("applying the cursor", "cursors");
//   }
//
// `what` names what the place would do, `area` the piece of work that builds it (both string
// literals). The first time a place is reached it writes one entry on the log channel
// "NotYetBuilt":
//
//   [NotYetBuilt] not yet built: applying the cursor (cursors) at app_pending.cpp:12
//
// and stays quiet after that, so a placeholder on a per-frame path costs one atomic load. A
// placeholder that drops what it is given (a text, an error) says so in `what`; one that drops an
// error also writes the error itself on the log (see the application's error log).
//
// `git grep GLOAM_NOT_YET_BUILT` lists every placeholder. A declaration that only waits for a
// later piece (no code to reach) carries the same name in its comment.
#include <atomic>

#include "base/log.h"

namespace ravel {

// The channel placeholders write on ("NotYetBuilt", information kind).
extern LogChannel log_not_yet_built;

// One placeholder place. Constant-initialised, so a function-local one needs no guard.
class NotYetBuiltSite {
public:
    constexpr NotYetBuiltSite(const char* what, const char* area, const char* file, int line)
        : what_(what), area_(area), file_(file), line_(line)
    {}
    NotYetBuiltSite(const NotYetBuiltSite&) = delete;
    NotYetBuiltSite& operator=(const NotYetBuiltSite&) = delete;

    // Logs the place the first time it is reached (on any thread); true that time only.
    bool reached()
    {
        if (logged_.load(std::memory_order_relaxed) || logged_.exchange(true))
            return false;
        log_first_reach();
        return true;
    }

private:
    void log_first_reach() const;

    const char* what_;
    const char* area_;
    const char* file_;
    int line_;
    std::atomic<bool> logged_{false};
};

} // namespace ravel

#define GLOAM_NOT_YET_BUILT(what, area)                                                                                \
    do {                                                                                                               \
        static ::ravel::NotYetBuiltSite gloam_not_yet_built_site_(what, area, __FILE__, __LINE__);                     \
        gloam_not_yet_built_site_.reached();                                                                           \
    } while (false)
