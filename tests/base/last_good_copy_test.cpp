// A saved file and its last good copy: which of the two a load reads, what lies on the disk
// afterwards, and that a copy is never left for a save to overwrite with a state read from nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "base/file_checksum.h"
#include "base/last_good_copy.h"
#include "platform/durable_write.h"
#include "support/checksum_states.h"
#include "support/files.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

namespace {

// A reader of a tiny format: "whole:<state>" reads whole; "part:<state>" gives its state and
// then fails, as a file damaged after its first part; anything else (or no file) gives nothing.
struct CopyTestReader {
    std::string state;
    bool operator()(const std::string& file)
    {
        state.clear();
        if (!std::filesystem::is_regular_file(file))
            return false;
        const std::string bytes = testsupport::read_file(file);
        if (bytes.rfind("whole:", 0) == 0) {
            state = bytes.substr(6);
            return true;
        }
        if (bytes.rfind("part:", 0) == 0)
            state = bytes.substr(5);
        return false;
    }
};

// What lies at a place: absent, these bytes, or a folder.
struct CopyTestPlace {
    enum Kind { absent, bytes, folder } kind = absent;
    std::string content;
};
const CopyTestPlace copy_test_absent{CopyTestPlace::absent, {}};
CopyTestPlace copy_test_bytes(std::string content) { return {CopyTestPlace::bytes, std::move(content)}; }
const CopyTestPlace copy_test_folder{CopyTestPlace::folder, {}};

void make_copy_test_place(const std::string& path, const CopyTestPlace& place)
{
    if (place.kind == CopyTestPlace::bytes)
        testsupport::write_file(path, place.content);
    else if (place.kind == CopyTestPlace::folder)
        std::filesystem::create_directories(path);
}

// The place as it is found: absent, its bytes, or "(folder)".
std::string copy_test_describe(const std::string& path)
{
    if (!std::filesystem::exists(path))
        return "(absent)";
    if (std::filesystem::is_directory(path))
        return "(folder)";
    return testsupport::read_file(path);
}

// Loads `path` and checks what the reader holds and what lies at the file and its copy afterwards.
ravel::GuardedLoad copy_test_load(const std::string& path, ravel::GuardedLoad::Outcome outcome,
                                  const std::string& state, const std::string& file_after,
                                  const std::string& copy_after)
{
    CopyTestReader reader;
    const ravel::GuardedLoad loaded = ravel::load_keeping_copy(path, std::ref(reader));
    EXPECT_EQ(loaded.outcome, outcome);
    EXPECT_EQ(reader.state, state);
    EXPECT_EQ(copy_test_describe(path), file_after);
    EXPECT_EQ(copy_test_describe(path + ".bak"), copy_after);
    return loaded;
}

TEST(LastGoodCopy, AMissingOrDamagedFileComesBackFromItsCopyAndNoCopyIsLeftToBeOverwritten)
{
    using Outcome = ravel::GuardedLoad::Outcome;
    struct Case {
        const char* name;
        CopyTestPlace file;
        CopyTestPlace copy;
        Outcome outcome;
        std::string state;      // what the reader holds afterwards
        std::string file_after; // "(absent)", "(folder)" or the bytes
        std::string copy_after;
        std::string kept_as;        // the name the damaged bytes went to ("" when none), after the folder
        std::string kept;           // what lies there
        std::string copy_kept = {}; // what lies at "f.bak.damaged" afterwards ("" when nothing)
    };
    const Case cases[] = {
        {"a whole file", copy_test_bytes("whole:new"), copy_test_bytes("whole:old"), Outcome::loaded, "new",
         "whole:new", "whole:old", "", ""},
        {"neither file nor copy", copy_test_absent, copy_test_absent, Outcome::missing, "", "(absent)", "(absent)", "",
         ""},
        {"a missing file with a good copy", copy_test_absent, copy_test_bytes("whole:old"), Outcome::restored_missing,
         "old", "whole:old", "whole:old", "", ""},
        {"a missing file with a damaged copy", copy_test_absent, copy_test_bytes("part:half"), Outcome::damaged, "half",
         "(absent)", "(absent)", "f.bak.damaged", "part:half", "part:half"},
        {"a missing file with a folder for a copy", copy_test_absent, copy_test_folder, Outcome::damaged, "",
         "(absent)", "(absent)", "f.bak.damaged", "(folder)", "(folder)"},
        {"a damaged file with a good copy", copy_test_bytes("part:new"), copy_test_bytes("whole:old"),
         Outcome::restored, "old", "whole:old", "whole:old", "f.damaged", "part:new"},
        {"a damaged file with a damaged copy", copy_test_bytes("part:new"), copy_test_bytes("part:old"),
         Outcome::damaged, "new", "(absent)", "(absent)", "f.damaged", "part:new", "part:old"},
        {"a damaged file without a copy", copy_test_bytes("part:new"), copy_test_absent, Outcome::damaged, "new",
         "(absent)", "(absent)", "f.damaged", "part:new"},
        {"a folder in the file's place with a good copy", copy_test_folder, copy_test_bytes("whole:old"),
         Outcome::restored, "old", "whole:old", "whole:old", "f.damaged", "(folder)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string path = dir.file("f");
        make_copy_test_place(path, c.file);
        make_copy_test_place(path + ".bak", c.copy);
        const ravel::GuardedLoad loaded = copy_test_load(path, c.outcome, c.state, c.file_after, c.copy_after);
        EXPECT_EQ(loaded.damaged_path, c.kept_as.empty() ? std::string() : dir.file(c.kept_as));
        if (!c.kept_as.empty())
            EXPECT_EQ(copy_test_describe(dir.file(c.kept_as)), c.kept);
        EXPECT_EQ(copy_test_describe(dir.file("f.bak.damaged")), c.copy_kept.empty() ? "(absent)" : c.copy_kept);
        EXPECT_FALSE(loaded.damaged_in_place());
    }
}

// Bytes changed on the disc that still read (a flipped letter in a name): the checksum kept beside
// the file and beside its copy tells them from the bytes saved. Such a file gives way to its copy,
// and such a copy is never taken for a good one, neither in the place of a cut file nor of a missing
// one. A file whose checksum is gone beside a copy that checks gives way to the copy too (no save
// leaves them so), its bytes kept aside. Files of an older install, without checksums, are read as
// before.
TEST(LastGoodCopy, BytesChangedOnTheDiscThatStillReadAreFoundByTheirChecksum)
{
    using Outcome = ravel::GuardedLoad::Outcome;
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        Outcome outcome;
        std::string state;
        std::string file_after;
        std::string copy_after;
        std::string kept = "(absent)"; // what lies at "f.damaged" afterwards
    };
    auto put = [](const std::string& path, const char* bytes) { testsupport::write_file(path, bytes); };
    const Case cases[] = {
        {"a changed file with a good copy", [&](const std::string& f) { put(f, "whole:tWo"); }, Outcome::restored,
         "two", "whole:two", "whole:two", "whole:tWo"},
        {"a cut file with a changed copy",
         [&](const std::string& f) {
             put(f, "part:tw");
             put(f + ".bak", "whole:twO");
         },
         Outcome::damaged, "tw", "(absent)", "(absent)", "part:tw"},
        {"a missing file with a changed copy",
         [&](const std::string& f) {
             std::filesystem::remove(f);
             put(f + ".bak", "whole:twO");
         },
         Outcome::damaged, "twO", "(absent)", "(absent)"},
        {"a changed file without a copy",
         [&](const std::string& f) {
             put(f, "whole:tWo");
             std::filesystem::remove(f + ".bak");
         },
         Outcome::damaged, "tWo", "(absent)", "(absent)", "whole:tWo"},
        {"a checksum that holds no checksum",
         [&](const std::string& f) { put(ravel::checksum_path(f), "crc32 12345678\n"); }, Outcome::loaded, "two",
         "whole:two", "whole:two"},
        {"a changed file whose checksum holds no checksum, with a good copy",
         [&](const std::string& f) {
             put(f, "whole:tWo");
             put(ravel::checksum_path(f), "crc32 12345678\n");
         },
         Outcome::restored, "two", "whole:two", "whole:two", "whole:tWo"},
        {"a changed file without its checksum, with a good copy",
         [&](const std::string& f) {
             put(f, "whole:tWo");
             std::filesystem::remove(ravel::checksum_path(f));
         },
         Outcome::restored, "two", "whole:two", "whole:two", "whole:tWo"},
        {"a file without its checksum, with a copy whose checksum holds none",
         [&](const std::string& f) {
             put(f, "whole:tWo");
             std::filesystem::remove(ravel::checksum_path(f));
             put(ravel::checksum_path(f + ".bak"), "crc32 12345678\n");
         },
         Outcome::loaded, "tWo", "whole:tWo", "whole:two"},
        // A copy the reader refuses (one written by a later version) cannot take the file's place.
        {"a file without its checksum, with a copy that checks but does not read",
         [&](const std::string& f) {
             put(f, "whole:tWo");
             std::filesystem::remove(ravel::checksum_path(f));
             ASSERT_TRUE(ravel::save_checked_file(f + ".bak", "later:two"));
         },
         Outcome::loaded, "tWo", "whole:tWo", "later:two"},
        {"a changed file of an older install, without checksums",
         [&](const std::string& f) {
             std::filesystem::remove(ravel::checksum_path(f));
             std::filesystem::remove(ravel::checksum_path(f + ".bak"));
             put(f, "whole:tWo");
         },
         Outcome::loaded, "tWo", "whole:tWo", "whole:two"},
        {"nothing changed", [](const std::string&) {}, Outcome::loaded, "two", "whole:two", "whole:two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string path = dir.file("f");
        ASSERT_TRUE(ravel::save_file_keeping_copy(path, "whole:one"));
        ASSERT_TRUE(ravel::save_file_keeping_copy(path, "whole:two"));
        c.change(path);
        copy_test_load(path, c.outcome, c.state, c.file_after, c.copy_after);
        EXPECT_EQ(copy_test_describe(path + ".damaged"), c.kept);
        // A file put back from its copy checks again.
        if (c.file_after != "(absent)")
            EXPECT_NE(ravel::check_file_checksum(path), ravel::ChecksumCheck::differs);
    }
}

// A save writes four files (the file's checksum, the file, the copy's checksum, the copy): a kill
// at any step of any of them leaves a file that reads whole and checks, the old content or the new,
// never one taken for damaged (which would put the older copy in the place of a newer good file).
TEST(LastGoodCopy, AKillAtAnyStepOfASaveLeavesTheOldOrTheNewFileAndItsChecksumAgreeing)
{
    testsupport::TempDir dir{testsupport::TempDir::memory_base()};
    const std::string path = dir.file("f");
    ASSERT_TRUE(ravel::save_file_keeping_copy(path, "whole:0"));
    platform::fs::faults::arm({});
    ASSERT_TRUE(ravel::save_file_keeping_copy(path, "whole:1"));
    const std::int64_t steps = platform::fs::faults::steps_taken();
    platform::fs::faults::disarm();
    ASSERT_GT(steps, 12);
    int generation = 1;
    int kept_old = 0;
    for (std::int64_t step = 0; step < steps; ++step) {
        for (std::size_t bytes : {std::size_t{0}, std::size_t{3}}) {
            SCOPED_TRACE("kill at step " + std::to_string(step) + " after " + std::to_string(bytes) + " bytes");
            const std::string next = "whole:" + std::to_string(generation + 1);
            std::fflush(nullptr);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                platform::fs::faults::arm({.kill_at_step = step, .kill_after_bytes = bytes});
                ravel::save_file_keeping_copy(path, next);
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            CopyTestReader reader;
            const ravel::GuardedLoad loaded = ravel::load_keeping_copy(path, std::ref(reader));
            ASSERT_EQ(loaded.outcome, ravel::GuardedLoad::Outcome::loaded) << "found " << reader.state;
            const std::string found = "whole:" + reader.state;
            ASSERT_TRUE(found == next || found == "whole:" + std::to_string(generation)) << found;
            if (found == next)
                ++generation;
            else
                ++kept_old;
            // The killed save's temporary file goes, as the next start removes it.
            platform::fs::remove_interrupted_writes(dir.str());
        }
    }
    EXPECT_GT(kept_old, 0);
    EXPECT_GT(generation, 2);
}

// A file whose checksum is gone beside a copy that checks gives way to the copy. A kill at any step
// of writing the copy in its place leaves the changed bytes taken for damaged again at the next load,
// never for whole: the good content is what every load reads, and the copy stays.
TEST(LastGoodCopy, AKillWhileACopyReplacesAFileWithoutItsChecksumNeverLetsThatFileCheck)
{
    testsupport::TempDir dir{testsupport::TempDir::memory_base()};
    const std::string path = dir.file("f");
    auto change_file = [&] {
        std::filesystem::remove(path + ".damaged");
        testsupport::write_file(path, "whole:tWo");
        std::filesystem::remove(ravel::checksum_path(path));
    };
    auto load = [&] {
        CopyTestReader reader;
        ravel::load_keeping_copy(path, std::ref(reader));
        return reader.state;
    };
    ASSERT_TRUE(ravel::save_file_keeping_copy(path, "whole:two"));
    change_file();
    platform::fs::faults::arm({});
    ASSERT_EQ(load(), "two");
    const std::int64_t steps = platform::fs::faults::steps_taken();
    platform::fs::faults::disarm();
    ASSERT_GT(steps, 6);
    for (std::int64_t step = 0; step < steps; ++step) {
        SCOPED_TRACE("kill at step " + std::to_string(step));
        change_file();
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::fs::faults::arm({.kill_at_step = step});
            load();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(load(), "two");
        EXPECT_EQ(copy_test_describe(path + ".bak"), "whole:two");
        platform::fs::remove_interrupted_writes(dir.str());
    }
}

// A damaged file that the load could not move is moved before the next save; while it cannot be,
// nothing may be saved.
TEST(LastGoodCopy, ADamagedFileLeftInPlaceIsSetAsideBeforeTheSave)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("f");
    testsupport::write_file(path, "part:new");
    ravel::GuardedLoad loaded;
    loaded.outcome = ravel::GuardedLoad::Outcome::damaged;
    loaded.in_place_path = path;
    ASSERT_TRUE(ravel::set_aside_before_save(loaded));
    EXPECT_FALSE(loaded.damaged_in_place());
    EXPECT_EQ(loaded.damaged_path, path + ".damaged");
    EXPECT_EQ(copy_test_describe(path + ".damaged"), "part:new");
    EXPECT_EQ(copy_test_describe(path), "(absent)");

    // A place that cannot be renamed into: the file stays and the save must wait.
    testsupport::write_file(path, "part:again");
    loaded.in_place_path = path;
    bool moved = false;
    {
        testsupport::ReadOnlyFolder locked(dir.str());
        if (!locked.holds())
            GTEST_SKIP() << "this process may write into a read-only folder";
        moved = ravel::set_aside_before_save(loaded);
    }
    EXPECT_FALSE(moved);
    EXPECT_TRUE(loaded.damaged_in_place());
    EXPECT_EQ(copy_test_describe(path), "part:again");
}

// A removal reaches the disc with its folder, as a save does: after a power cut a removed saved game
// must not come back beside a players' file that already marks its level done.
TEST(CheckedFile, ARemovalIsPushedToTheDiscWithItsFolder)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("level0");
    ASSERT_TRUE(ravel::save_checked_file(path, "whole:game"));
    platform::fs::faults::arm({});
    EXPECT_TRUE(ravel::remove_checked_file(path));
    const std::int64_t steps = platform::fs::faults::steps_taken();
    platform::fs::faults::disarm();
    // The file and its checksum: each removal, then its folder's flush.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(copy_test_describe(path), "(absent)");
    EXPECT_EQ(copy_test_describe(ravel::checksum_path(path)), "(absent)");

