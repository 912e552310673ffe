// Paths, folders, the opener with fallbacks, replacing writes and the directory search.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "base/file.h"
#include "base/save_file.h"
#include "platform/durable_write.h"
#include "platform/fs.h"
#include "support/files.h"
#include "support/read_only_folder.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

using ravel::AbstractFile;
using ravel::File;
using ravel::PathBuf;
namespace stdfs = std::filesystem;

namespace {

using testsupport::read_file;
using testsupport::ScopedEnv;
using testsupport::write_file;

// Sets the process's current folder for the object's lifetime and restores the previous one when
// it is destroyed, so relative-path cases stay inside one test.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::string& folder) : old_(platform::fs::current_folder())
    {
        platform::fs::set_current_folder(folder);
    }
    ~ScopedCurrentFolder() { platform::fs::set_current_folder(old_); }

private:
    std::string old_;
};

// Truncating writes are the mode in which an existing file is set aside as .prev; the append case
// below shows that appending does not.
constexpr int write_mode = AbstractFile::mode_out | AbstractFile::mode_trunc;

} // namespace

TEST(PathSplit, FolderBaseNameAndExtension)
{
    // Both '/' and '\\' separate folders, and only the last dot of the last component starts the
    // extension: b.c.d gives b.c and .d, dir.v2/name has no extension, and .cfg is all extension.
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* ext;
    } cases[] = {
        {"a/b.c.d", "a", "b.c", ".d"},
        {"saves\\profiles.dat", "saves", "profiles", ".dat"},
        {"C:\\x\\y/z.txt", "C:\\x\\y", "z", ".txt"},
        {"noext", "", "noext", ""},
        {".cfg", "", "", ".cfg"},
        {"dir.v2/name", "dir.v2", "name", ""},
        {"dir/", "dir", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        const std::string text = c.path;
        const auto parts = ravel::split_path(text);
        EXPECT_EQ(c.folder, parts.folder) << c.path;
        EXPECT_EQ(c.name, parts.name) << c.path;
        EXPECT_EQ(c.ext, parts.extension) << c.path;
        // The three ranges point into the given text.
        EXPECT_TRUE(parts.name.data() >= text.data() && parts.name.data() <= text.data() + text.size());
    }
}

// A '/' is added only when the folder is non-empty and does not already end in either separator.
TEST(PathJoin, SeparatorOnlyWhenNeeded)
{
    EXPECT_EQ("a/b.txt", ravel::join_path("a", "b", ".txt").str());
    EXPECT_EQ("a/b", ravel::join_path("a/", "b", "").str());
    EXPECT_EQ("a\\b", ravel::join_path("a\\", "b", "").str());
    EXPECT_EQ("b.x", ravel::join_path("", "b", ".x").str());
}

TEST(PathBuf, EditingAndRefusingOverlongResults)
{
    PathBuf p("abc/def");
    EXPECT_EQ(7, p.length());
    // The second argument is the last index searched: from 100 the '/' at 3 is found, from 2
    // nothing is, giving -1.
    EXPECT_EQ(3, p.find_last_of("/\\", 100));
    EXPECT_EQ(-1, p.find_last_of("/\\", 2));
    EXPECT_EQ(6, p.find_last_of("f"));
    // erase(1, 2) drops "bc" from "abc/def".
    EXPECT_TRUE(p.erase(1, 2));
    EXPECT_EQ("a/def", p.str());
    EXPECT_TRUE(p.append(3, '-'));
    EXPECT_EQ("a/def---", p.str());
    EXPECT_TRUE(p.append(PathBuf("!")));
    EXPECT_EQ("a/def---!", p.str());

    // Nothing is ever written past the 260 characters; an overlong result changes nothing.
    PathBuf full;
    // 259 characters fit; "yz" would make 261, so append refuses and the length stays 259, while
    // "y" reaches exactly 260.
    EXPECT_TRUE(full.append(std::string(259, 'x')));
    EXPECT_FALSE(full.append("yz"));
    EXPECT_EQ(259, full.length());
    EXPECT_TRUE(full.append("y"));
    EXPECT_EQ(260, full.length());
    EXPECT_FALSE(full.append(1, 'z'));
    // At 260 there is no room even for one base-36 digit.
    EXPECT_FALSE(full.append_base36(1, false));
    // The terminating zero stays at index 260, right after the full contents.
    EXPECT_EQ('\0', full.c_str()[260]);
    PathBuf too_long;
    // A failed assign leaves the buffer empty rather than holding a cut copy.
    EXPECT_FALSE(too_long.assign(std::string(261, 'x')));
    EXPECT_TRUE(too_long.empty());
}

