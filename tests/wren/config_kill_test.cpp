// A child process saves the user configuration over and over and is killed at a random moment;
// the file it leaves must always load whole, holding one complete generation.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include "support/kill_child.h"
#include "support/temp_dir.h"
#include "wren/config_file.h"

namespace {

using ravel::wren::ConfigFile;

constexpr int values_per_generation = 40;

// Generation g: every value "sound/@v<i>" holds "g-i", padded so the file spans several writes.
void fill_generation(ConfigFile& store, int g)
{
    for (int i = 0; i < values_per_generation; ++i)
        store.set<std::string>("sound/@v" + std::to_string(i),
                               std::to_string(g) + "-" + std::to_string(i) + std::string(200, 'x'));
}

// -1 when the store does not hold one whole generation.
int generation_of(const ConfigFile& store)
{
    const std::string first = store.get<std::string>("sound/@v0", "");
    if (first.empty() || store.damaged())
        return -1;
    const int g = std::stoi(first);
    for (int i = 0; i < values_per_generation; ++i)
        if (store.get<std::string>("sound/@v" + std::to_string(i), "") !=
            std::to_string(g) + "-" + std::to_string(i) + std::string(200, 'x'))
            return -1;
    return g;
}

[[noreturn]] void child_loop(const std::string& path, int start, int ready)
{
    ConfigFile store;
    for (int g = start;; ++g) {
        fill_generation(store, g);
        if (!store.save(path))
            _exit(4);
        if (g == start) {
            const char byte = 1;
            if (write(ready, &byte, 1) != 1)
                _exit(3);
        }
    }
}

TEST(UserConfigKill, KilledWhileSavingLeavesAFileThatAlwaysLoads)
{
    testsupport::TempDir dir(testsupport::TempDir::memory_base());
    const std::string path = dir.file("config/config_user.cfg.xml");
    {
        ConfigFile store;
        fill_generation(store, 0);
        std::filesystem::create_directories(dir.file("config"));
        ASSERT_TRUE(store.save(path));
    }
    std::mt19937 random(20261214);
    std::uniform_int_distribution<unsigned> delay_us(0, 3000);
    int last_generation = 0;
    for (int round = 0; round < 200; ++round) {
        ASSERT_TRUE(testsupport::kill_child_when_ready([&](int ready) { child_loop(path, last_generation + 1, ready); },
                                                       delay_us(random)))
            << "round " << round;
        ConfigFile store;
        ASSERT_TRUE(store.load(path)) << "round " << round;
        const int g = generation_of(store);
        ASSERT_GE(g, last_generation) << "round " << round;
        last_generation = g;
    }
}

} // namespace
