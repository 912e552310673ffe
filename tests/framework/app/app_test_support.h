// Shared pieces of the application-object tests: a private settings folder,
// a private folder for the single-instance locks, and a clock the test moves.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/app/loop_clock.h"
#include "platform/instance_lock.h"
#include "platform/settings_store.h"
#include "support/temp_dir.h"

namespace apptest {

// Settings and instance locks of one test go to a fresh folder.
class PrivateFolders {
public:
    PrivateFolders()
    {
        platform::settings::set_root_folder(mDir.str());
        platform::instance_lock::set_folder(mDir.str());
    }
    ~PrivateFolders()
    {
        platform::settings::set_root_folder("");
        platform::instance_lock::set_folder("");
    }
    const testsupport::TempDir& dir() const { return mDir; }

private:
    testsupport::TempDir mDir;
};

// The loop's clock, moved by the test; every sleep advances it and is noted.
//
// With `sleepFactor` n, each sleep lets n times as long pass as it asked for, as on a machine
// whose frames take that long to draw: the loop then catches up with about n updates per drawn
// frame. The game plays the same updates; it only draws fewer frames on the way.
class FakeClock {
public:
    explicit FakeClock(std::uint32_t start = 100000) : mNow(start)
    {
        Wren::SetLoopClock({[this] { return mNow.load(); },
                            [this](std::uint32_t ms) {
                                sleeps.push_back(ms);
                                if (advanceOnSleep)
                                    mNow += ms * sleepFactor;
                            }});
    }
    ~FakeClock() { Wren::SetLoopClock({}); }
    std::uint32_t now() const { return mNow.load(); }
    void advance(std::uint32_t ms) { mNow += ms; }

    std::vector<std::uint32_t> sleeps;
    bool advanceOnSleep = true;
    std::uint32_t sleepFactor = 1;

private:
    // Read by the framework's loading thread as well as the main thread.
    std::atomic<std::uint32_t> mNow;
};

} // namespace apptest
