// A saved file and its last good copy: which of the two a load reads, what lies on the disk
// afterwards, and that a copy is never left for a save to overwrite with a state read from nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/last_good_copy.h"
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
        std::string kept_as; // the name the damaged bytes went to ("" when none), after the folder
        std::string kept;    // what lies there
    };
    const Case cases[] = {
        {"a whole file", copy_test_bytes("whole:new"), copy_test_bytes("whole:old"), Outcome::loaded, "new",
         "whole:new", "whole:old", "", ""},
        {"neither file nor copy", copy_test_absent, copy_test_absent, Outcome::missing, "", "(absent)", "(absent)", "",
         ""},
        {"a missing file with a good copy", copy_test_absent, copy_test_bytes("whole:old"), Outcome::restored_missing,
         "old", "whole:old", "whole:old", "", ""},
        {"a missing file with a damaged copy", copy_test_absent, copy_test_bytes("part:half"), Outcome::damaged, "half",
         "(absent)", "(absent)", "f.bak.damaged", "part:half"},
        {"a missing file with a folder for a copy", copy_test_absent, copy_test_folder, Outcome::damaged, "",
         "(absent)", "(absent)", "f.bak.damaged", "(folder)"},
        {"a damaged file with a good copy", copy_test_bytes("part:new"), copy_test_bytes("whole:old"),
         Outcome::restored, "old", "whole:old", "whole:old", "f.damaged", "part:new"},
        {"a damaged file with a damaged copy", copy_test_bytes("part:new"), copy_test_bytes("part:old"),
         Outcome::damaged, "new", "(absent)", "part:old", "f.damaged", "part:new"},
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
        CopyTestReader reader;
        const ravel::GuardedLoad loaded = ravel::load_keeping_copy(path, std::ref(reader));
        EXPECT_EQ(loaded.outcome, c.outcome);
        EXPECT_EQ(reader.state, c.state);
        EXPECT_EQ(copy_test_describe(path), c.file_after);
        EXPECT_EQ(copy_test_describe(path + ".bak"), c.copy_after);
        EXPECT_EQ(loaded.damaged_path, c.kept_as.empty() ? std::string() : dir.file(c.kept_as));
        if (!c.kept_as.empty())
            EXPECT_EQ(copy_test_describe(dir.file(c.kept_as)), c.kept);
        EXPECT_FALSE(loaded.damaged_in_place());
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

} // namespace
