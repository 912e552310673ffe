// ravel::File: open modes, text-mode reading, seeking and failure reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/exception.h"
#include "base/file.h"
#include "base/log.h"
#include "platform/error_text.h"
#include "platform/fs.h"
#include "support/file_modes.h"
#include "support/files.h"
#include "support/temp_dir.h"

using ravel::AbstractFile;
using ravel::File;

namespace {

using testsupport::read_file;
using testsupport::write_file;

using namespace testsupport::file_modes;

// Reads the whole file in calls of `chunk` bytes, one string per call.
std::vector<std::string> read_chunks(File& f, int chunk)
{
    std::vector<std::string> parts;
    std::string buf(static_cast<std::size_t>(chunk), '\0');
    for (int guard = 0; guard < 1000; ++guard) {
        const int n = f.read(buf.data(), chunk);
        if (n == 0)
            break;
        parts.push_back(buf.substr(0, static_cast<std::size_t>(n)));
    }
    return parts;
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string s;
    for (const auto& p : parts)
        s += p;
    return s;
}

// The text the process log gained while `action` ran (flushed entries only).
template <class F>
std::string log_text_during(F action)
{
    // When this is the first entry of the process (one test per process), the log goes to a
    // folder of its own, away from other test processes that rotate the shared log file.
    static testsupport::TempDir log_dir;
    ravel::set_log_folder(log_dir.str());
    // Make sure the log is open and its path known.
    ravel::log_io_info.open_entry(0) << "file_test marker" << std::endl;
    const std::string path = ravel::log_io_info.log_file_path();
    const std::size_t before = path.empty() ? 0 : read_file(path).size();
    action();
    if (path.empty())
        return {};
    const std::string all = read_file(path);
    return all.size() > before ? all.substr(before) : std::string();
}

} // namespace

TEST(FileTextMode, CrLfBecomesLfAndCtrlZEndsTheData)
{
    struct Case {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"ab\r\nc", "ab\nc"},
        {"a\rb", "a\rb"}, // a lone carriage return stays
        {"\r\n\r\n", "\n\n"},
        {"a\r", "a\r"}, // at the end of the file
        {"a\r\r\nb", "a\r\nb"},
        {std::string("abc\x1a"
                     "def"),
         "abc"},
        {std::string("x\r\n\x1a\r\n"), "x\n"},
        {"", ""},
    };
    testsupport::TempDir dir;
    const std::string path = dir.file("t.txt");
    for (const auto& c : cases) {
        write_file(path, c.bytes);
        for (int chunk : {1, 2, 3, 64}) {
            File f;
            ASSERT_TRUE(f.open(path.c_str(), in));
            EXPECT_EQ(c.text, joined(read_chunks(f, chunk))) << "chunk " << chunk << " of " << c.bytes;
            EXPECT_EQ(0, f.read(std::string(8, '\0').data(), 8)); // stays at the end
        }
        File b;
        ASSERT_TRUE(b.open(path.c_str(), in | binary));
        EXPECT_EQ(c.bytes, joined(read_chunks(b, 64)));
    }
}

TEST(FileTextMode, CarriageReturnAtAChunkEndIsDroppedBeforeTheLineFeed)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("t.txt");
    write_file(path, "ab\r\ncd");
    File f;
    ASSERT_TRUE(f.open(path.c_str(), in));
    char buf[8] = {};
    ASSERT_EQ(2, f.read(buf, 3));
    EXPECT_EQ("ab", std::string(buf, 2));
    ASSERT_EQ(3, f.read(buf, 3));
    EXPECT_EQ("\ncd", std::string(buf, 3));

    write_file(path, "abc\x1a"
                     "def");
    File z;
    ASSERT_TRUE(z.open(path.c_str(), in));
    EXPECT_EQ(3, z.read(buf, 8));
    EXPECT_EQ(0, z.read(buf, 8));
}

TEST(FileModes, OpenModesFollowTheTable)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("m.bin");
    write_file(path, "old");

    struct Case {
        int mode;
        bool opens;
        std::string after; // content after writing "NEW" once the file is open
    } cases[] = {
        {out, true, "NEW"},          // keeps length beyond what is written
        {out | ate, true, "oldNEW"}, // positioned at the end
        {out | app, true, "oldNEW"},
        {out | trunc_, true, "NEW"},
        {in | out, true, "NEW"},
        {in | out | trunc_, true, "NEW"},
        {out | trunc_ | binary, true, "NEW"},
        {trunc_, false, "old"},
        {in | trunc_, false, "old"},
        {app, false, "old"},
        {0, false, "old"},
    };
    for (const auto& c : cases) {
        write_file(path, "old");
        File f;
        EXPECT_EQ(c.opens, f.open(path.c_str(), c.mode)) << c.mode;
        EXPECT_EQ(c.opens ? c.mode : 0, f.mode);
        if (c.opens) {
            EXPECT_EQ(3, f.write("NEW", 3));
        }
        f.close();
        EXPECT_EQ(c.after, read_file(path)) << c.mode;
    }

    // Mode 2 keeps bytes beyond what is written.
    write_file(path, "old-long");
    {
        File f;
        ASSERT_TRUE(f.open(path.c_str(), out));
        f.write("NEW", 3);
    }
    EXPECT_EQ("NEW-long", read_file(path));

    // App mode writes at the end even after a seek.
    write_file(path, "abc");
    {
        File f;
        ASSERT_TRUE(f.open(path.c_str(), out | app));
        EXPECT_EQ(0, f.seek(0, 0));
        f.write("d", 1);
    }
    EXPECT_EQ("abcd", read_file(path));

    // Text mode writes line feeds as they are.
    {
        File f;
        ASSERT_TRUE(f.open(path.c_str(), out | trunc_));
        f.write("a\nb", 3);
    }
    EXPECT_EQ("a\nb", read_file(path));

    // Reading needs an existing file; the other modes create it.
    File r;
    EXPECT_FALSE(r.open(dir.file("missing").c_str(), in));
    File w;
    EXPECT_TRUE(w.open(dir.file("created").c_str(), out));
    EXPECT_TRUE(platform::fs::exists(dir.file("created")));
}

