#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/host_file.h"
#include "base/log.h"
#include "diag_support.h"
#include "support/full_disk.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

using diagtest::read_file;

namespace {

// A log file of the test's own, reached through a stream source like the process log.
ravel::LogStream* g_test_stream = nullptr;
std::ostream* test_stream_source() { return g_test_stream; }

class OwnLogFile {
public:
    explicit OwnLogFile(const std::string& path, int mode = 18,
                        ravel::LogFileBuf::Folders folders = ravel::LogFileBuf::Folders::with_fallbacks)
        : stream_(&buffer_, path, mode, folders)
    {
        g_test_stream = &stream_;
    }
    ~OwnLogFile() { g_test_stream = nullptr; }
    ravel::LogFileBuf& buffer() { return buffer_; }

private:
    ravel::LogFileBuf buffer_;
    ravel::LogStream stream_;
};

} // namespace

TEST(LogFileBuf, PrefixesLinesAndIndentsContinuations)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("own.log");
    {
        OwnLogFile file(path);
        ravel::LogChannel io_warning("ravel.io", ravel::log_kind_warning, 0, &test_stream_source);
        ravel::LogChannel io_error("ravel.io", ravel::log_kind_error, 0, &test_stream_source);
        ravel::LogChannel unnamed(&test_stream_source, ravel::log_kind_info);

        io_warning << "abc\ndef\n" << std::flush;
        io_error << "e1" << std::endl;
        unnamed << "plain" << std::endl;
        // Text written in pieces, flushed in pieces, continues under the same prefix.
        auto entry = io_warning.entry();
        entry << "x" << std::flush;
        entry << "y\nz" << std::endl;
    }
    const std::string pad(20, ' ');
    EXPECT_EQ(read_file(path), "[ravel.io] warning: abc\n" + pad +
                                   "def\n"
                                   "[ravel.io] error: e1\n"
                                   "[] plain\n"
                                   "[ravel.io] warning: xy\n" +
                                   pad + "z\n");
}

TEST(LogFileBuf, EntryLongerThanTheBufferKeepsItsLayout)
{
    // The text reaches the file in page-sized pieces: a piece may end right after a line feed
    // (the next piece starts with the indent) or inside a line (the next piece continues it).
    const std::vector<std::string> lines = {
        std::string(4094, 'a'), std::string(5000, 'b'), "c", std::string(4093, 'd'), "", std::string(9000, 'e')};
    testsupport::TempDir dir;
    const std::string path = dir.file("long.log");
    {
        OwnLogFile file(path);
        ravel::LogChannel ch("Long", ravel::log_kind_warning, 0, &test_stream_source);
        auto entry = ch.entry();
        for (const std::string& line : lines)
            entry << line << '\n';
        entry << std::flush;
        ch << "next" << std::endl;
    }
    const std::string prefix = "[Long] warning: ";
    std::string expected;
    for (std::size_t i = 0; i < lines.size(); ++i)
        expected += (i == 0 ? prefix : std::string(prefix.size(), ' ')) + lines[i] + "\n";
    expected += prefix + "next\n";
    EXPECT_EQ(read_file(path), expected);
}

TEST(LogFileBuf, UnflushedTextOfAnotherChannelKeepsItsOwnPrefix)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("own.log");
    {
        OwnLogFile file(path);
        ravel::LogChannel a("A", ravel::log_kind_info, 0, &test_stream_source);
        ravel::LogChannel b("B", ravel::log_kind_error, 0, &test_stream_source);
        a << "first "; // not flushed
        b << "second" << std::endl;
    }
    EXPECT_EQ(read_file(path), "[A] first [B] error: second\n");
}

TEST(LogFileBuf, KeepsThePreviousFileAndReportsTheOpenedPath)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("app.log");
    diagtest::write_file(path, "old run\n");
    {
        OwnLogFile file(path);
        ravel::LogChannel ch(&test_stream_source, ravel::log_kind_info);
        EXPECT_EQ(ch.log_file_name(), nullptr); // not resolved before the first entry
        ch << "new run" << std::endl;
        EXPECT_STREQ(ch.log_file_name(), path.c_str());
        EXPECT_EQ(ch.log_file_path(), path);
    }
    EXPECT_EQ(read_file(path), "[] new run\n");
    EXPECT_EQ(read_file(dir.file("app.prev.log")), "old run\n");
}

