// What every save asks first, and the hook's end, which no save outlives.
#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/before_save.h"
#include "base/save_file.h"
#include "support/temp_dir.h"

namespace {

class RecordingBeforeSave : public ravel::BeforeSave {
public:
    void ready_to_save(const std::string& path) override { asked.push_back(path); }
    std::vector<std::string> asked;
};

// A save asks the latest hook's object before it writes; when that hook ends, the one before is
// asked again, and with none a save asks nothing.
TEST(BeforeSaveTest, ASaveAsksTheLatestLivingHook)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("saved.dat");
    RecordingBeforeSave outer;
    RecordingBeforeSave inner;
    {
        ravel::BeforeSaveHook outer_hook(outer);
        {
            ravel::BeforeSaveHook inner_hook(inner);
            ASSERT_TRUE(ravel::save_file(path, "one"));
        }
        ASSERT_TRUE(ravel::save_file(path, "two"));
    }
    ASSERT_TRUE(ravel::save_file(path, "three"));
    EXPECT_EQ(inner.asked, std::vector<std::string>{path});
    EXPECT_EQ(outer.asked, std::vector<std::string>{path});
}

// A saving thread still in the object's call when the hook ends: the end waits for it, so the
// object (and whatever it reaches, the application's lock) may go right after the hook.
TEST(BeforeSaveTest, AHooksEndWaitsForASaveStillAskingIt)
{
    class HeldBeforeSave : public ravel::BeforeSave {
    public:
        void ready_to_save(const std::string&) override
        {
            entered = true;
            while (!let_go)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            finished = true;
        }
        std::atomic<bool> entered{false};
        std::atomic<bool> let_go{false};
        std::atomic<bool> finished{false};
    };
    HeldBeforeSave held;
    auto hook = std::make_unique<ravel::BeforeSaveHook>(held);
    std::thread saving([] { ravel::ask_before_save("progress.dat"); });
    while (!held.entered)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::atomic<bool> ended{false};
    bool finished_at_end = false;
    std::thread ending([&] {
        hook.reset();
        finished_at_end = held.finished;
        ended = true;
    });
    // An end that does not wait is over at once; one that waits ends only after the call is let go.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (!ended && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    held.let_go = true;
    ending.join();
    saving.join();
    EXPECT_TRUE(finished_at_end) << "the hook ended while a save was still in its object";
}

// An object that throws (the lock's look-up out of memory) skips the rest of its call: the save
// still counts as done asking, so the hook's end returns instead of waiting for ever.
TEST(BeforeSaveTest, AHooksEndReturnsAfterItsObjectThrew)
{
    class ThrowingBeforeSave : public ravel::BeforeSave {
    public:
        void ready_to_save(const std::string&) override { throw std::bad_alloc(); }
    };
    testsupport::TempDir dir;
    // Both live on the heap: should the end never return, its thread is left with them.
    auto throwing = std::make_shared<ThrowingBeforeSave>();
    auto hook = std::make_unique<ravel::BeforeSaveHook>(*throwing);
    EXPECT_THROW(ravel::save_file(dir.file("saved.dat"), "bytes"), std::bad_alloc);
    std::thread saving([] { EXPECT_THROW(ravel::ask_before_save("progress.dat"), std::bad_alloc); });
    saving.join();

    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread ending([hook = std::move(hook), throwing, ended]() mutable {
        hook.reset();
        *ended = true;
    });
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!*ended && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!*ended) {
        ending.detach();
        FAIL() << "the hook's end still waits 10 s after a save whose object threw";
    }
    ending.join();
}

} // namespace
