/*
 * Checks the platform file layer that gives Windows-style file handling on a POSIX file system.
 * Paths with back slashes or doubled separators are normalised, then each folder and file name is
 * looked up in any case, and open, find, rename, attribute and folder calls all go through that
 * lookup. Failing calls leave a code in platform::last_error, which the tests read right after the
 * call. Folder queries follow the XDG variables, TMPDIR and HOME, and one test changes the current
 * folder and sets it back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/error_text.h"
#include "platform/fs.h"
#include "support/files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = platform::fs;
namespace stdfs = std::filesystem;

namespace {

using testsupport::read_file;
using testsupport::ScopedEnv;

void touch(const stdfs::path& p, const std::string& content = "x") { testsupport::write_file(p, content); }

// Keeps the names in the order find returned them, so the tests can check that order too.
std::vector<std::string> names(const std::vector<fs::FindRecord>& records)
{
    std::vector<std::string> out;
    for (const auto& r : records)
        out.push_back(r.name);
    return out;
}

} // namespace

TEST(PlatformPaths, NormalizeSeparators)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"data//sound//game//gears//gears_rotation", "data/sound/game/gears/gears_rotation"},
        {"saves\\profiles.dat", "saves/profiles.dat"},
        {"a\\\\b/\\c", "a/b/c"},
        {"/abs//x", "/abs/x"},
        {"\\\\server\\share", "/server/share"},
        {"dir\\", "dir/"},
        {"", ""},
    };
    // Each run of slashes or back slashes becomes one slash, a leading run included, so
    // \\server\share turns into /server/share; a trailing separator stays and empty input stays
    // empty.
    for (const auto& c : cases)
        EXPECT_EQ(c.out, fs::normalize_separators(c.in)) << c.in;
}

TEST(PlatformPaths, ResolveFindsNamesInAnyCaseComponentByComponent)
{
    testsupport::TempDir dir;
    // The names on disk mix case; the lookups below spell every component differently.
    touch(dir.path() / "Data" / "Sound" / "Gears.OGG", "ogg");
    const std::string real = (dir.path() / "Data" / "Sound" / "Gears.OGG").string();

    // Back slashes and doubled slashes are both accepted, and the result carries the spelling
    // found on disk.
    EXPECT_EQ(real, fs::resolve(dir.str() + "\\data\\SOUND\\gears.ogg"));
    EXPECT_EQ(real, fs::resolve(dir.str() + "//DATA//sound//GEARS.ogg"));
    // A missing tail keeps its spelling behind the resolved folders, so it can be created.
    EXPECT_EQ((dir.path() / "Data" / "Sound" / "New.wav").string(), fs::resolve(dir.str() + "/data/sound/New.wav"));
    // Once a component such as nope is not found, it and everything after it keep the caller's
    // spelling, while the folders before it are still resolved.
    EXPECT_EQ((dir.path() / "Data" / "nope" / "Gears.ogg").string(), fs::resolve(dir.str() + "/data/nope/Gears.ogg"));

    // Opening and listing go through the same lookup.
    auto h = fs::open(dir.str() + "\\DATA\\sound\\gears.OGG", fs::Access::read, fs::Creation::open_existing);
    ASSERT_NE(fs::invalid_handle, h);
    // The zeroed buffer is larger than the file, so the three bytes read form a terminated string.
    char buf[8] = {};
    EXPECT_EQ(3, fs::read(h, buf, sizeof buf));
    EXPECT_EQ(std::string("ogg"), buf);
    EXPECT_TRUE(fs::close(h));
    EXPECT_TRUE(fs::exists(dir.str() + "/dAtA"));
    // A trailing separator on a folder path is accepted.
    EXPECT_TRUE(fs::is_folder(dir.str() + "/dAtA/SOUND/"));
}

TEST(PlatformPaths, ResolvePrefersTheExactNameWhenSeveralCasesExist)
{
    testsupport::TempDir dir;
    touch(dir.path() / "a.txt", "lower");
    touch(dir.path() / "A.txt", "upper");
    // With both a.txt and A.txt present, a name that matches one exactly picks that one rather
    // than any other case-insensitive match.
    EXPECT_EQ((dir.path() / "A.txt").string(), fs::resolve(dir.str() + "/A.txt"));
    EXPECT_EQ((dir.path() / "a.txt").string(), fs::resolve(dir.str() + "/a.txt"));
}

TEST(PlatformWildcards, WindowsMatchingRules)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"x.*", "x", true}, // ".*" also matches a name without a dot
        {"x.*", "x.ogg", true},
        {"x.*", "x.tar.gz", true},
        {"x.*", "xy", false},
        {"*.*", "README", true},
        {"*", ".", true},
        {"*.xml", "dialogs.XML", true}, // case is ignored
        {"*.XML", "a.xml.bak", false},
        {"DIALOGS.xml", "dialogs.xml", true},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"x.", "x", true},
        {"ФАЙЛ.*", "файл.txt", true}, // Cyrillic folds too
        {"Ёлка", "ёлка", true},
        {"", "a", false},
    };
    // Matching ignores case, Cyrillic included: a trailing .* also takes a name with no dot, a
    // pattern ending in a dot matches the bare name, and an empty pattern matches nothing.
    for (const auto& c : cases)
        EXPECT_EQ(c.match, fs::wildcard_match(c.pattern, c.name)) << c.pattern << " vs " << c.name;
}

TEST(PlatformFind, ListsMatchingEntriesOfAFolderFoundInAnyCase)
{
    testsupport::TempDir dir;
    touch(dir.path() / "Quest" / "Dialogs" / "one.XML");
    touch(dir.path() / "Quest" / "Dialogs" / "Two.xml");
    touch(dir.path() / "Quest" / "Dialogs" / "three.txt");
    touch(dir.path() / "Quest" / "Dialogs" / "gears");
    // A folder whose name fits *.xml, to show that find lists folders as well as files.
    stdfs::create_directories(dir.path() / "Quest" / "Dialogs" / "sub.xml");

    bool found = false;
    auto xml = fs::find(dir.str() + "\\quest\\DIALOGS\\*.xml", &found);
    EXPECT_TRUE(found);
    // The expected order, Two before one, is that of comparing bytes, where upper case sorts
    // before lower case.
    EXPECT_EQ((std::vector<std::string>{"Two.xml", "one.XML", "sub.xml"}), names(xml));
    for (const auto& r : xml)
        EXPECT_EQ(r.name == "sub.xml", (r.attributes & fs::attr_folder) != 0) << r.name;

    // "name.*" finds a file that has no extension at all.
    EXPECT_EQ((std::vector<std::string>{"gears"}), names(fs::find(dir.str() + "/quest/dialogs/GEARS.*")));

    // "*" lists "." and ".." like any other entry.
    auto all = names(fs::find(dir.str() + "/quest/dialogs/*"));
    // Five entries plus . and .., which come first.
    EXPECT_EQ(7u, all.size());
    EXPECT_EQ(".", all[0]);
    EXPECT_EQ("..", all[1]);

    // Nothing matches: empty, yet the folder was read. A missing folder is told apart.
    EXPECT_TRUE(fs::find(dir.str() + "/quest/dialogs/*.png", &found).empty());
    EXPECT_TRUE(found);
    EXPECT_TRUE(fs::find(dir.str() + "/missing/*.xml", &found).empty());
    EXPECT_FALSE(found);
}

TEST(PlatformFiles, OpenModesReadWriteSeekTruncate)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("f.bin");

    // The file does not exist yet, so open_existing fails and records not_found.
    EXPECT_EQ(fs::invalid_handle, fs::open(path, fs::Access::read, fs::Creation::open_existing));
    EXPECT_EQ(platform::error::not_found, platform::last_error());

    auto h = fs::open(path, fs::Access::read_write, fs::Creation::open_always);
    ASSERT_NE(fs::invalid_handle, h);
    EXPECT_EQ(6, fs::write(h, "abcdef", 6));
    EXPECT_EQ(6, fs::size(h));
    // seek returns the new position counted from the start.
    EXPECT_EQ(2, fs::seek(h, 2, fs::Origin::begin));
    char buf[4] = {};
    EXPECT_EQ(2, fs::read(h, buf, 2));
    EXPECT_EQ(std::string("cd"), buf);
    // After reading cd the position is 4, so truncate_here cuts ef off.
    EXPECT_TRUE(fs::truncate_here(h));
    EXPECT_EQ(4, fs::size(h));
    EXPECT_EQ(4, fs::seek(h, 0, fs::Origin::current));
    // From the end of the 4-byte file, -3 lands at position 1.
    EXPECT_EQ(1, fs::seek(h, -3, fs::Origin::end));
    // A position before the start is refused with -1 and leaves the file as it was.
    EXPECT_EQ(-1, fs::seek(h, -10, fs::Origin::begin));
    EXPECT_TRUE(fs::flush(h));
    EXPECT_TRUE(fs::close(h));
    EXPECT_EQ("abcd", read_file(path));

    // open_always keeps the content, create_always empties it.
    h = fs::open(path, fs::Access::write, fs::Creation::open_always);
    EXPECT_EQ(4, fs::size(h));
    fs::close(h);
    h = fs::open(path, fs::Access::write, fs::Creation::create_always);
    EXPECT_EQ(0, fs::size(h));
    fs::close(h);

    // A folder is no file.
    EXPECT_EQ(fs::invalid_handle, fs::open(dir.str(), fs::Access::read, fs::Creation::open_existing));
    EXPECT_EQ(platform::error::is_a_folder, platform::last_error());
}

TEST(PlatformFiles, RenameRemoveFoldersAndAttributes)
{
    testsupport::TempDir dir;
    touch(dir.path() / "a.txt", "A");
    touch(dir.path() / "b.txt", "B");

    // Renaming never overwrites; the replacing form does.
    EXPECT_FALSE(fs::rename_no_replace(dir.file("a.txt"), dir.file("b.txt")));
    EXPECT_EQ(platform::error::exists, platform::last_error());
    EXPECT_FALSE(fs::rename_no_replace(dir.file("a.txt"), dir.file("B.TXT"))); // same name in another case
    // The refused rename leaves b.txt with its own content.
    EXPECT_EQ("B", read_file(dir.path() / "b.txt"));
    // The source name is looked up in any case too, so A.TXT finds a.txt.
    EXPECT_TRUE(fs::rename_no_replace(dir.file("A.TXT"), dir.file("c.txt")));
    EXPECT_TRUE(fs::rename_replace(dir.file("c.txt"), dir.file("b.txt")));
    EXPECT_EQ("A", read_file(dir.path() / "b.txt"));
    EXPECT_FALSE(fs::exists(dir.file("c.txt")));

    EXPECT_TRUE(fs::make_folder(dir.file("Sub")));
    EXPECT_FALSE(fs::make_folder(dir.file("sub"))); // exists in another case
    // attributes looks the folder up in any case, so SUB finds Sub.
    EXPECT_EQ(fs::attr_folder, *fs::attributes(dir.file("SUB")) & fs::attr_folder);
    // remove_file refuses a folder.
    EXPECT_FALSE(fs::remove_file(dir.file("sub")));

    auto a = fs::attributes(dir.file("b.txt"));
    ASSERT_TRUE(a);
    // A plain file reports attr_archive and nothing else.
    EXPECT_EQ(unsigned(fs::attr_archive), *a);
    EXPECT_TRUE(fs::set_read_only(dir.file("b.txt"), true));
    EXPECT_TRUE(*fs::attributes(dir.file("b.txt")) & fs::attr_read_only);
    EXPECT_TRUE(fs::set_read_only(dir.file("b.txt"), false));
    EXPECT_FALSE(*fs::attributes(dir.file("b.txt")) & fs::attr_read_only);
    touch(dir.path() / ".hidden");
    // A name starting with a dot counts as hidden.
    EXPECT_TRUE(*fs::attributes(dir.file(".hidden")) & fs::attr_hidden);
    // A missing path gives an empty optional rather than a value.
    EXPECT_FALSE(fs::attributes(dir.file("none")).has_value());

    stdfs::create_symlink(dir.path() / "Sub", dir.path() / "link");
    // link_attributes reports the link itself together with the folder flag of what it points to.
    EXPECT_EQ(unsigned(fs::attr_folder | fs::attr_link), *fs::link_attributes(dir.file("link")));

    // Removing goes through the same lookup, so B.txt removes b.txt.
    EXPECT_TRUE(fs::remove_file(dir.file("B.txt")));
    EXPECT_FALSE(fs::exists(dir.file("b.txt")));
    // The empty folder Sub is removed through its lower-case spelling.
    EXPECT_TRUE(fs::remove_folder(dir.file("sub")));
    EXPECT_FALSE(fs::exists(dir.file("Sub")));
}

TEST(PlatformFolders, UserFoldersFollowXdgAndHome)
{
    {
        ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
        ScopedEnv config("XDG_CONFIG_HOME", "/xdg/config/");
        // Absolute XDG values are returned as given, a trailing slash included.
        EXPECT_EQ("/xdg/data", fs::user_data_folder());
        EXPECT_EQ("/xdg/config/", fs::user_config_folder());
    }
    {
        ScopedEnv home("HOME", "/home/player");
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        ScopedEnv config("XDG_CONFIG_HOME", "relative/is/ignored");
        // With XDG_DATA_HOME unset and XDG_CONFIG_HOME relative, both folders fall back to places
        // under HOME.
        EXPECT_EQ("/home/player/.local/share", fs::user_data_folder());
        EXPECT_EQ("/home/player/.config", fs::user_config_folder());
    }
    {
        ScopedEnv tmp("TMPDIR", "/var/tmp");
        // temp_folder ends in a slash even when TMPDIR has none.
        EXPECT_EQ("/var/tmp/", fs::temp_folder());
    }
    {
        ScopedEnv tmp("TMPDIR", nullptr);
        // Without TMPDIR the folder is /tmp/.
        EXPECT_EQ("/tmp/", fs::temp_folder());
    }
}

TEST(PlatformFolders, ProgramAndCurrentFolder)
{
    const std::string path = fs::program_path();
    // The tests run from the binary named platform_tests.
    EXPECT_EQ("platform_tests", stdfs::path(path).filename().string());
    const std::string folder = fs::program_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ('/', folder.back());
    // rfind with start 0 only matches at position 0, so this checks that the path begins with the
    // folder.
    EXPECT_EQ(0u, path.rfind(folder, 0));

    const std::string before = fs::current_folder();
    testsupport::TempDir dir;
    stdfs::create_directories(dir.path() / "Work");
    // The folder is named in another case and after a back slash; it is resolved like any other
    // path.
    ASSERT_TRUE(fs::set_current_folder(dir.str() + "\\work"));
    // current_folder gives the resolved path, so it is compared with the canonical one.
    EXPECT_EQ(stdfs::canonical(dir.path() / "Work").string(), fs::current_folder());
    // Setting the folder back leaves the process as it was for the tests that follow.
    ASSERT_TRUE(fs::set_current_folder(before));
    EXPECT_EQ(before, fs::current_folder());

    EXPECT_GE(fs::page_size(), 4096u);
}

TEST(PlatformErrors, TextOfErrorCodes)
{
    EXPECT_EQ("No such file or directory", platform::error_text(platform::error::not_found));
    EXPECT_EQ("Permission denied", platform::error_text(platform::error::access_denied));
    // An unknown code still gets some text, without a trailing line end.
    const std::string unknown = platform::error_text(99999);
    EXPECT_FALSE(unknown.empty());
    EXPECT_NE('\n', unknown.back());

    // Clearing the code first shows that remove_file itself set not_found.
    platform::set_last_error(0);
    EXPECT_FALSE(fs::remove_file("/definitely/not/here"));
    EXPECT_EQ(platform::error::not_found, platform::last_error());
}

TEST(PlatformFiles, RenameMovesFilesAcrossFileSystems)
{
    std::error_code ec;
    // /dev/shm serves as the second file system; without it the test is skipped.
    if (!stdfs::is_directory("/dev/shm", ec))
        GTEST_SKIP() << "no second file system at hand";
    testsupport::TempDir dir;
    // The name under /dev/shm reuses the temporary folder's name, so separate runs do not share
    // it.
    const stdfs::path shm = stdfs::path("/dev/shm") / ("gloam-fs-test-" + stdfs::path(dir.str()).filename().string());
    touch(dir.path() / "save.dat", "payload");
    touch(dir.path() / "taken.dat", "old");
    // The source is found in any case and the move crosses file systems, so the content must
    // arrive and the source must be gone.
    ASSERT_TRUE(fs::rename_no_replace(dir.file("SAVE.dat"), shm.string()));
    EXPECT_EQ("payload", read_file(shm));
    EXPECT_FALSE(fs::exists(dir.file("save.dat")));
    // Across file systems an existing target is still refused and keeps its content.
    EXPECT_FALSE(fs::rename_no_replace(shm.string(), dir.file("taken.dat")));
    EXPECT_EQ("old", read_file(dir.path() / "taken.dat"));
    ASSERT_TRUE(fs::rename_no_replace(shm.string(), dir.file("back.dat")));
    EXPECT_EQ("payload", read_file(dir.path() / "back.dat"));
    // The move back leaves nothing under /dev/shm.
    EXPECT_FALSE(stdfs::exists(shm));
}