TEST(PathBuf, Base36Digits)
{
    // Digits run 0-9 and then a-z, and pad fills to six digits with zeros; 1295 = 35*36 + 35 gives
    // "zz", and 36^6 = 2176782336 would need seven digits, of which only the first six are kept.
    struct Case {
        std::uint32_t n;
        bool pad;
        const char* text;
    } cases[] = {
        {0, false, "0"},
        {9, false, "9"},
        {10, false, "a"},
        {35, false, "z"},
        {36, false, "10"},
        {5, true, "000005"},
        {1295, true, "0000zz"},
        {2176782335u, false, "zzzzzz"},
        {2176782336u, false, "100000"}, // 7 digits cut to the first 6
        {4294967295u, true, "1z141z"},
    };
    for (const auto& c : cases) {
        PathBuf p("_");
        EXPECT_TRUE(p.append_base36(c.n, c.pad));
        EXPECT_EQ(std::string("_") + c.text, p.str()) << c.n;
    }
}

TEST(PathBuf, FolderQueries)
{
    PathBuf p;
    // A positive result marks success; the module path ends in the test binary's name, base_tests.
    EXPECT_GT(p.assign_module_path(), 0);
    EXPECT_EQ("base_tests", stdfs::path(p.str()).filename().string());
    EXPECT_GT(p.assign_current_directory(), 0);
    EXPECT_EQ(platform::fs::current_folder(), p.str());
    EXPECT_GT(p.assign_temp_directory(), 0);
    // The temporary folder comes back with a trailing '/'.
    EXPECT_EQ('/', p.str().back());

    testsupport::TempDir dir;
    // With XDG_DATA_HOME set, the app data folder and the csidl_appdata special folder both
    // resolve to it, while another id such as 5 gives an empty path.
    ScopedEnv data("XDG_DATA_HOME", dir.str());
    EXPECT_EQ(dir.str(), ravel::app_data_folder().str());
    EXPECT_EQ(dir.str(), ravel::special_folder(ravel::csidl_appdata).str());
    EXPECT_TRUE(ravel::special_folder(5).empty());
    // short_path turns the wide path into UTF-8: U+042F becomes the two bytes D0 AF.
    EXPECT_EQ("/x/\xD0\xAF", ravel::short_path(L"/x/\u042F").str());
}

TEST(PathLower, LowerCasesThroughTheLocale)
{
    std::string s = "Data\\Sound.OGG";
    // Only letters change; backslashes and dots pass through.
    ravel::to_lower(s);
    EXPECT_EQ("data\\sound.ogg", s);
    EXPECT_EQ("abc", ravel::to_lower_copy("ABC"));
    std::string out;
    const char text[] = "XYZ";
    // The range is half-open, so [text, text + 2) lowers "XY" only, written to out.
    ravel::to_lower_range(text, text + 2, out);
    EXPECT_EQ("xy", out);
}

TEST(PathFolders, CreateFoldersMakesOnlyTheFolderPart)
{
    testsupport::TempDir dir;
    const stdfs::path d = dir.path();

    // Separators are mixed and a '..' step is present; a and b are made, while the last component,
    // c.txt, counts as a file name and is not created.
    EXPECT_TRUE(ravel::create_folders((dir.str() + "\\a\\..\\b\\c.txt").c_str()));
    EXPECT_TRUE(stdfs::is_directory(d / "a"));
    EXPECT_TRUE(stdfs::is_directory(d / "b"));
    EXPECT_FALSE(stdfs::exists(d / "b" / "c.txt"));

    // Doubled separators make no empty names, and with a trailing separator every component is a
    // folder.
    EXPECT_TRUE(ravel::create_folders((dir.str() + "/x//y\\z/").c_str()));
    EXPECT_TRUE(stdfs::is_directory(d / "x" / "y" / "z"));
    // Existing folders in another case are used, not made again.
    EXPECT_TRUE(ravel::create_folders((dir.str() + "/X/Y/new/file").c_str()));
    // X/Y matched the existing lower-case x/y, so new is made inside it.
    EXPECT_TRUE(stdfs::is_directory(d / "x" / "y" / "new"));

    {
        // Relative paths resolve against the current folder; a bare file name needs no folder and
        // still succeeds.
        ScopedCurrentFolder here(dir.str());
        EXPECT_TRUE(ravel::create_folders("saves\\x.dat"));
        EXPECT_TRUE(ravel::create_folders("plain.dat"));
    }
    EXPECT_TRUE(stdfs::is_directory(d / "saves"));

    write_file(d / "file", "f");
    // A component that is an existing file cannot become a folder, so the call fails.
    EXPECT_FALSE(ravel::create_folders((dir.str() + "/file/sub/x.dat").c_str()));
}