TEST(LogFileBuf, StreamWithoutFileDiscardsEverything)
{
    ravel::LogFileBuf buffer;
    ravel::LogStream stream(&buffer);
    stream << "lost" << std::endl;
    EXPECT_FALSE(stream.good());
    // The library's silent channel is such a stream.
    ravel::silent_log << "nothing" << std::endl;
    EXPECT_STREQ(ravel::silent_log.log_file_name(), "");
}

// A log holds the user's paths: its file is readable by its owner only. A log added to in its own
// folder (a crash's reporting program adding to the crashed game's) keeps what the file holds and
// never sets it aside as the previous log.
TEST(LogFileBuf, AFileIsTheOwnersAloneAndAnAddedToLogKeepsItsText)
{
    testsupport::TempDir dir;
    const std::string fresh = dir.file("fresh.log"), added = dir.file("added.log");
    diagtest::write_file(added, "the crashed game's log\n");
    {
        OwnLogFile file(fresh);
        ravel::LogChannel ch(&test_stream_source, ravel::log_kind_info);
        ch << "new" << std::endl;
    }
    {
        OwnLogFile file(added, ravel::AbstractFile::mode_app, ravel::LogFileBuf::Folders::named_only);
        ravel::LogChannel ch(&test_stream_source, ravel::log_kind_error);
        ch << "the reporting program's" << std::endl;
    }
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(read_file(added), "the crashed game's log\n[] error: the reporting program's\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("added.prev.log")));
}

// A log file that was there before, readable by everyone (an earlier version's, or made by hand), is
// its owner's alone once written: a log set aside as the previous one, an empty log written again,
// a log added to, and a report written in place as the profile report is.
TEST(LogFileBuf, ALogFileMadeForEveryoneBeforeIsTheOwnersAloneOnceWritten)
{
    const auto mode_of = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    const struct {
        const char* what;
        std::string before;
        int mode;
        bool through_log;
        bool set_aside; // the file becomes the previous log
    } cases[] = {
        {"a log set aside as the previous one", "old run\n", 18, true, true},
        {"an empty log written again", "", 18, true, false},
        {"a log added to", "the crashed game's log\n", ravel::AbstractFile::mode_app, true, false},
        {"a report written in place", "old report\n",
         ravel::AbstractFile::mode_out | ravel::AbstractFile::mode_trunc | ravel::AbstractFile::mode_private, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const std::string path = dir.file("own.log"), prev = dir.file("own.prev.log");
        diagtest::write_file(path, c.before);
        diagtest::write_file(prev, "the run before\n");
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        ASSERT_EQ(::chmod(prev.c_str(), 0644), 0);
        if (c.through_log) {
            OwnLogFile file(path, c.mode, ravel::LogFileBuf::Folders::named_only);
            ravel::LogChannel ch(&test_stream_source, ravel::log_kind_info);
            ch << "new" << std::endl;
        } else {
            ravel::File file;
            ASSERT_TRUE(file.open(path.c_str(), c.mode));
            file.write("new\n", 4);
        }
        EXPECT_EQ(mode_of(path), 0600u);
        EXPECT_EQ(read_file(prev), c.set_aside ? c.before : "the run before\n");
        if (c.set_aside)
            EXPECT_EQ(mode_of(prev), 0600u);
    }
}

// A log that no folder takes is never lost without a word: one line says so on the standard error
// output, and the entries follow there. A log kept to its own folder tries no other.
TEST(LogFileBuf, ALogNoFolderTakesGoesToTheStandardErrorOutputAfterSayingSo)
{
    testsupport::TempDir dir;
    diagtest::write_file(dir.file("blocker"), "a file where a folder would be");
    const std::string blocked = dir.file("blocker") + "/below";
    const std::string name = blocked + "/own.log";
    const struct {
        ravel::LogFileBuf::Folders folders;
        std::string users_folders; // the user's data and state folders
        std::string said;
    } cases[] = {
        {ravel::LogFileBuf::Folders::with_fallbacks, blocked,
         "The log could not be written to " + name +
             " nor to a folder of the user's own: its entries follow on the standard error output.\n"},
        {ravel::LogFileBuf::Folders::named_only, dir.file("users"),
         "The log could not be written to " + name + ": its entries follow on the standard error output.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const testsupport::ScopedEnv data("XDG_DATA_HOME", c.users_folders + "/data");
        const testsupport::ScopedEnv state("XDG_STATE_HOME", c.users_folders + "/state");
        ::testing::internal::CaptureStderr();
        bool good = false;
        {
            OwnLogFile file(name, 18, c.folders);
            ravel::LogChannel ch("Disk", ravel::log_kind_error, 0, &test_stream_source);
            ch << "first" << std::endl;
            ch << "second\nline" << std::endl;
            good = g_test_stream->good();
            EXPECT_TRUE(file.buffer().writes_to_error_output());
            EXPECT_EQ(ch.log_file_path(), "");
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  c.said + "[Disk] error: first\n[Disk] error: second\n" + std::string(14, ' ') + "line\n");
        EXPECT_TRUE(good);
        EXPECT_FALSE(std::filesystem::exists(dir.file("users")));
    }
}

TEST(LogFileBuf, EntriesOfTwoThreadsDoNotInterleave)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("threads.log");
    {
        OwnLogFile file(path);
        ravel::LogChannel ch("T", ravel::log_kind_info, 0, &test_stream_source);
        auto writer = [&ch](char c) {
            for (int i = 0; i < 200; ++i) {
                auto e = ch.entry();
                for (int k = 0; k < 5; ++k)
                    e << std::string(3, c) << std::flush; // flushed in pieces
                e << std::endl;
            }
        };
        std::thread t1(writer, 'a'), t2(writer, 'b');
        t1.join();
        t2.join();
    }
    std::istringstream lines(read_file(path));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        ASSERT_TRUE(line == "[T] " + std::string(15, 'a') || line == "[T] " + std::string(15, 'b')) << line;
    }
    EXPECT_EQ(count, 400);
}

TEST(LogFileBuf, EntryUnderAnotherNameUsesThatNamesSettings)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("as.log");
    ravel::LogChannel quiet("As.Quiet", ravel::log_kind_info, 0, &test_stream_source);
    ravel::LogSettings& quiet_settings = ravel::log_settings_registry().at("As.Quiet");
    const ravel::LogSettings saved = quiet_settings;
    quiet_settings.lower(ravel::log_kind_info, 0);
    {
        OwnLogFile file(path);
        ravel::LogChannel ch(&test_stream_source, ravel::log_kind_warning);
        ch.open_entry_as("Some.Name", 0) << "shown" << std::endl;
        ch.open_entry_as("As.Quiet", 0) << "dropped" << std::endl; // warnings of As.Quiet still pass
        quiet.entry() << "dropped too" << std::endl;
    }
    quiet_settings = saved;
    EXPECT_EQ(read_file(path), "[Some.Name] warning: shown\n[As.Quiet] warning: dropped\n");
}

