// A child process saves profiles and results over and over and is killed at a random
// moment; the files it leaves must always load whole, holding one complete generation.
#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/results.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <random>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ravel::gloam::core;

namespace {

// Generation g: 1 + g % 4 profiles named "g<g>-<i>", each with a player whose level state
// (0, 0, 0) is g.
void fill_generation(Profiles& store, int g)
{
    while (!store.empty())
        store.remove(0);
    for (int i = 0; i < 1 + g % 4; ++i) {
        auto profile = boost::make_shared<Profile>("g" + std::to_string(g) + "-" + std::to_string(i));
        auto player = boost::make_shared<CampaignPlayer>();
        player->set_level_state(LevelID(0, 0, 0), g);
        player->add_torch();
        profile->set_property(player);
        store.add(profile);
    }
}

// -1 when the store does not hold one whole generation.
int generation_of(const Profiles& store)
{
    if (store.empty())
        return -1;
    const std::string first = store.at(0)->name();
    const int g = std::stoi(first.substr(1, first.find('-') - 1));
    if (static_cast<int>(store.count()) != 1 + g % 4)
        return -1;
    for (unsigned i = 0; i < store.count(); ++i) {
        auto p = store.at(i);
        auto player = p->get_property<CampaignPlayer>();
        if (p->name() != "g" + std::to_string(g) + "-" + std::to_string(i) || !player ||
            player->level_state(LevelID(0, 0, 0)) != g)
            return -1;
    }
    return g;
}

// The stores are made by the parent before the fork, so that the child starts saving at once.
// After one whole generation (a forked child's first save is slow) it writes one byte to
// `ready`, then goes on saving.
[[noreturn]] void child_loop(Profiles& store, ResultsManager& results, int start, int ready)
{
    for (int g = start;; ++g) {
        fill_generation(store, g);
        store.save();
        results.add("key", ResultEntry("g" + std::to_string(g), boost::make_shared<PlayResult>(g % 17)));
        if (g == start) {
            const char byte = 1;
            if (write(ready, &byte, 1) != 1)
                _exit(3);
        }
    }
}

TEST(ProfilesKillTest, KilledWhileSavingLeavesOldOrNewWholeFiles)
{
    // On a memory file system when there is one: pushing data to the disc is then
    // immediate, and the children spend their time inside the saves.
    const char* tmpdir = getenv("TMPDIR");
    const std::string saved_tmpdir = tmpdir ? tmpdir : "";
    if (std::filesystem::is_directory("/dev/shm"))
        setenv("TMPDIR", "/dev/shm", 1);
    testsupport::TempDir dir;
    if (tmpdir)
        setenv("TMPDIR", saved_tmpdir.c_str(), 1);
    else
        unsetenv("TMPDIR");
    const std::string profiles_path = dir.file("saves/profiles.dat");
    const std::string results_path = dir.file("saves/results.bin");
    {
        Profiles store;
        store.load(profiles_path);
        fill_generation(store, 0);
        store.save();
        ResultsManager results(results_path, 10);
        results.add("key", ResultEntry("g0", boost::make_shared<PlayResult>(0)));
    }

    // The child's stores; the parent never saves through them.
    Profiles child_store;
    child_store.load(profiles_path);
    ResultsManager child_results(results_path, 10);

    std::mt19937 random(20261214);
    // Counted from the child's first save; one save takes a millisecond or two.
    std::uniform_int_distribution<int> delay_us(0, 4000);
    int last_generation = 0;
    int interrupted = 0; // rounds killed between the start of a write and its rename
    Profiles store;      // the parent's readers; the store is pointed elsewhere before it saves
    ResultsManager results(results_path, 10);
    for (int round = 0; round < 200; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            child_loop(child_store, child_results, last_generation + 1, ready[1]);
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(delay_us(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        store.load(profiles_path);
        ASSERT_FALSE(store.was_damaged()) << "round " << round;
        const int g = generation_of(store);
        ASSERT_GE(g, last_generation) << "round " << round;
        last_generation = g;
        bool any_temp = false;
        for (const auto& e : std::filesystem::directory_iterator(dir.file("saves")))
            if (e.path().filename().string().find(".tmp-") != std::string::npos)
                any_temp = std::filesystem::remove(e.path()) || any_temp;
        interrupted += any_temp;

        ASSERT_TRUE(results.load()) << "round " << round;
        ASSERT_FALSE(results.was_damaged()) << "round " << round;
        const auto entries = results.get("key", 100);
        ASSERT_FALSE(entries.empty()) << "round " << round;
        ASSERT_LE(entries.size(), 10u);
    }
    store.load(dir.file("scratch/profiles.dat"));
    child_store.load(dir.file("nowhere/profiles.dat")); // its final save goes elsewhere
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        EXPECT_EQ(name.find(".damaged"), std::string::npos) << name;
    }
    RecordProperty("interrupted", interrupted);
    // The kills did land inside saves. The content is built in memory and the temporary file
    // lives only while it is written, so a few rounds in two hundred find it; the kill test of
    // the save paths (tests/core/save_faults_test.cpp) kills each step of a save on purpose.
    EXPECT_GT(interrupted, 0);
}

} // namespace
