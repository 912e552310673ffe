/*
 * Tests the profile store's save file: a round trip of profiles and their campaign players, the
 * store's add, find, at and remove rules, and what load does with damaged bytes. A save writes the
 * file and a byte copy beside it with a .bak suffix. A damaged file is moved aside as .damaged, or
 * .damaged1 when that name is taken, and the copy takes its place if it reads whole. When it does
 * not, the readable part of the file is kept. make_profile and save_three_players give known
 * contents and bytes for these checks, and the last test fails a save part way through with
 * injected write faults.
 */
#include "core/campaign_player.h"
#include "core/profiles.h"

#include "base/io_file_stream.h"
#include "base/io_refs.h"
#include "session_test_support.h"
#include "platform/durable_write.h"
#include "support/temp_dir.h"

#include <functional>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>

using namespace ravel::gloam::core;

namespace {

// Without a player the profile carries no properties at all, which the Boris checks rely on. With
// one, each field set here is checked again after loading.
boost::shared_ptr<Profile> make_profile(const std::string& name, bool with_player)
{
    auto profile = boost::make_shared<Profile>(name);
    if (with_player) {
        auto player = boost::make_shared<CampaignPlayer>();
        player->add_torch();
        player->set_level_state(LevelID(1, 2, 3), 7);
        player->set_level_result(LevelID(0, 1, 2), boost::make_shared<PlayResult>(42));
        player->set_flag(5);
        player->add_done_mark("met_the_owl");
        // Called before saving; the round trip test compares stored_id before the save and after
        // the load.
        player->id();
        profile->set_property(player);
    }
    return profile;
}

// Saves Anna, Bert and Cara, each with a campaign player, as the file `path`; its bytes.
std::string save_three_players(const std::string& path)
{
    Profiles store;
    // Loading a missing file leaves the store empty and sets the path that save writes to.
    store.load(path);
    for (const char* n : {"Anna", "Bert", "Cara"})
        store.add(make_profile(n, true));
    store.save();
    store.load(""); // nothing more to save at its end
    // These bytes are what the damage tests alter and compare with the .bak copy.
    return coretest::read_file(path);
}

std::vector<std::string> names_of(const Profiles& store)
{
    std::vector<std::string> out;
    // Names follow at() order, which remove() rearranges.
    for (unsigned i = 0; i < store.count(); ++i)
        out.push_back(store.at(i)->name());
    return out;
}

TEST(ProfilesTest, SaveAndLoadKeepProfilesAndTheirCampaignPlayers)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("saves/profiles.dat");
    std::string id;
    {
        Profiles store;
        store.load(path); // missing: stays empty, remembers the path
        EXPECT_TRUE(store.empty());
        store.add(make_profile("Anna", true));
        store.add(make_profile("Boris", false));
        id = store.at(0)->get_property<CampaignPlayer>()->stored_id();
        store.save();
    }
    const std::string bytes = coretest::read_file(path);
    // The saved file names the property by this class string; properties() is keyed by the same
    // string.
    EXPECT_NE(bytes.find("class ravel::gloam::core::CampaignPlayer"), std::string::npos);
    // A finished save leaves no temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    Profiles loaded;
    loaded.load(path);
    EXPECT_FALSE(loaded.was_damaged());
    ASSERT_EQ(names_of(loaded), (std::vector<std::string>{"Anna", "Boris"}));
    auto anna = loaded.find("Anna");
    ASSERT_EQ(anna->properties().count("class ravel::gloam::core::CampaignPlayer"), 1u);
    auto player = anna->get_property<CampaignPlayer>();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->stored_id(), id);
    EXPECT_EQ(player->level_state(LevelID(1, 2, 3)), 7);
    EXPECT_TRUE(player->is_level_done(LevelID(0, 1, 2)));
    auto result = boost::dynamic_pointer_cast<PlayResult>(player->level_result(LevelID(0, 1, 2)));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->time(), 42);
    EXPECT_TRUE(player->is_flag_set(5));
    EXPECT_TRUE(player->has_done_mark("met_the_owl"));
    // add_torch shows up as one carried item named "torch" in the first summary.
    ASSERT_EQ(player->summaries[0].carried.size(), 1u);
    EXPECT_EQ(player->summaries[0].carried[0].name, "torch");

    auto boris = loaded.find("Boris");
    EXPECT_TRUE(boris->properties().empty());
    EXPECT_FALSE(boris->get_property<CampaignPlayer>());
    EXPECT_FALSE(boris->has_property<CampaignPlayer>());
}

