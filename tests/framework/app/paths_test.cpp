/*
 * Checks the text-only path helpers against tables of expected strings, then the folder helpers on
 * a real temporary folder. ResolvePath, GetPathDirectory, GetPathFileName and the trailing-slash
 * helpers are pure string functions, so each row is one call and one compare. The folder tests
 * build trees with mixed separators and letter case, look entries up in another case, and delete
 * trees that hold directory links. Each TempDir lives only for its test.
 */
#include "framework/app/paths.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

using namespace Wren;

TEST(PathTextTest, ResolvePath)
{
    // One row per call: the relative path, the base it is resolved against, and the exact text
    // expected.
    struct Case {
        const char* relative;
        const char* base;
        const char* result;
    };
    // Traced: "../b/c.txt" on "x/y" drops "y" for the "..", leaving "x", then appends "b/c.txt". A
    // rooted "/a/b" on "D:\\g\\h" keeps only the base's drive and takes backslashes.
    const std::vector<Case> cases = {
        {"../b/c.txt", "x/y", "x/b/c.txt"},
        {"./a/../b", "x\\", "x\\a\\..\\b"}, // resolution stops at the first name
        {"C:/a", "x/y", "C:/a"},
        {"/a/b", "D:\\g\\h", "D:\\a\\b"},
        {"../../f", "a/", "../f"}, // climbing above the base stays
        {"..\\x", "C:\\g\\h", "C:\\g\\x"},
        {"../../x/y", "a/../", "a/../../../x/y"}, // ".." components of the base are kept
        {"name", "base", "base/name"},
        {"a\\b/c", "", "a\\b\\c"}, // empty base: separators unified
        {"a/b", "", "a/b"},
        {"./x", "", "./x"},
        {"f.txt", "dir/", "dir/f.txt"},
        {"./.\\f", "d", "d\\f"},
    };
    // Streaming both inputs after the check names the failing row in the message.
    for (const auto& c : cases)
        EXPECT_EQ(ResolvePath(c.relative, c.base), c.result) << c.relative << " on " << c.base;
}

// Either separator splits, and the last one wins: "a/b\\c.png" gives "a/b", or "a/b\\" with true.
// With true, GetPathFileName drops only the last extension, and a dot in a folder name does not
// count.
TEST(PathTextTest, DirectoryFileNameAndSlashes)
{
    EXPECT_EQ(GetPathDirectory("a/b\\c.png"), "a/b");
    EXPECT_EQ(GetPathDirectory("a/b\\c.png", true), "a/b\\");
    EXPECT_EQ(GetPathDirectory("a\\b/c.png"), "a\\b");
    EXPECT_EQ(GetPathDirectory("c.png"), "");
    EXPECT_EQ(GetPathDirectory("c.png", true), "");

    EXPECT_EQ(GetPathFileName("dir.old/file", true), "file");
    EXPECT_EQ(GetPathFileName("d/name.tar.gz", true), "name.tar");
    EXPECT_EQ(GetPathFileName("d/name.tar.gz"), "name.tar.gz");
    EXPECT_EQ(GetPathFileName("plain"), "plain");
    EXPECT_EQ(GetPathFileName("d\\"), "");

    // True picks a backslash and false a slash. An existing separator of either kind is kept, and
    // RemoveTrailingSlash strips just one.
    EXPECT_EQ(AddTrailingSlash("", true), "");
    EXPECT_EQ(AddTrailingSlash("a", true), "a\\");
    EXPECT_EQ(AddTrailingSlash("a", false), "a/");
    EXPECT_EQ(AddTrailingSlash("a/", true), "a/");
    EXPECT_EQ(RemoveTrailingSlash("a//"), "a/");
    EXPECT_EQ(RemoveTrailingSlash("a\\"), "a");
    EXPECT_EQ(RemoveTrailingSlash(""), "");
}

// The second CreateFolderPath names "one/TWO", yet "four" lands under the existing "One/two".
// FileExists also ignores case and is true for folders.
TEST(FolderTest, CreateFindAndDeleteTrees)
{
    testsupport::TempDir tmp;
    const std::string root = tmp.str();

    CreateFolderPath(root + "\\One\\two/Three");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "One" / "two" / "Three"));
    CreateFolderPath(root + "/one/TWO/four"); // existing folders in another case are reused
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "One" / "two" / "four"));
    std::ofstream(tmp.path() / "One" / "two" / "f.txt") << "x";
    std::ofstream(tmp.path() / "One" / "g.txt") << "y";

    EXPECT_TRUE(FileExists(root + "\\one\\TWO\\F.TXT"));
    EXPECT_TRUE(FileExists(root + "/One/two"));
    EXPECT_FALSE(FileExists(root + "/One/missing"));
    EXPECT_FALSE(FileExists(""));

    // DeleteFolderTree returns false both for a relative "a" and for a missing path. On success
    // the named folder goes but its parent stays.
    EXPECT_FALSE(DeleteFolderTree("a"));
    EXPECT_FALSE(DeleteFolderTree(root + "/nothing-here"));
    EXPECT_TRUE(DeleteFolderTree(root + "\\One"));
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "One"));
    EXPECT_TRUE(std::filesystem::exists(tmp.path()));
}

// "alias" is a link used as the root and "tree/sub/link" is a link inside the tree, both pointing
// at "outside". Deleting through the alias fails, and deleting "tree" removes the link itself, not
// the file behind it.
TEST(FolderTest, DeletingATreeNeverFollowsLinks)
{
    testsupport::TempDir tmp;
    const auto outside = tmp.path() / "outside";
    std::filesystem::create_directories(outside / "deep");
    std::ofstream(outside / "deep" / "keep.txt") << "keep";
    const auto tree = tmp.path() / "tree";
    std::filesystem::create_directories(tree / "sub");
    std::filesystem::create_directory_symlink(outside, tree / "sub" / "link");
    std::filesystem::create_directory_symlink(outside, tmp.path() / "alias");

    EXPECT_FALSE(DeleteFolderTree((tmp.path() / "alias").string()));
    EXPECT_TRUE(std::filesystem::exists(outside / "deep" / "keep.txt"));

    EXPECT_TRUE(DeleteFolderTree(tree.string()));
    EXPECT_FALSE(std::filesystem::exists(tree));
    EXPECT_TRUE(std::filesystem::exists(outside / "deep" / "keep.txt"));
}

} // namespace