TEST(PathFolders, RemoveFolderTreeDeletesEverythingButWhatLinksPointTo)
{
    testsupport::TempDir dir;
    const stdfs::path d = dir.path();
    write_file(d / "tree" / "a.txt", "a");
    write_file(d / "tree" / "noext", "n");
    write_file(d / "tree" / "sub" / "deep" / "b.txt", "b");
    write_file(d / "tree" / "ro.txt", "r");
    // Taking write permission from ro.txt checks that a read-only file inside is still removed.
    stdfs::permissions(d / "tree" / "ro.txt", stdfs::perms::owner_write, stdfs::perm_options::remove);
    write_file(d / "outside" / "keep.txt", "k");
    // The link points outside the tree; removal takes the link, not what it reaches, so keep.txt
    // survives.
    stdfs::create_directory_symlink(d / "outside", d / "tree" / "link");

    // Upper-case TREE and a trailing '/' still find the lower-case folder.
    EXPECT_TRUE(ravel::remove_folder_tree((dir.str() + "/TREE/").c_str()));
    EXPECT_FALSE(stdfs::exists(d / "tree"));
    EXPECT_EQ("k", read_file(d / "outside" / "keep.txt"));

    // An empty path and a missing folder both report failure.
    EXPECT_FALSE(ravel::remove_folder_tree(""));
    EXPECT_FALSE(ravel::remove_folder_tree((dir.str() + "/missing").c_str()));
}

// The saved games of a group go with their folder when a new game starts: each removal reaches the
// disc with its folder, as a single removal does, so that after a power cut an old group's "level0"
// never comes back beside a players' file that names the new game.
TEST(PathFolders, RemovingAFolderTreeIsPushedToTheDiscFolderByFolder)
{
    testsupport::TempDir dir;
    const stdfs::path d = dir.path();
    const std::string tree = (d / "autosave" / "player").string();
    auto make_tree = [&] {
        write_file(stdfs::path(tree) / "level0", "game");
        write_file(stdfs::path(tree) / "level0.sum", "sum");
        write_file(stdfs::path(tree) / "sub" / "level1", "game");
    };
    make_tree();
    // Armed without a kill step, the faults layer here counts the steps a whole removal takes.
    platform::fs::faults::arm({});
    EXPECT_TRUE(ravel::remove_folder_tree(tree.c_str()));
    const std::int64_t steps = platform::fs::faults::steps_taken();
    platform::fs::faults::disarm();
    EXPECT_FALSE(stdfs::exists(tree));
    EXPECT_TRUE(stdfs::is_directory(d / "autosave"));
    // Three files and two folders removed; "sub", the tree's folder and the folder that held it
    // flushed.
    EXPECT_EQ(steps, 3 + 2 + 3);

    // A kill at the last flush, of the folder that held the tree, comes after the tree is gone.
    make_tree();
    // Flushing stdio before fork keeps buffered output from being written twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only the child is armed, so the parent's checks run without faults; _exit skips the
        // child's test and static teardown.
        platform::fs::faults::arm({.kill_at_step = steps - 1});
        ravel::remove_folder_tree(tree.c_str());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must end by the kill, since reaching _exit would mean the kill step was never hit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_FALSE(stdfs::exists(tree));
}