// The file is built by hand: a zero word, the word 0xFFFFFFFE, then the real count 2, then the two
// profile records. The loader must take the count from the word after the marker.
TEST(ProfilesTest, CountWordMinusTwoIsFollowedByTheRealCount)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("profiles.dat");
    {
        ravel::io::OFStream os(path, 18, 13);
        os.write_u32(0);
        os.write_u32(0xFFFFFFFEu);
        os.write_u32(2);
        ravel::io::write_shared_ptr(os, make_profile("One", true));
        ravel::io::write_shared_ptr(os, make_profile("Two", false));
        ASSERT_TRUE(os.close());
    }
    Profiles store;
    store.load(path);
    EXPECT_FALSE(store.was_damaged());
    EXPECT_EQ(names_of(store), (std::vector<std::string>{"One", "Two"}));
}

// Adding a name already held leaves one profile, names compare with case, and at() past the end
// gives null. remove(0) on A, B, C gives C, B, so the last profile moves into the freed slot.
TEST(ProfilesTest, StoreOperations)
{
    Profiles store;
    store.add(make_profile("Anna", false));
    store.add(make_profile("Anna", false));
    EXPECT_EQ(store.count(), 1u);
    store.add(make_profile("anna", false));
    EXPECT_EQ(store.count(), 2u);
    EXPECT_FALSE(store.find("ANNA"));
    EXPECT_FALSE(store.at(static_cast<unsigned>(store.count())));

    Profiles abc;
    for (const char* n : {"A", "B", "C"})
        abc.add(make_profile(n, false));
    abc.remove(0);
    EXPECT_EQ(names_of(abc), (std::vector<std::string>{"C", "B"}));
}