TEST(LogFileBuf, FixedStreamChannelWritesPlainText)
{
    std::ostringstream out;
    ravel::LogChannel ch(out, ravel::log_kind_error);
    ch << "value " << 42 << ' ' << ravel::log_indent << "x" << std::endl;
    EXPECT_EQ(out.str(), "value 42     x\n");
}

// ---- A log on a full disc ----------------------------------------------------------

namespace {

class FullDiscLog : public ::testing::TestWithParam<testsupport::FullDisk::Kind> {
protected:
    void SetUp() override
    {
        if (!disk.available())
            GTEST_SKIP() << disk.skip_reason();
    }
    testsupport::FullDisk disk{GetParam()};
};

std::string full_disc_line(int n)
{
    std::string text = "line " + std::to_string(n) + " written while the disc is full ";
    return text + std::string(80 - text.size(), '.');
}

} // namespace

// Lines the file refuses are dropped and counted, never logged (the failure's own entry would
// fail in its turn, without end); once there is room the file says how many were lost, once.
TEST_P(FullDiscLog, LinesOfAFullDiscAreCountedAndToldOnceThereIsRoom)
{
    const std::string path = disk.file("own.log");
    constexpr int lines_while_full = 200; // more than the log file's last page holds
    bool stream_good = false;
    {
        OwnLogFile file(path);
        ravel::LogChannel ch("Disk", ravel::log_kind_error, 0, &test_stream_source);
        ch << "before" << std::endl;
        disk.fill();
        for (int n = 0; n < lines_while_full; ++n)
            ch << full_disc_line(n) << std::endl;
        disk.free();
        ch << "after" << std::endl;
        ch << "later" << std::endl;
        stream_good = g_test_stream->good();
    }
    EXPECT_TRUE(stream_good);
    const std::string text = read_file(path);
    ASSERT_EQ(text.rfind("[Disk] error: before\n", 0), 0u) << text;
    const std::string tail = " log lines were lost: the log file could not be written (the disk may have been full).\n"
                             "[Disk] error: after\n[Disk] error: later\n";
    ASSERT_GE(text.size(), tail.size());
    ASSERT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    // The count stands on a line of its own, and counts exactly the lines not in the file whole.
    const std::size_t line_start = text.rfind('\n', text.size() - tail.size()) + 1;
    const int lost = std::stoi(text.substr(line_start));
    int kept = 0;
    for (int n = 0; n < lines_while_full; ++n)
        kept += text.find("[Disk] error: " + full_disc_line(n) + "\n") != std::string::npos ? 1 : 0;
    EXPECT_GT(lost, 0);
    EXPECT_EQ(lost + kept, lines_while_full) << text;
    EXPECT_EQ(text.find("were lost"), text.rfind("were lost"));
}