TEST(PathFiles, DeleteExistAndRelocate)
{
    testsupport::TempDir dir;
    const stdfs::path d = dir.path();
    write_file(d / "a.dat", "A");
    write_file(d / "b.dat", "B");
    // file_exists ignores case, takes a backslash separator and counts a folder as existing.
    EXPECT_TRUE(ravel::file_exists((dir.str() + "\\A.DAT").c_str()));
    EXPECT_TRUE(ravel::file_exists(dir.str().c_str()));
    EXPECT_FALSE(ravel::file_exists(""));

    // relocate_file refuses an existing target, so b.dat keeps B, but it makes missing folders for
    // a new target.
    EXPECT_FALSE(ravel::relocate_file(dir.file("a.dat").c_str(), dir.file("b.dat").c_str()));
    EXPECT_EQ("B", read_file(d / "b.dat"));
    EXPECT_TRUE(ravel::relocate_file(dir.file("a.dat").c_str(), (dir.str() + "/new/dir/a.dat").c_str()));
    EXPECT_EQ("A", read_file(d / "new" / "dir" / "a.dat"));
    EXPECT_TRUE(ravel::move_file((dir.str() + "/new/dir/a.dat").c_str(), dir.file("c.dat").c_str()));

    // The delete matches C.dat without regard to case; the second delete fails because the file is
    // gone.
    EXPECT_TRUE(ravel::delete_file(dir.file("C.dat").c_str()));
    EXPECT_FALSE(ravel::delete_file(dir.file("c.dat").c_str()));
    EXPECT_FALSE(stdfs::exists(d / "c.dat"));
}

TEST(PathFallback, KeepsThePreviousVersionAndFallsBackToNumberedNames)
{
    testsupport::TempDir dir;
    const stdfs::path d = dir.path();
    const std::string name = dir.str() + "\\logs\\x.log";
    write_file(d / "logs" / "x.log", "first");

    // Each truncating open moves the existing x.log to x.prev.log, replacing any older one:
    // "first" goes aside for "second", then "second" goes aside for "third".
    for (const char* text : {"second", "third"}) {
        File f;
        ASSERT_TRUE(ravel::open_file_with_fallback(f, name.c_str(), write_mode));
        f.write(text, static_cast<int>(std::strlen(text)));
    }
    EXPECT_EQ("third", read_file(d / "logs" / "x.log"));
    EXPECT_EQ("second", read_file(d / "logs" / "x.prev.log")); // one previous version only

    // When the name itself cannot be opened, numbered names follow in the same folder: _1 ... _9, _a.
    stdfs::remove(d / "logs" / "x.log");
    stdfs::remove(d / "logs" / "x.prev.log");
    // x.log is a folder that cannot be moved aside, since x.prev.log is a folder with content.
    stdfs::create_directory(d / "logs" / "x.log");
    write_file(d / "logs" / "x.prev.log" / "inside", "i");
    for (const char* n : {"1", "2", "3", "4", "5", "6", "7", "8", "9"})
        stdfs::create_directory(d / "logs" / ("x_" + std::string(n) + ".log"));
    File f;
    ASSERT_TRUE(ravel::open_file_with_fallback(f, name.c_str(), write_mode));
    f.write("n", 1);
    f.close();
    EXPECT_EQ("n", read_file(d / "logs" / "x_a.log"));

    // Opened files are not opened again.
    File open;
    ASSERT_TRUE(open.open(dir.file("o.bin").c_str(), write_mode));
    EXPECT_FALSE(ravel::open_file_with_fallback(open, name.c_str(), write_mode));
}

TEST(PathFallback, ReadingLooksOnlyInTheNamedFolder)
{
    testsupport::TempDir dir;
    write_file(dir.path() / "cfg" / "a.ini", "ini");
    File f;
    // A read matches folder and file names without regard to case.
    ASSERT_TRUE(ravel::open_file_with_fallback(f, (dir.str() + "/CFG/a.INI").c_str(), AbstractFile::mode_in));
    char buf[4] = {};
    EXPECT_EQ(3, f.read(buf, 3));
    EXPECT_EQ(std::string("ini"), buf);

    File g;
    // A missing file fails for reading, with no numbered names tried and nothing created.
    EXPECT_FALSE(ravel::open_file_with_fallback(g, (dir.str() + "/cfg/b.ini").c_str(), AbstractFile::mode_in));
    EXPECT_FALSE(stdfs::exists(dir.path() / "cfg" / "b.ini"));
    EXPECT_FALSE(stdfs::exists(dir.path() / "cfg" / "b_1.ini"));
}

