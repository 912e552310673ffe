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
class FakeClock {
public:
    explicit FakeClock(std::uint32_t start = 100000) : mNow(start)
    {
        Wren::SetLoopClock({[this] { return mNow.load(); },
                            [this](std::uint32_t ms) {
                                sleeps.push_back(ms);
                                if (advanceOnSleep)
                                    mNow += ms;
                            }});
    }
    ~FakeClock() { Wren::SetLoopClock({}); }
    std::uint32_t now() const { return mNow.load(); }
    void advance(std::uint32_t ms) { mNow += ms; }

    std::vector<std::uint32_t> sleeps;
    bool advanceOnSleep = true;

private:
    // Read by the framework's loading thread as well as the main thread.
    std::atomic<std::uint32_t> mNow;
};

} // namespace apptest
