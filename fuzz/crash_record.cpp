// fuzz-link: gloam_platform
// Reads arbitrary bytes as the crash record ("crash.record") a crashed game leaves for its
// reporting program. The reader never throws; a record it takes is one the game's own writer
// writes back to the same record (texts without NUL bytes, which the writer's C strings cannot
// carry), so the report says what the crashed process said.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input_file.h"
#include "platform/crash_record.h"
#include "support/crash_records.h"

namespace {

bool CrashRecordFuzzHasNul(const platform::debug::CrashRecord& record)
{
    bool nul = record.description.find('\0') != std::string::npos || record.system.find('\0') != std::string::npos ||
               record.pc.module.find('\0') != std::string::npos;
    for (const platform::debug::CrashRecordFrame& frame : record.frames)
        nul = nul || frame.module.find('\0') != std::string::npos;
    return nul;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = WriteFuzzInput(data, size, ".record");
    platform::debug::CrashRecord record;
    if (!platform::debug::read_crash_record(path, record) || CrashRecordFuzzHasNul(record))
        return 0;

    const std::string text = testsupport::crash_record_text(record);
    const std::string& again = WriteFuzzInput(text.data(), text.size(), ".record");
    platform::debug::CrashRecord reread;
    if (!platform::debug::read_crash_record(again, reread) ||
        !testsupport::crash_record_difference(record, reread).empty())
        __builtin_trap();
    return 0;
}