    // A kill at the folder's flush comes after the file is gone.
    ASSERT_TRUE(ravel::save_checked_file(path, "whole:game"));
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::fs::faults::arm({.kill_at_step = 1});
        ravel::remove_checked_file(path);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(copy_test_describe(path), "(absent)");
}

// Only a whole checksum line is evidence about the file's bytes, and one that is not whole, or one
// lost from under the seal, may have named them; whatever else lies in the checksum's place says
// nothing (and a save sets it aside rather than being blocked by it). Bytes that no line names are
// caught only where the lines are known to be all those the save wrote.
TEST(CheckedFile, OnlyAWellFormedChecksumIsEvidence)
{
    for (const testsupport::ChecksumStateCase& state : testsupport::checksum_states) {
        SCOPED_TRACE(state.name);
        testsupport::TempDir dir;
        const std::string path = dir.file("f");
        ASSERT_TRUE(ravel::save_checked_file(path, "whole:one"));
        const std::string kept = testsupport::put_checksum_in_state(path, state.state);
        const ravel::ChecksumCheck expected =
            testsupport::checksum_state_is_evidence(state.state) ? ravel::ChecksumCheck::matches
            : state.state == testsupport::ChecksumState::missing ? ravel::ChecksumCheck::none
                                                                 : ravel::ChecksumCheck::unfounded;
        EXPECT_EQ(ravel::check_file_checksum(path), expected);
        EXPECT_EQ(ravel::check_bytes_checksum(path, "whole:one"), expected);
        EXPECT_EQ(ravel::checksum_is_evidence(expected), testsupport::checksum_state_is_evidence(state.state));
        const ravel::ChecksumCheck changed =
            testsupport::checksum_state_catches_change(state.state) ? ravel::ChecksumCheck::differs
            : state.state == testsupport::ChecksumState::missing    ? ravel::ChecksumCheck::none
                                                                    : ravel::ChecksumCheck::unfounded;
        EXPECT_EQ(ravel::check_bytes_checksum(path, "whole:oNe"), changed);
        ASSERT_TRUE(ravel::save_checked_file(path, "whole:two"));
        EXPECT_EQ(ravel::check_file_checksum(path), ravel::ChecksumCheck::matches);
        EXPECT_EQ(testsupport::describe_place(ravel::checksum_path(path) + ".damaged"),
                  testsupport::checksum_state_sets_aside(state.state) ? kept : "(absent)");
        // A well-formed checksum that names other bytes is the one thing that marks a file damaged.
        testsupport::write_file(path, "whole:tWo");
        EXPECT_EQ(ravel::check_file_checksum(path), ravel::ChecksumCheck::differs);
    }
}