TEST(FileModes, OpenAndCloseStates)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("s.bin");
    File f;
    EXPECT_FALSE(f.close());
    ASSERT_TRUE(f.open(path.c_str(), out | binary));
    EXPECT_FALSE(f.open(path.c_str(), in)); // already open
    EXPECT_EQ(out | binary, f.mode);
    EXPECT_TRUE(f.close());
    EXPECT_EQ(0, f.mode);
    EXPECT_FALSE(f.close());

    // An attached handle is used but not closed.
    auto h = platform::fs::open(path, platform::fs::Access::read_write, platform::fs::Creation::open_always);
    ASSERT_NE(File::invalid_handle, h);
    File a;
    EXPECT_FALSE(a.attach(File::invalid_handle, in));
    ASSERT_TRUE(a.attach(h, in | out | binary));
    EXPECT_FALSE(a.attach(h, in));
    EXPECT_EQ(2, a.write("xy", 2));
    EXPECT_TRUE(a.close());
    EXPECT_EQ(2, platform::fs::seek(h, 0, platform::fs::Origin::current)); // still open
    EXPECT_TRUE(platform::fs::close(h));
}

TEST(FileSeek, OriginsAndFailures)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("k.bin");
    write_file(path, "0123456789");
    File f;
    ASSERT_TRUE(f.open(path.c_str(), in | binary));
    EXPECT_EQ(10, f.size());

    struct Case {
        int offset;
        int origin;
        int result;
    } cases[] = {
        {3, 0, 3},  {2, 1, 5},   {-1, 1, 4},   {-10, 2, 0}, {-3, 2, 7},
        {0, 2, 10}, {-1, 0, -1}, {-11, 2, -1}, {0, 3, -1},  {0, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, f.seek(c.offset, c.origin)) << c.offset << "," << c.origin;
    EXPECT_EQ(10, f.seek(0, 1)); // failures left the position alone

    File closed;
    EXPECT_EQ(-1, closed.seek(0, 0));
    EXPECT_EQ(0, closed.size());
    EXPECT_EQ(0, closed.read(std::string(4, '\0').data(), 4));
}

TEST(FileTextSize, CountsOneMoreByteForEveryLineFeedInTextMode)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("x");
    const std::string s = "a\nb\n\nc";
    File t;
    ASSERT_TRUE(t.open(path.c_str(), out));
    EXPECT_EQ(9, t.text_size(s.data(), s.data() + s.size()));
    t.close();
    File b;
    ASSERT_TRUE(b.open(path.c_str(), out | binary));
    EXPECT_EQ(6, b.text_size(s.data(), s.data() + s.size()));
}

TEST(FileErrors, OpenFailuresAreLoggedByKind)
{
    testsupport::TempDir dir;
    const std::string missing = dir.file("missing.dat");
    const std::string bad_folder = dir.file("no/such/folder/x.dat");

    File r;
    const std::string read_log = log_text_during([&] { EXPECT_FALSE(r.open(missing.c_str(), in)); });
    EXPECT_EQ(platform::error::not_found, r.error_info()->code());
    File w;
    const std::string write_log = log_text_during([&] { EXPECT_FALSE(w.open(bad_folder.c_str(), out | trunc_)); });
    File odd;
    const std::string odd_log = log_text_during([&] { EXPECT_FALSE(odd.open(missing.c_str(), trunc_)); });

    if (ravel::log_io_info.log_file_path().empty())
        GTEST_SKIP() << "no process log file";
    EXPECT_NE(std::string::npos,
              read_log.find("[ravel.io] warning: '" + missing + "' open failed: No such file or directory"))
        << read_log;
    EXPECT_EQ(std::string::npos, read_log.find("error:"));
    EXPECT_NE(std::string::npos,
              write_log.find("[ravel.io] error: '" + bad_folder + "' open failed: No such file or directory"))
        << write_log;
    EXPECT_EQ(std::string::npos, odd_log.find(missing)) << odd_log; // an unknown mode logs nothing
}
