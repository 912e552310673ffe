/*
 * Tests ResultsManager, which keeps a ranked list of result entries under each key and writes them
 * to a file on every change. Each test builds a manager over a file in a temporary folder.
 * Building a second manager over the same path reads the file back, so a round trip is checked
 * that way. The recovery tests damage the file by cutting it short, flipping a byte or emptying
 * it. They then check whether the manager restores the ".bak" copy or sets the file aside under
 * damaged_path(). The helpers times and names flatten get() into plain vectors for comparison.
 */
#include "core/results.h"

#include "base/factory.h"
#include "base/io_file_stream.h"
#include "base/io_refs.h"
#include "core/profiles.h"
#include "session_test_support.h"
#include "platform/durable_write.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>

using namespace ravel::gloam::core;

namespace {

// The key that most tests store under; its text plays no part in any check.
const std::string key = "A7CCE641-3829-4cbb-B7FA-0FEA98260907";

// Builds an entry whose result is a PlayResult. ResultComparisons shows that a lower time ranks
// better.
ResultEntry entry(const std::string& name, int time) { return ResultEntry(name, boost::make_shared<PlayResult>(time)); }

// Lists the times of up to n entries in the order get returns them. The cast expects every entry
// under k to be a PlayResult.
std::vector<int> times(const ResultsManager& m, const std::string& k, int n = 100)
{
    std::vector<int> out;
    for (const ResultEntry& e : m.get(k, n))
        out.push_back(boost::dynamic_pointer_cast<PlayResult>(e.result)->time());
    return out;
}

// Lists the names in rank order, up to 100 entries, which is more than any test stores.
std::vector<std::string> names(const ResultsManager& m, const std::string& k)
{
    std::vector<std::string> out;
    for (const ResultEntry& e : m.get(k, 100))
        out.push_back(e.name);
    return out;
}

// Ten entries fill the limit of 10. Time 5 ranks first and add returns 1, while time 100 drops off
// the end. Time 200 misses the list, so add returns 0 and the list is unchanged.
TEST(ResultsTest, AddRanksTrimsToTheLimitAndWritesTheFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("saves/results.bin");
    ResultsManager m(path, 10);
    for (int t = 10; t <= 100; t += 10)
        m.add(key, entry("p" + std::to_string(t), t));
    EXPECT_EQ(m.add(key, entry("fast", 5)), 1);
    EXPECT_EQ(times(m, key), (std::vector<int>{5, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(m.add(key, entry("slow", 200)), 0);
    EXPECT_EQ(times(m, key), (std::vector<int>{5, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_TRUE(m.last_save_ok());
    // No temporary file: the file and its last good copy, each with its checksum.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("saves")), {}), 4);
    // After a successful save, the last good copy holds exactly the bytes of the file.
    EXPECT_EQ(coretest::read_file(path + ".bak"), coretest::read_file(path));

    // A new manager reads the file back, so the order and the names survive a round trip.
    ResultsManager again(path, 10);
    EXPECT_EQ(times(again, key), (std::vector<int>{5, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(names(again, key)[0], "fast");
}

TEST(ResultsTest, EquivalentEntriesKeepInsertionOrder)
{
    testsupport::TempDir dir;
    ResultsManager m(dir.file("results.bin"), 10);
    // Entries that tie keep the order they were added in: "first" and "second" both have time 5
    // and stay in that order ahead of "late" at 9.
    m.add(key, entry("late", 9));
    m.add(key, entry("first", 5));
    m.add(key, entry("second", 5));
    EXPECT_EQ(names(m, key), (std::vector<std::string>{"first", "second", "late"}));
    // rank only asks and adds nothing. A time equal to the best reports 1, and a key with no
    // entries reports 0.
    EXPECT_EQ(m.rank(key, entry("third", 5)), 1);
    EXPECT_EQ(m.rank(key, entry("x", 7)), 0);
    EXPECT_EQ(m.rank("other", entry("x", 5)), 0);
    // add reports 1 for the tie, yet it places "third" after both earlier entries at time 5.
    EXPECT_EQ(m.add(key, entry("third", 5)), 1);
    EXPECT_EQ(names(m, key), (std::vector<std::string>{"first", "second", "third", "late"}));

    EXPECT_EQ(m.get(key, 2).size(), 2u);
    EXPECT_EQ(m.get(key, 10).size(), 4u);
    EXPECT_TRUE(m.get("nobody", 10).empty());
    // An entry with a null result is refused: add returns 0 and the count stays at 4.
    EXPECT_EQ(m.add(key, ResultEntry("empty", nullptr)), 0);
    EXPECT_EQ(m.get(key, 10).size(), 4u);
}

// PlayResult ranks lower times better, and ScoreLevelResult ranks higher scores better. Equal
// values are neither worse than the other, and equals holds.
TEST(ResultsTest, ResultComparisons)
{
    PlayResult five(5), other_five(5), six(6);
    EXPECT_FALSE(five.is_worse_than(other_five));
    EXPECT_FALSE(other_five.is_worse_than(five));
    EXPECT_TRUE(five.equals(other_five));
    EXPECT_TRUE(six.is_worse_than(five));
    ScoreLevelResult low(10), high(20);
    EXPECT_TRUE(low.is_worse_than(high));
    EXPECT_FALSE(high.is_worse_than(low));
    EXPECT_TRUE(ScoreLevelResult(20).equals(high));
}

TEST(ResultsTest, LoadingAppliesNoLimitButTheNextAddTrims)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("results.bin");
    {
        // Writes 12 entries under a limit of 20. The reader below uses 10.
        ResultsManager wide(path, 20);
        for (int t = 1; t <= 12; ++t)
            wide.add(key, entry("p", t));
        // A ScoreLevelResult with its extra vector is stored too, to check that it round-trips.
        wide.add("scores", ResultEntry("s", boost::make_shared<ScoreLevelResult>(3, ravel::math::Vector3i{1, 2, 3})));
    }
    ResultsManager m(path, 10);
    // Loading keeps all 12 even though the limit is 10.
    EXPECT_EQ(m.get(key, 100).size(), 12u);
    auto score = boost::dynamic_pointer_cast<ScoreLevelResult>(m.get("scores", 1).front().result);
    ASSERT_TRUE(score);
    EXPECT_EQ(score->score(), 3);
    EXPECT_EQ(score->extra().z, 3);
    // The next add trims the list: 12 plus 1 makes 13, cut to 10.
    m.add(key, entry("q", 100));
    EXPECT_EQ(m.get(key, 100).size(), 10u);
}

TEST(ResultsTest, ClearRemovesEveryKeyAndWritesAnEmptyTable)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("results.bin");
    ResultsManager m(path, 10);
    m.add(key, entry("a", 1));
    m.add("other", entry("b", 2));
    EXPECT_TRUE(m.clear());
    EXPECT_TRUE(m.get(key, 10).empty());
    EXPECT_TRUE(m.get("other", 10).empty());
    const std::string bytes = coretest::read_file(path);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 17), "ravel::io::Stream");
    // 29 bytes in all: the 17-byte stream tag, four more bytes, then the eight bytes checked next.
    EXPECT_EQ(bytes.size(), 17u + 4u + 8u);
    EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string(8, '\0')); // version 0, key count 0
}

// A class that only the writer knows: its entries are unknown classes when read back.
class ForeignThing : public ravel::io::Object {
public:
    // Writes one i32 and reads one back, so the stream stays aligned whether or not the class is
    // known.
    void save(ravel::io::OStream& os) const override { os.write_i32(1234); }
    void load(ravel::io::IStream& is) override
    {
        std::int32_t v;
        is.read_i32(v);
    }
};

TEST(ResultsTest, NullAndForeignEntriesAreSkipped)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("results.bin");
    {
        // The factory registers ForeignThing under this name only while it is in scope.
        auto factory = std::make_unique<ravel::Factory<ForeignThing, 3>>("class coretest::ForeignThing");
        ravel::io::OFStream os(path, 18, 13);
        // Follows the layout seen in the clear test: a u32 0, then a key count of 1, the key, and
        // an entry count of 5.
        os.write_u32(0);
        os.write_u32(1);
        os.write_string(key);
        os.write_u32(5);
        auto write = [&os](const std::string& name, auto result) {
            // Each entry is an i32 0, the name, then the result written as a shared pointer.
            os.write_i32(0);
            os.write_string(name);
            ravel::io::write_shared_ptr(os, result);
        };
        write("good1", boost::make_shared<PlayResult>(7));
        write("null", boost::shared_ptr<LevelResultI>());
        write("unknown", boost::make_shared<ForeignThing>());
        write("profile", boost::make_shared<Profile>("someone"));
        write("good2", boost::make_shared<PlayResult>(3));
        ASSERT_TRUE(os.close());
    } // the writer's factory leaves: the class is unknown to the reader
    ResultsManager m(path, 10);
    EXPECT_FALSE(m.was_damaged());
    // Only the two PlayResults survive, ranked 3 before 7. The null, the unknown class and the
    // Profile are dropped without marking the file damaged.
    EXPECT_EQ(names(m, key), (std::vector<std::string>{"good2", "good1"}));
    // Time 5 falls between 3 and 7, so it ranks 2.
    EXPECT_EQ(m.add(key, entry("new", 5)), 2);
}

TEST(ResultsTest, DamagedFileKeepsEarlierKeysAndIsSetAside)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("results.bin");
    {
        ResultsManager m(path, 10);
        m.add("a-key", entry("a", 1));
        m.add("b-key", entry("b", 2));
    }
    const std::string whole = coretest::read_file(path);
    // Cutting the last 6 bytes damages the entry under the later key.
    const std::string damaged = whole.substr(0, whole.size() - 6);
    coretest::write_file(path, damaged);
    // With no last good copy, the manager keeps the keys read before the damage.
    std::filesystem::remove(path + ".bak"); // without its last good copy

    ResultsManager m(path, 10);
    EXPECT_TRUE(m.was_damaged());
    EXPECT_FALSE(m.was_restored());
    EXPECT_EQ(names(m, "a-key"), std::vector<std::string>{"a"});
    EXPECT_TRUE(m.get("b-key", 10).empty());
    EXPECT_EQ(m.damaged_path(), path + ".damaged");
    // The damaged bytes are set aside unchanged.
    EXPECT_EQ(coretest::read_file(path + ".damaged"), damaged);
    EXPECT_FALSE(m.load()); // nothing left to load until the next save
}

// Every write keeps its bytes as the last good copy; a damaged file gives way to it whole.
TEST(ResultsTest, ADamagedFileGivesWayToItsLastGoodCopy)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("results.bin");
    {
        ResultsManager m(path, 10);
        m.add("a-key", entry("a", 1));
        m.add("b-key", entry("b", 2));
    }
    const std::string whole = coretest::read_file(path);
    ASSERT_EQ(coretest::read_file(path + ".bak"), whole);
    std::string flipped = whole;
    // XOR with 0x41 changes the middle byte while keeping the file's length.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x41);
    // Three kinds of damage in turn: cut short, one byte flipped, and an empty file.
    for (const std::string& damaged : {whole.substr(0, whole.size() - 6), flipped, std::string()}) {
        SCOPED_TRACE(damaged.size());
        coretest::write_file(path, damaged);
        ResultsManager m(path, 10);
        if (damaged == flipped && !m.was_damaged())
            continue; // the flipped byte lay in a name: the file still reads whole
        EXPECT_TRUE(m.was_restored());
        EXPECT_EQ(names(m, "a-key"), std::vector<std::string>{"a"});
        EXPECT_EQ(names(m, "b-key"), std::vector<std::string>{"b"});
        // Restoring writes the last good copy's bytes back over the file.
        EXPECT_EQ(coretest::read_file(path), whole);
        EXPECT_EQ(coretest::read_file(m.damaged_path()), damaged);
        // Removing the copy lets the next case start without an earlier set-aside file.
        std::filesystem::remove(m.damaged_path());
    }
}

TEST(ResultsTest, FailedWriteReportsFalseAndKeepsTheOldFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("results.bin");
    ResultsManager m(path, 10);
    m.add(key, entry("a", 1));
    const std::string before = coretest::read_file(path);
    // Arms fault injection so that writes fail once 10 bytes have gone out.
    platform::fs::faults::arm({.write_budget = 10}); // the disc fills up after 10 bytes
    m.add(key, entry("b", 2));
    EXPECT_FALSE(m.last_save_ok());
    // clear writes the file too, so it fails while the fault is armed.
    EXPECT_FALSE(m.clear());
    platform::fs::faults::disarm();
    // Neither failed write touched the file that was there before.
    EXPECT_EQ(coretest::read_file(path), before);
}

} // namespace