// A checksum file holds its lines, the newest first, and their seal, byte for byte as saves wrote
// them before and still read them. A line lost from it, as by hand or by a tool that edits lines,
// leaves the file unjudged and in use (the line lost may be the one that named it); one changed
// byte in the file under the whole checksum file, even with a blank or junk line after it, is
// caught.
TEST(CheckedFile, AChecksumFileThatLostALineIsNoEvidenceButAChangedFileUnderAWholeOneIsCaught)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("level0");
    ASSERT_TRUE(ravel::save_checked_file(path, "whole:one"));
    ASSERT_TRUE(ravel::save_checked_file(path, "whole:two"));
    const std::string lines =
        testsupport::checksum_line_of("whole:two", true) + testsupport::checksum_line_of("whole:one", true);
    const std::string written = testsupport::read_file(ravel::checksum_path(path));
    ASSERT_EQ(written, lines + testsupport::checksum_seal_of(lines));
    const std::string newest_lost = written.substr(written.find('\n') + 1);
    struct Case {
        const char* name;
        std::string checksum;
        ravel::ChecksumCheck whole;   // the file as saved
        ravel::ChecksumCheck changed; // one byte of it changed
    };
    const Case cases[] = {
        {"as written", written, ravel::ChecksumCheck::matches, ravel::ChecksumCheck::differs},
        {"the newest line lost", newest_lost, ravel::ChecksumCheck::unfounded, ravel::ChecksumCheck::unfounded},
        {"the older line lost", lines.substr(0, lines.find('\n') + 1) + written.substr(lines.size()),
         ravel::ChecksumCheck::matches, ravel::ChecksumCheck::unfounded},
        {"the seal lost", lines, ravel::ChecksumCheck::matches, ravel::ChecksumCheck::differs},
        {"a blank line after it", written + "\n", ravel::ChecksumCheck::matches, ravel::ChecksumCheck::differs},
        {"blanks after it", written + " \t\r\n\n", ravel::ChecksumCheck::matches, ravel::ChecksumCheck::differs},
        {"junk after it", written + "junk\n", ravel::ChecksumCheck::matches, ravel::ChecksumCheck::differs},
        {"a blank line before the seal", lines + "\n" + testsupport::checksum_seal_of(lines),
         ravel::ChecksumCheck::matches, ravel::ChecksumCheck::unfounded},
        {"the seal's count changed", lines + "lines 3" + written.substr(lines.size() + 7),
         ravel::ChecksumCheck::matches, ravel::ChecksumCheck::unfounded},
        {"a line of hex digits after the lines, without a seal", lines + "2b3c4d5e\n", ravel::ChecksumCheck::matches,
         ravel::ChecksumCheck::unfounded},
        {"junk after the lines, without a seal", lines + "junk\n", ravel::ChecksumCheck::matches,
         ravel::ChecksumCheck::differs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::write_file(ravel::checksum_path(path), c.checksum);
        testsupport::write_file(path, "whole:two");
        EXPECT_EQ(ravel::check_file_checksum(path), c.whole);
        testsupport::write_file(path, "whole:tWo");
        EXPECT_EQ(ravel::check_file_checksum(path), c.changed);
        // The next save writes the lines and their seal anew, whatever it found.
        ASSERT_TRUE(ravel::save_checked_file(path, "whole:three"));
        EXPECT_EQ(ravel::check_bytes_checksum(path, "whole:thrEe"), ravel::ChecksumCheck::differs);
    }

    // A load reads the file under a checksum file that lost its newest line, and keeps both.
    testsupport::write_file(path, "whole:two");
    testsupport::write_file(ravel::checksum_path(path), newest_lost);
    copy_test_load(path, ravel::GuardedLoad::Outcome::loaded, "two", "whole:two", "(absent)");
    EXPECT_EQ(copy_test_describe(path + ".damaged"), "(absent)");
}

} // namespace