// A damaged file keeps what was read before the damage, is reported and set aside, and the
// next save never replaces it.
TEST(ProfilesTest, DamagedFileIsSetAsideAndNeverOverwritten)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("profiles.dat");
    {
        Profiles store;
        store.load(path);
        for (const char* n : {"A", "B", "C"})
            store.add(make_profile(n, true));
        store.save();
    }
    const std::string whole = coretest::read_file(path);
    // Cutting 40 bytes loses only the last profile, so A and B still read.
    const std::string damaged = whole.substr(0, whole.size() - 40);
    coretest::write_file(path, damaged);
    // Without its last good copy.
    std::filesystem::remove(path + ".bak");

    {
        Profiles store;
        store.load(path);
        EXPECT_TRUE(store.was_damaged());
        EXPECT_EQ(names_of(store), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(store.damaged_path(), path + ".damaged");
        EXPECT_EQ(coretest::read_file(path + ".damaged"), damaged);
        // This save writes a good file and copy at path but leaves the .damaged file's bytes
        // untouched, as the check after it shows.
        store.save();
    }
    EXPECT_EQ(coretest::read_file(path + ".damaged"), damaged);
    Profiles again;
    again.load(path);
    EXPECT_FALSE(again.was_damaged());
    EXPECT_EQ(names_of(again), (std::vector<std::string>{"A", "B"}));

    // A second damage keeps the first damaged copy too; the save above left a good copy, which
    // takes the damaged file's place.
    coretest::write_file(path, "ravel::io::Stream");
    Profiles third;
    third.load(path);
    EXPECT_TRUE(third.was_damaged());
    EXPECT_TRUE(third.was_restored());
    EXPECT_EQ(names_of(third), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(third.damaged_path(), path + ".damaged1");
    EXPECT_EQ(coretest::read_file(path + ".damaged1"), "ravel::io::Stream");
    EXPECT_EQ(coretest::read_file(path + ".damaged"), damaged);
    EXPECT_EQ(coretest::read_file(path), coretest::read_file(path + ".bak"));
}

// Every save keeps a byte copy of the file beside it; a damaged file, whatever the damage, gives
// way to that copy, so every player and the whole campaign come back.
TEST(ProfilesTest, ADamagedFileIsReplacedByItsLastGoodCopy)
{
    struct Damage {
        const char* what;
        std::function<std::string(std::string)> apply;
    };
    // Each damage is a name and a function from the good bytes to the altered ones; every kind
    // must end in a restore from the copy.
    const Damage damages[] = {
        {"a missing byte", [](std::string b) { return b.erase(b.size() / 2, 1); }},
        {"flipped bytes",
         [](std::string b) {
             // XORs every 37th byte from offset 20 with 0x5A.
             for (std::size_t i = 20; i < b.size(); i += 37)
                 b[i] = static_cast<char>(b[i] ^ 0x5A);
             return b;
         }},
        {"cut short", [](std::string b) { return b.substr(0, b.size() - 3); }},
        {"emptied", [](const std::string&) { return std::string(); }},
        {"the header alone", [](const std::string& b) { return b.substr(0, 17); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        testsupport::TempDir dir;
        const std::string path = dir.file("profiles.dat");
        const std::string good = save_three_players(path);
        // Right after a save the copy equals the file byte for byte.
        ASSERT_EQ(coretest::read_file(path + ".bak"), good) << "the copy is the file's bytes";
        const std::string bad = damage.apply(good);
        coretest::write_file(path, bad);

        Profiles store;
        store.load(path);
        EXPECT_TRUE(store.was_damaged());
        EXPECT_TRUE(store.was_restored());
        EXPECT_EQ(names_of(store), (std::vector<std::string>{"Anna", "Bert", "Cara"}));
        ASSERT_TRUE(store.at(2)->has_property<CampaignPlayer>());
        // The file is whole again at once (a kill now loses nothing); the damaged bytes are kept.
        EXPECT_EQ(coretest::read_file(path), good);
        EXPECT_EQ(store.damaged_path(), path + ".damaged");
        EXPECT_EQ(coretest::read_file(path + ".damaged"), bad);
    }
}

// Bytes flipped on the disc where the file still reads (the letters of two players' names): the
// checksum kept beside the file finds them, its last good copy takes its place and the altered
// players never reach the copy; a copy so altered is never put in the place of a cut file.
TEST(ProfilesTest, FlippedBytesThatStillReadAreFoundAndNeverReplaceTheGoodCopy)
{
    // XOR with 0x20 flips the case of ASCII letters, so "Anna" becomes "aNNA" and still reads as a
    // name.
    auto flip_names = [](std::string bytes) {
        for (const std::string name : {"Anna", "Bert"}) {
            const std::size_t at = bytes.find(name);
            for (std::size_t i = 0; i < name.size() && at != std::string::npos; ++i)
                bytes[at + i] = static_cast<char>(bytes[at + i] ^ 0x20); // "aNNA": still a name
        }
        return bytes;
    };
    struct Case {
        const char* what;
        bool flip_file;
        bool cut_file;
        bool flip_copy;
        bool restored;
        std::vector<std::string> names;
    };
    // First case: the file reads but differs from its checksum, so the good copy replaces it with
    // all three players. Second case: the file is cut and the copy is flipped, so the copy is not
    // used and the file's readable Anna and Bert are kept.
    const Case cases[] = {
        {"eight flipped bytes in the file", true, false, false, true, {"Anna", "Bert", "Cara"}},
        {"the file cut, the copy flipped", false, true, true, false, {"Anna", "Bert"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const std::string path = dir.file("profiles.dat");
        const std::string good = save_three_players(path);
        ASSERT_NE(flip_names(good), good);
        if (c.flip_file)
            coretest::write_file(path, flip_names(good));
        if (c.cut_file)
            coretest::write_file(path, good.substr(0, good.size() - 40));
        if (c.flip_copy)
            coretest::write_file(path + ".bak", flip_names(good));

        Profiles store;
        store.load(path);
        EXPECT_TRUE(store.was_damaged());
        EXPECT_EQ(store.was_restored(), c.restored);
        EXPECT_EQ(names_of(store), c.names);
        // The save rewrites the copy from what was loaded, so the check below shows whether
        // altered names got into it.
        store.save();
        const std::string saved = coretest::read_file(path + ".bak");
        EXPECT_EQ(saved.find("aNNA"), std::string::npos) << "the altered players reached the copy";
        if (c.restored)
            EXPECT_EQ(saved, good);
        store.load(""); // nothing more to save at its end
    }
}

// A damaged copy is no help: the profiles the file itself still gives are kept.
TEST(ProfilesTest, WithADamagedCopyTheReadablePartOfTheFileIsKept)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("profiles.dat");
    {
        Profiles store;
        store.load(path);
        for (const char* n : {"A", "B", "C"})
            store.add(make_profile(n, true));
        store.save();
    }
    const std::string whole = coretest::read_file(path);
    coretest::write_file(path, whole.substr(0, whole.size() - 40));
    // The copy is only 30 bytes, so it cannot replace the file.
    coretest::write_file(path + ".bak", whole.substr(0, 30));
    Profiles store;
    store.load(path);
    EXPECT_TRUE(store.was_damaged());
    EXPECT_FALSE(store.was_restored());
    EXPECT_EQ(names_of(store), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(store.damaged_path(), path + ".damaged");
    // The damaged file was moved to .damaged, and nothing was put back at path.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ProfilesTest, FailedSaveIsRaisedAndLeavesTheOldFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("profiles.dat");
    Profiles store;
    store.load(path);
    store.add(make_profile("Anna", true));
    store.save();
    const std::string before = coretest::read_file(path);

    // The disc fills up part way.
    platform::fs::faults::arm({.write_budget = 30});
    store.add(make_profile("Boris", true));
    EXPECT_ANY_THROW(store.save());
    platform::fs::faults::disarm();
    // The failed save must leave the previous file intact, and after disarm the next save writes
    // both players.
    EXPECT_EQ(coretest::read_file(path), before);
    EXPECT_NO_THROW(store.save());
    Profiles loaded;
    loaded.load(path);
    EXPECT_EQ(loaded.count(), 2u);
}

} // namespace