// A write goes to the name's own folder, else to a folder of the user's own (the data folder, then
// the state folder, each + the base name), else nowhere: never beside the program, into the current
// folder or into the shared temporary folder, which an installation or other users own.
TEST(PathFallback, AWriteGoesOnlyToItsOwnFolderAndTheUsersFolders)
{
    testsupport::TempDir dir;
    const stdfs::path d = dir.path();
    const std::string base = "path_test_chain_probe";
    // The folder ends in a separator, which program + base below relies on.
    const std::string program = platform::fs::program_folder();
    ASSERT_FALSE(program.empty());
    for (const char* folder : {"logs", "current", "temp", "data", "state"})
        stdfs::create_directories(d / folder);
    // A folder below a file can be neither made nor written.
    write_file(d / "blocker", "a file where a folder would be");
    const std::string blocked = dir.str() + "/blocker/below";
    const std::string data = dir.file("data"), state = dir.file("state");
    const std::string in_data = data + "/" + base + "/" + base + ".log";
    const std::string in_state = state + "/" + base + "/" + base + ".log";
    // A file of the same name beside the program is left as it is (a shared installation's).
    write_file(program + base + ".log", "beside the program");
    // The current folder and TMPDIR point at empty test folders, so a write landing there would
    // show in the emptiness checks at the end.
    const ScopedCurrentFolder here(dir.file("current"));
    const ScopedEnv temp("TMPDIR", dir.file("temp"));
    const struct {
        const char* what;
        std::string name, data_home, state_home, written; // written: empty when nowhere
    } cases[] = {
        {"its own folder", dir.str() + "/logs/" + base + ".log", data, state, dir.str() + "/logs/" + base + ".log"},
        {"a name without a folder: the data folder", base + ".log", data, state, in_data},
        {"its folder refuses: the data folder", blocked + "/" + base + ".log", data, state, in_data},
        {"no data folder: the state folder", base + ".log", blocked, state, in_state},
        {"no folder of the user's: nowhere", blocked + "/" + base + ".log", blocked, blocked, ""},
    };
    // blocked runs through a file, so a folder under it can never be made; with both user folders
    // blocked, no case target is left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnv data_home("XDG_DATA_HOME", c.data_home);
        const ScopedEnv state_home("XDG_STATE_HOME", c.state_home);
        File f;
        // The result must match whether a target was expected; write and close are called on an
        // unopened File too.
        EXPECT_EQ(ravel::open_file_with_fallback(f, c.name.c_str(), write_mode), !c.written.empty());
        f.write("x", 1);
        f.close();
        if (!c.written.empty()) {
            EXPECT_EQ("x", read_file(c.written));
            stdfs::remove(c.written);
        }
    }
    // The file beside the program is neither changed nor set aside, and no numbered sibling
    // appears there.
    EXPECT_EQ("beside the program", read_file(program + base + ".log"));
    EXPECT_FALSE(stdfs::exists(program + base + ".prev.log"));
    EXPECT_FALSE(stdfs::exists(program + base + "_1.log"));
    // This file lies outside the temporary folder, so it is removed by hand.
    stdfs::remove(program + base + ".log");
    for (const char* folder : {"current", "temp"})
        EXPECT_TRUE(stdfs::is_empty(d / folder)) << folder;
}