// A start on a full disc finds the log of a start that could write nothing: that empty file does
// not replace the previous log, the last one with the words of a run.
TEST_P(FullDiscLog, StartsOnAFullDiscKeepTheLastWrittenLogAsThePreviousOne)
{
    // The first log of the folder: removing no older one gives room back to the full disc.
    const std::string path = disk.file("app.log");
    diagtest::write_file(path, "run 1\n");
    disk.fill();
    for (const char* run : {"run 2", "run 3"}) {
        OwnLogFile file(path);
        ravel::LogChannel ch(&test_stream_source, ravel::log_kind_error);
        ch << run << std::endl;
    }
    disk.free();
    EXPECT_EQ(read_file(disk.file("app.prev.log")), "run 1\n");
    {
        OwnLogFile file(path);
        ravel::LogChannel ch(&test_stream_source, ravel::log_kind_error);
        ch << "run 4" << std::endl;
    }
    EXPECT_EQ(read_file(disk.file("app.prev.log")), "run 1\n");
    EXPECT_EQ(read_file(path), "[] error: run 4\n");
}

INSTANTIATE_TEST_SUITE_P(Discs, FullDiscLog,
                         ::testing::Values(testsupport::FullDisk::Kind::faults, testsupport::FullDisk::Kind::tmpfs),
                         [](const auto& info) { return std::string(testsupport::FullDisk::name(info.param)); });

// ---- The settings file ------------------------------------------------------------

namespace {

// Keeps the process's settings and gives them back after each case (records keep their addresses).
class LogIniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        global_ = ravel::global_log_settings();
        default_ = ravel::default_log_settings();
        registry_ = ravel::log_settings_registry();
    }
    void TearDown() override
    {
        ravel::global_log_settings() = global_;
        ravel::default_log_settings() = default_;
        auto& registry = ravel::log_settings_registry();
        for (auto it = registry.begin(); it != registry.end();) {
            auto saved = registry_.find(it->first);
            if (saved == registry_.end()) {
                it = registry.erase(it);
            } else {
                it->second = saved->second;
                ++it;
            }
        }
    }
    static void parse(const std::string& text)
    {
        std::istringstream in(text);
        ravel::parse_log_ini(in);
    }
    static const ravel::LogSettings& record(const std::string& name) { return ravel::log_settings_registry().at(name); }

    ravel::LogSettings global_, default_;
    std::unordered_map<std::string, ravel::LogSettings> registry_;
};

struct IniCase {
    const char* text;
    const char* section;
    int error, warning, info; // expected thresholds of the section's record
};

} // namespace

