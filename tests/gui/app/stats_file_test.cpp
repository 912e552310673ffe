// The statistics file: what is saved reads back whole, and a damaged file is set aside while the
// statistics start empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "base/io_stream.h"
#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/session.h"
#include "gui/app/stats_file.h"
#include "support/session_folder.h"
#include "support/stats_fixture.h"
#include "support/fuzz_seeds.h"

namespace {

using ravel::gloam::StatsFile;
using ravel::gloam::core::PlayerLevelState;

using testsupport::stats_file_with_one_level;

// Fixture giving each test its own SessionFolder and Profiles; path() puts the statistics file
// under a "saves" folder inside that folder, which the damaged-file test deletes between cases.
class StatsFileTest : public ::testing::Test {
protected:
    std::string path() const { return env.dir.file("saves/stats.dat"); }

    testsupport::SessionFolder env;
    ravel::gloam::core::Profiles profiles;
};

TEST_F(StatsFileTest, SavedStatisticsReadBackWhole)
{
    // Starts from a file the support helper builds at the current version, holding exactly one
    // level, so the first load has known content.
    testsupport::write_file(path(), stats_file_with_one_level(StatsFile::version));
    std::string saved;
    {
        ravel::gloam::core::SingleSession session(profiles);
        StatsFile file(path());
        ASSERT_EQ(file.load(session), StatsFile::Outcome::loaded);
        ASSERT_EQ(session.stats().size(), 1u);
        ASSERT_TRUE(file.save(session));
        saved = testsupport::read_file(path());
        testsupport::keep_fuzz_seed("stats_file", "stats.dat", saved);
    }
    ravel::gloam::core::SingleSession session(profiles);
    StatsFile file(path());
    ASSERT_EQ(file.load(session), StatsFile::Outcome::loaded);
    ASSERT_EQ(session.stats().size(), 1u);
    // at() throws on an absent key; the size check above makes sure the one entry is this one.
    const PlayerLevelState& level = session.stats().at("chapter0/group0/level0");
    EXPECT_EQ(level.reference(), 7);
    EXPECT_EQ(level.light(), 2.0f);
    // The totals (1.5) are checked apart from the level's own light (2.0): both must survive the
    // save and the reload.
    EXPECT_EQ(session.stats_totals().light(), 1.5f);
    EXPECT_TRUE(file.save(session));
    // The round trip is exact: a load of saved bytes followed by a save writes the same bytes
    // again.
    EXPECT_EQ(testsupport::read_file(path()), saved);
}

TEST_F(StatsFileTest, AMissingFileLeavesTheStatisticsAsTheyAre)
{
    ravel::gloam::core::SingleSession session(profiles);
    StatsFile file(path());
    // missing is the outcome only when no file exists; nothing is moved aside, so damaged_path()
    // stays empty.
    EXPECT_EQ(file.load(session), StatsFile::Outcome::missing);
    EXPECT_TRUE(session.stats().empty());
    EXPECT_TRUE(file.damaged_path().empty());
}

TEST_F(StatsFileTest, ADamagedFileIsSetAsideAndTheStatisticsStartEmpty)
{
    // The whole valid file is also the source of the cut cases below; "cut after the count" stops
    // 4 bytes before the first "chapter0" text.
    const std::string whole = stats_file_with_one_level(StatsFile::version);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"wrong version byte", stats_file_with_one_level(3)},
        {"cut inside the level's entry", whole.substr(0, whole.size() - 5)},
        {"cut after the count", whole.substr(0, whole.find("chapter0") - 4)},
        {"cut inside the header", whole.substr(0, 3)},
        {"empty", std::string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A save in the previous case leaves a last good copy in "saves"; removing the folder
        // makes each case load only its own bytes, so the outcome is damaged rather than restored.
        std::filesystem::remove_all(env.dir.file("saves"));
        testsupport::write_file(path(), c.bytes);
        ravel::gloam::core::SingleSession session(profiles);
        StatsFile file(path());
        EXPECT_EQ(file.load(session), StatsFile::Outcome::damaged);
        EXPECT_TRUE(session.stats().empty());
        // After damage the totals hold the light of a default-constructed PlayerLevelState, not
        // anything partly read.
        EXPECT_EQ(session.stats_totals().light(), PlayerLevelState().light());
        EXPECT_EQ(file.damaged_path(), path() + ".damaged");
        // The damaged copy keeps the file's bytes unchanged, the empty case included.
        EXPECT_EQ(testsupport::read_file(file.damaged_path()), c.bytes);
        // The next save writes a whole file again, not beside the damaged copy's bytes.
        EXPECT_TRUE(file.save(session));
        EXPECT_EQ(file.load(session), StatsFile::Outcome::loaded);
    }
}

// Every save keeps its bytes as the last good copy: a file damaged later gives way to it whole.
TEST_F(StatsFileTest, ADamagedFileGivesWayToItsLastGoodCopy)
{
    // Same valid start as the round-trip test; the save that follows also writes path() + ".bak".
    testsupport::write_file(path(), stats_file_with_one_level(StatsFile::version));
    std::string saved;
    {
        ravel::gloam::core::SingleSession session(profiles);
        StatsFile file(path());
        ASSERT_EQ(file.load(session), StatsFile::Outcome::loaded);
        ASSERT_TRUE(file.save(session));
        saved = testsupport::read_file(path());
        ASSERT_EQ(testsupport::read_file(path() + ".bak"), saved);
    }
    // Three damages: an entry cut short, an empty file and a cut header. The .bak written above
    // stays in place through every case.
    for (const std::string& damaged : {saved.substr(0, saved.size() - 5), std::string(), saved.substr(0, 3)}) {
        SCOPED_TRACE(damaged.size());
        testsupport::write_file(path(), damaged);
        ravel::gloam::core::SingleSession session(profiles);
        StatsFile file(path());
        // restored: the last good copy replaces the damaged file, and its one level and its totals
        // of 1.5 are read.
        EXPECT_EQ(file.load(session), StatsFile::Outcome::restored);
        ASSERT_EQ(session.stats().size(), 1u);
        EXPECT_EQ(session.stats().at("chapter0/group0/level0").reference(), 7);
        EXPECT_EQ(session.stats_totals().light(), 1.5f);
        EXPECT_EQ(testsupport::read_file(path()), saved) << "the file is whole again";
        EXPECT_EQ(testsupport::read_file(file.damaged_path()), damaged);
        // Removing the damaged copy means each case starts with no damaged copy beside the file.
        std::filesystem::remove(file.damaged_path());
    }
}

} // namespace