// A file is kept as the previous copy only in the folder that then takes the new one: a folder that
// refuses the write keeps its file under its own name. An added-to file is never set aside.
TEST(PathFallback, TheFileIsSetAsideOnlyWhereTheNewOneIsWritten)
{
    testsupport::TempDir dir;
    const stdfs::path d = dir.path();
    write_file(d / "logs" / "x.log", "kept");
    write_file(d / "data" / "x" / "x.log", "the last run");
    const ScopedEnv data_home("XDG_DATA_HOME", dir.file("data"));
    const ScopedEnv state_home("XDG_STATE_HOME", dir.file("state"));
    // The folder and its file refuse the write (a writable file in a read-only folder takes it).
    stdfs::permissions(d / "logs" / "x.log", stdfs::perms::owner_read);
    {
        testsupport::ReadOnlyFolder locked(dir.file("logs"));
        // If the folder could not be locked, nothing would force the fallback, so the test stops.
        if (!locked.holds())
            GTEST_SKIP() << "the folder could not be made read-only";
        File f;
        ASSERT_TRUE(ravel::open_file_with_fallback(f, (dir.str() + "/logs/x.log").c_str(), write_mode));
        f.write("new", 3);
    }
    EXPECT_EQ("kept", read_file(d / "logs" / "x.log"));
    EXPECT_FALSE(stdfs::exists(d / "logs" / "x.prev.log"));
    EXPECT_EQ("new", read_file(d / "data" / "x" / "x.log"));
    EXPECT_EQ("the last run", read_file(d / "data" / "x" / "x.prev.log"));

    // Write permission comes back so the append can open x.log in place; the old content stays and
    // no prev copy is made.
    stdfs::permissions(d / "logs" / "x.log", stdfs::perms::owner_read | stdfs::perms::owner_write);
    File added;
    ASSERT_TRUE(ravel::open_file_with_fallback(added, (dir.str() + "/logs/x.log").c_str(),
                                               AbstractFile::mode_out | AbstractFile::mode_app));
    added.write(" and more", 9);
    added.close();
    EXPECT_EQ("kept and more", read_file(d / "logs" / "x.log"));
    EXPECT_FALSE(stdfs::exists(d / "logs" / "x.prev.log"));
}

// The game's settings are read beside the program: a read of a name without a folder looks there.
TEST(PathFallback, AReadOfANameWithoutFolderLooksBesideTheProgram)
{
    const std::string folder = platform::fs::program_folder();
    ASSERT_FALSE(folder.empty());
    const std::string base = "path_test_read_probe";
    const stdfs::path beside = folder + base + ".ini";
    write_file(beside, "settings");
    File r;
    // A bare name opened for reading is looked up in program_folder().
    EXPECT_TRUE(ravel::open_file_with_fallback(r, (base + ".ini").c_str(), AbstractFile::mode_in));
    char buf[9] = {};
    EXPECT_EQ(8, r.read(buf, 8));
    EXPECT_EQ(std::string("settings"), buf);
    r.close();
    // The probe sits beside the program, outside any temporary folder, so it is removed here.
    stdfs::remove(beside);
}

TEST(PathFallback, UserDataSubfolderIsUsedOnEveryRun)
{
    testsupport::TempDir dir;
    // None of this path exists yet; app_data_subfolder must create the whole chain down to gloam.
    ScopedEnv data("XDG_DATA_HOME", dir.str() + "/not/yet/there");
    const PathBuf first = ravel::app_data_subfolder("gloam");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(stdfs::is_directory(first.str()));
    // The folder exists now; a later run must still get it.
    const PathBuf second = ravel::app_data_subfolder("gloam");
    EXPECT_EQ(first.str(), second.str());
    EXPECT_EQ(dir.str() + "/not/yet/there/gloam", second.str());

    write_file(dir.path() / "blocked", "file");
    ScopedEnv blocked("XDG_DATA_HOME", dir.str() + "/blocked");
    // A data folder that runs through a file cannot hold the subfolder, so an empty path comes
    // back.
    EXPECT_TRUE(ravel::app_data_subfolder("gloam").empty());
}