TEST_F(LogIniTest, ThresholdsOfASection)
{
    constexpr int all = INT_MAX;
    const IniCase cases[] = {
        {"[s]\n-*\n", "s", -1, -1, -1},
        {"[s]\n-*\n=+3\n", "s", 3, 3, 3},
        {"[s]\n-*\ni\n=+3\n", "s", -1, -1, 3},
        {"[s]\n-*\ne =7 =5\n", "s", 7, 5, 5}, // a word applies to the value right after it
        {"[s]\nw=-3\n", "s", all, 2, all},    // at most level 2
        {"[s]\n=0\n", "s", 0, 0, 0},
        {"[s]\n-*\n=+0\n", "s", 0, 0, 0},
        {"[s]\n=-0\n", "s", 0, 0, 0},
        {"[s]\n-*\nE =3\n", "s", 3, 3, 3},            // upper case is no word
        {"[s]\n-*\n5\n", "s", -1, -1, -1},            // a bare number is no value
        {"[s]\n-*\n=+3", "s", -1, -1, -1},            // the input ends inside the last value
        {"[s]\n=5\n-*", "s", -1, -1, -1},             // ... but a last star is complete
        {"[s]\n-*\n#\n=3\n", "s", -1, -1, -1},        // a bare directive swallows the next line
        {"[s]\n-*\n; =3\n// =3\n=2\n", "s", 2, 2, 2}, // comments
        {"[s]\n-*\n*\n", "s", all, all, all},
        {"[ 's x' ]\n-*\n", "s x", -1, -1, -1},
        {"[a\\]b]\n-*\n", "a]b", -1, -1, -1},
        {"=-*\n", "", -1, -1, -1}, // before any section: the record ""
    };
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.text);
        parse(c.text);
        const ravel::LogSettings& r = record(c.section);
        EXPECT_EQ(r.thresholds[0], c.error);
        EXPECT_EQ(r.thresholds[1], c.warning);
        EXPECT_EQ(r.thresholds[2], c.info);
        TearDown();
        SetUp();
    }
}

TEST_F(LogIniTest, DefaultsSectionOverwritesEveryChannel)
{
    ravel::LogChannel profiles("Core.Profiles", ravel::log_kind_info);
    ravel::LogChannel profiles_warning("Core.Profiles", ravel::log_kind_warning);
    ravel::LogChannel other("Some.Other", ravel::log_kind_info);

    parse("[*]\n-*\n[Core.Profiles]\ni\n=+3\n");
    EXPECT_TRUE(profiles.enabled(ravel::log_info_kind, 3));
    EXPECT_FALSE(profiles.enabled(ravel::log_info_kind, 4));
    EXPECT_FALSE(profiles_warning.enabled(ravel::log_warning_kind, 0));
    EXPECT_FALSE(other.enabled(ravel::log_info_kind, 0));
    EXPECT_FALSE(ravel::log_error.enabled(ravel::log_error_kind, 0));
    EXPECT_TRUE(ravel::log_enabled("Core.Profiles", ravel::log_info_kind, 2));
    EXPECT_FALSE(ravel::log_enabled("Not.A.Channel", ravel::log_info_kind, 0));

    TearDown();
    SetUp();
    parse("[Core.Profiles]\ni\n=+3\n[*]\n-*\n");
    EXPECT_FALSE(profiles.enabled(ravel::log_info_kind, 0));
}

TEST_F(LogIniTest, GlobalSectionFiltersEveryChannel)
{
    ravel::LogChannel ch("G.Channel", ravel::log_kind_warning);
    parse("[!]\nw =-*\n");
    EXPECT_FALSE(ch.enabled(ravel::log_warning_kind, 0));
    EXPECT_TRUE(ch.enabled(ravel::log_error_kind, 0));
}

TEST_F(LogIniTest, SignFollowedByEqualsSkipsOnlyItsLine)
{
    // Once a fatal "NOT IMPLEMENTED" that escaped from the first log entry: now the line is ignored
    // and the rest of the file still applies.
    parse("[s]\n-*\n+= 3\ni =2\n[t]\n- =1\n-*\n");
    EXPECT_EQ(record("s").thresholds[2], 2);
    EXPECT_EQ(record("s").thresholds[0], -1);
    EXPECT_EQ(record("t").thresholds[0], -1);
}

// ---- The process log (each case in a child process) ------------------------------------

