// The crash record: what the crashed process hands to its reporting program (platform/
// crash_handler.h), a text file in the report folder. Written by the signal handler with
// write_crash_record (no allocation, no lock) and read back by the reporting program with
// read_crash_record. A record is whole when its last line is "end".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/crash_info.h"
#include "platform/safe_text.h"

namespace platform::debug {

// The crash record's file name in the report folder.
extern const char* const crash_record_name;

// The record of `info` in `out`: safe in a signal handler.
void write_crash_record(const CrashInfo& info, SafeText& out);

// What the crash record holds, read back by the reporting program.
struct CrashRecordFrame {
    std::uintptr_t address = 0; // in the crashed process
    std::string module;         // the module's file; empty when unknown
    std::uintptr_t relative = 0;
};
struct CrashRecord {
    int signal = 0;
    std::string description;
    std::uintptr_t fault_address = 0;
    long sender = 0;             // as CrashInfo::sender
    bool sent_by_itself = false; // as CrashInfo::sent_by_itself
    long thread_id = 0;
    long process_id = 0;      // as CrashInfo::process_id; 0 in a record without it
    std::uint64_t serial = 0; // as CrashInfo::serial
    CpuRegisters registers;
    CrashRecordFrame pc;
    std::vector<CrashRecordFrame> frames;
    std::string system; // system_description() of the crashed process
};
// False when the file is missing or not a whole crash record.
bool read_crash_record(const std::string& path, CrashRecord& record);

// "<system> <release> <version> <machine>" of the running kernel (uname); empty when unknown.
std::string system_description();

} // namespace platform::debug