TEST(PathReplace, SavesThroughATemporaryFileBeside)
{
    testsupport::TempDir dir;
    const stdfs::path d = dir.path();
    const std::string path = dir.str() + "/saves/profiles.dat";

    // The content holds a zero byte and CR LF, which must come back unchanged, with no text
    // conversion and no cut at the zero.
    ASSERT_TRUE(ravel::save_file(path, std::string("v1\0\r\n", 5)));
    EXPECT_EQ(std::string("v1\0\r\n", 5), read_file(path));
    // Case-insensitive matching replaces profiles.dat rather than adding a second file, and the
    // count of one shows the temporary file is gone.
    ASSERT_TRUE(ravel::save_file(dir.str() + "\\SAVES\\Profiles.DAT", "version two"));
    EXPECT_EQ("version two", read_file(path));
    EXPECT_EQ(1, std::distance(stdfs::directory_iterator(d / "saves"), stdfs::directory_iterator()));

    // A target that cannot be replaced keeps its old content and leaves no temporary file.
    stdfs::create_directories(d / "saves" / "folder.dat" / "inside");
    // folder.dat is a non-empty folder, so the save fails; two entries remain, profiles.dat and
    // folder.dat, so no temporary file was left.
    EXPECT_FALSE(ravel::save_file(dir.str() + "/saves/folder.dat", "x"));
    EXPECT_TRUE(stdfs::is_directory(d / "saves" / "folder.dat" / "inside"));
    EXPECT_EQ(2, std::distance(stdfs::directory_iterator(d / "saves"), stdfs::directory_iterator()));

    std::string content;
    ASSERT_TRUE(ravel::read_whole_file(path.c_str(), content));
    EXPECT_EQ("version two", content);
    // The third argument is a size limit, and the 11 bytes of "version two" exceed 7.
    EXPECT_FALSE(ravel::read_whole_file(path.c_str(), content, 7)); // larger than allowed
    EXPECT_FALSE(ravel::read_whole_file(dir.file("none").c_str(), content));
}

TEST(PathFinder, WildcardSearchWithMasks)
{
    testsupport::TempDir dir;
    const stdfs::path d = dir.path();
    write_file(d / "Quest" / "Dialogs" / "a.xml", "");
    write_file(d / "Quest" / "Dialogs" / "B.XML", "");
    write_file(d / "Quest" / "Dialogs" / "c.txt", "");
    write_file(d / "Quest" / "Dialogs" / "click", "");
    stdfs::create_directories(d / "Quest" / "Dialogs" / "folder.xml");

    const std::string folder = dir.str() + "/quest/dialogs";
    // Mask 3 gives files and folders together; "CLICK.*" also matches a name with no dot, and "*"
    // with folders lists "." and "..".
    struct Case {
        std::string pattern;
        int mask;
        std::set<std::string> names;
    } cases[] = {
        {folder + "/*.xml", ravel::FileFinder::mask_files, {"a.xml", "B.XML"}},
        {folder + "/*.xml", ravel::FileFinder::mask_folders, {"folder.xml"}},
        {folder + "/*.xml", 3, {"a.xml", "B.XML", "folder.xml"}},
        {folder + "/CLICK.*", ravel::FileFinder::mask_files, {"click"}},
        {folder + "/*", ravel::FileFinder::mask_folders, {".", "..", "folder.xml"}},
        {folder + "/*.png", 3, {}},
        {dir.str() + "/missing/*.xml", 3, {}},
    };
    for (const auto& c : cases) {
        ravel::FileFinder finder(c.pattern, c.mask);
        std::set<std::string> found;
        for (auto it = finder.begin(); it != finder.end(); ++it) {
            const auto e = it.entry();
            found.insert(e.name);
            // Entries report the folder as written in the pattern, lower-case here, not as stored
            // on disc.
            EXPECT_EQ(folder, e.folder);
            EXPECT_EQ(folder + "/" + e.name, e.path());
            EXPECT_EQ(e.name == "folder.xml" || e.name == "." || e.name == "..",
                      (e.attributes & ravel::FileFinder::attr_folder) != 0);
            if (e.name == "a.xml") {
                // A plain file carries exactly attr_archive and no other attribute bit.
                EXPECT_EQ(unsigned(ravel::FileFinder::attr_archive), e.attributes);
            }
        }
        EXPECT_EQ(c.names, found) << c.pattern;
        // A second begin() still reports whether anything matched.
        EXPECT_EQ(c.names.empty(), !(finder.begin() != finder.end())) << c.pattern;
    }

    // A default finder yields nothing until start is called.
    ravel::FileFinder later;
    EXPECT_FALSE(later.begin() != later.end());
    later.start(dir.str() + "\\QUEST\\dialogs\\a.*", ravel::FileFinder::mask_files);
    auto it = later.begin();
    ASSERT_TRUE(it != later.end());
    // The path keeps the pattern's own folder text, backslashes and case included, and joins the
    // name with '/'.
    EXPECT_EQ(dir.str() + "\\QUEST\\dialogs/a.xml", it.path());
    ++it;
    EXPECT_FALSE(it != later.end());
}