TEST(ProcessLog, WarningOnIoChannelAndPreviousLogKept)
{
    testsupport::TempDir dir;
    const std::string log = diagtest::log_path(dir.str());
    diagtest::write_file(log, "earlier run\n");
    auto r = diagtest::run_scenario("io_warning", dir.str());
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_file(log), "[ravel.io] warning: abc\n" + std::string(20, ' ') + "def\n");
    const std::string prev = dir.str() + "/" + diagtest::program_base_name() + ".prev.log";
    EXPECT_EQ(read_file(prev), "earlier run\n");
}

// Entries that end in a line feed rather than a flush reach the file: errors and warnings at
// once (even when the process then ends without a word), everything else at exit.
TEST(ProcessLog, UnflushedEntriesAreKept)
{
    const struct {
        const char* scenario;
        int exit_code;
        const char* expected;
    } cases[] = {
        {"error_then_abrupt_end", 3, "[] error: Could not save: x.dat\n"},
        {"info_then_exit", 0, "[Core.Profiles] last words\n"},
    };
    testsupport::TempDir dirs[2];
    std::vector<diagtest::ScenarioRun> runs;
    for (int i = 0; i < 2; ++i)
        runs.push_back({cases[i].scenario, dirs[i].str(), {}});
    const auto results = diagtest::run_scenarios(runs);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].scenario);
        ASSERT_TRUE(results[static_cast<std::size_t>(i)].exited);
        EXPECT_EQ(results[static_cast<std::size_t>(i)].exit_code, cases[i].exit_code);
        EXPECT_EQ(read_file(diagtest::log_path(dirs[i].str())), cases[i].expected);
    }
}

// The process log on a full disc: a save's failed write logs its error, and the log's own write of
// that entry fails too; the process goes on, and the log tells the lost lines once it has room.
TEST(ProcessLog, AFullDiscLosesLinesWithoutEndingTheProcess)
{
    testsupport::TempDir dir;
    auto r = diagtest::run_scenario("full_disc", dir.str());
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
    EXPECT_EQ(r.exit_code, 0);
    const std::string text = read_file(diagtest::log_path(dir.str()));
    EXPECT_EQ(text.rfind("[] error: before\n", 0), 0u) << text;
    const std::string tail = "2 log lines were lost: the log file could not be written (the disk may have been "
                             "full).\n[] error: after\n";
    EXPECT_NE(text.find(tail), std::string::npos) << text;
    EXPECT_EQ(text.find("while full"), std::string::npos) << text;
}

TEST(ProcessLog, SettingsFileFiltersChannels)
{
    struct Case {
        const char* ini; // null: no settings file
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {nullptr, {"pass-info-3", "drop-info-4", "drop-warning", "drop-other", "drop-error", "level-1000"}, {}},
        {"[*]\n-*\n[Core.Profiles]\ni\n=+3\n",
         {"[Core.Profiles] pass-info-3"},
         {"drop-info-4", "drop-warning", "drop-other", "drop-error", "level-1000"}},
        // A malformed line is skipped with one error entry naming it; the rest still applies.
        {"[*]\n-*\n[Core.Profiles]\n+=3\ni\n=+3\n",
         {"[Core.Profiles] pass-info-3", "line 4: a sign followed by \"=\""},
         {"drop-info-4", "drop-warning", "drop-other", "drop-error", "level-1000"}},
    };
    testsupport::TempDir dirs[3];
    std::vector<diagtest::ScenarioRun> runs;
    for (int i = 0; i < 3; ++i) {
        if (cases[i].ini)
            diagtest::write_file(dirs[i].str() + "/" + diagtest::program_base_name() + ".log.ini", cases[i].ini);
        runs.push_back({"filter", dirs[i].str(), {}});
    }
    const auto results = diagtest::run_scenarios(runs);
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.ini ? c.ini : "(no file)");
        ASSERT_TRUE(results[static_cast<std::size_t>(i)].exited);
        EXPECT_EQ(results[static_cast<std::size_t>(i)].exit_code, 0);
        const std::string text = read_file(diagtest::log_path(dirs[i].str()));
        for (const auto& s : c.present)
            EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
        for (const auto& s : c.absent)
            EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << text;
    }
}
