/*
 * Writes a string to a file in a temporary folder, then reads it back through an archive stream.
 * Opening a missing file gives null from the formats manager but throws from the stream, with the
 * file's name in the message.
 */
#include "base/arc_stream.h"
#include "base/io_file_stream.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

TEST(ArcStream, OpensDiskFilesAndRaisesForMissingOnes)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("list.dat");
    {
        // The writer lives in its own scope, so it has ended before the file is opened for
        // reading.
        ravel::io::OFStream os(path);
        os.write_string("profile");
    }
    EXPECT_EQ(ravel::ArcFormatsManager::instance().open(dir.file("missing.dat")), nullptr);

    ravel::io::IArcStream is;
    is.open(path, 13);
    EXPECT_TRUE(is.is_open());
    std::string s;
    EXPECT_TRUE(is.read_string(s));
    EXPECT_EQ(s, "profile");

    ravel::io::IArcStream missing;
    try {
        missing.open(dir.file("missing.dat"), 13);
        FAIL() << "a missing file must raise";
    } catch (const ravel::io::Failure& f) {
        EXPECT_NE(std::string(f.what()).find("missing.dat"), std::string::npos) << f.what();
    }
}
