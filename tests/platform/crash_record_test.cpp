// The crash record a crashed game leaves for its reporting program: every record the game's writer
// makes reads back as the crash it was written from (these are kept as the fuzz target's seeds),
// and a record that is cut, damaged or foreign is not taken.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crash_record.h"
#include "support/crash_records.h"
#include "support/files.h"
#include "support/fuzz_seeds.h"
#include "support/temp_dir.h"

namespace {

using platform::debug::CrashRecord;

// Whether `text`, as the file "crash.record", reads as a record; the record in `record`.
bool CrashRecordReads(const std::string& text, CrashRecord& record)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("crash.record"), text);
    return platform::debug::read_crash_record(dir.file("crash.record"), record);
}

TEST(CrashRecord, EveryRecordTheWriterMakesReadsBackAsItsCrash)
{
    CrashRecord segv;
    segv.signal = 11;
    segv.description = "SIGSEGV";
    segv.fault_address = 0xDEADBEEF;
    segv.thread_id = 4243;
    segv.process_id = 4242;
    segv.serial = 0x17F0000000001234ull;
    segv.registers.valid = true;
    segv.registers.rax = 1;
    segv.registers.rip = 0x401000;
    segv.registers.r15 = ~0ull;
    segv.registers.cs = 0x33;
    segv.pc = {0x401000, "/usr/games/gloam", 0x1000};
    segv.frames = {{0x401000, "/usr/games/gloam", 0x1000}, {0x7F0000001000, "/lib/libc.so.6", 0x29D90}, {0x10, "", 0}};
    segv.system = "Linux 6.1.0 #1 SMP x86_64";

    CrashRecord abort;
    abort.signal = 6;
    abort.description = "SIGABRT";
    abort.sender = 4242;
    abort.sent_by_itself = true;
    abort.thread_id = -1;
    abort.process_id = 4242;
    abort.serial = 1;

    // An uncaught exception: no signal, no registers, a text with line ends and back slashes.
    CrashRecord thrown;
    thrown.description = "uncaught exception std::runtime_error: two\nlines \\n and a back slash \\";
    thrown.pc = {0x401234, "/usr/games/gloam dir/gloam", 0x1234};
    thrown.process_id = 9;

    // A signal another process sent, in a record without the crash's identity.
    CrashRecord killed;
    killed.signal = 15;
    killed.description = "SIGTERM";
    killed.sender = 1;

    const std::vector<std::pair<const char*, CrashRecord>> cases = {
        {"segv.record", segv}, {"abort.record", abort}, {"exception.record", thrown}, {"killed.record", killed}};
    for (const auto& [seed, crash] : cases) {
        SCOPED_TRACE(seed);
        const std::string text = testsupport::crash_record_text(crash);
        CrashRecord read;
        ASSERT_TRUE(CrashRecordReads(text, read)) << text;
        EXPECT_EQ(testsupport::crash_record_difference(read, crash), "") << text;
        testsupport::keep_fuzz_seed("crash_record", seed, text);
    }
}

TEST(CrashRecord, ACutDamagedOrForeignRecordIsNotTaken)
{
    CrashRecord crash;
    crash.signal = 11;
    crash.description = "SIGSEGV";
    crash.process_id = 4242;
    crash.frames = {{0x401000, "/usr/games/gloam", 0x1000}};
    const std::string whole = testsupport::crash_record_text(crash);
    // Cut anywhere before its last line: the crashed process did not finish it.
    const std::size_t end = whole.rfind("end\n");
    ASSERT_NE(end, std::string::npos);
    for (std::size_t cut = 0; cut < end; ++cut) {
        CrashRecord read;
        EXPECT_FALSE(CrashRecordReads(whole.substr(0, cut), read)) << whole.substr(0, cut);
    }
    const std::vector<std::string> damaged = {
        "crash record 2\nsignal 11\nend\n",               // another kind of record
        "crash record 1\nfault xyz\nend\n",               // a number that is none
        "crash record 1\nfault\nend\n",                   // a number that is missing
        "crash record 1\ncrash 4242\nend\n",              // the crash's serial missing
        "crash record 1\nfault 1FFFFFFFFFFFFFFFF\nend\n", // a number too big
        "crash record 1\npc 401000\nend\n",               // a frame without its module's offset
        "crash record 1\nregisters 1 1 2 3\nend\n",       // registers cut short
        "crash record 1\nwhatever 1\nend\n",              // a line the writer never writes
        std::string("\xff\xfe", 2),
    };
    for (const std::string& text : damaged) {
        CrashRecord read;
        EXPECT_FALSE(CrashRecordReads(text, read)) << text;
    }
    CrashRecord read;
    testsupport::TempDir dir;
    EXPECT_FALSE(platform::debug::read_crash_record(dir.file("crash.record"), read)); // none there
}

} // namespace
