// The crash state: what the copy of the crashed process hands to the reporting program
// ("crash.state" beside the crash record, framework/debug/crash_handler.h): the crash window's
// settings and what only the crashed application knew.
//
// Contract:
// - The file is a run of entries, each "name length" on a line, then that many bytes and a line
//   end. The application's fields are the entries whose names start with "field:".
// - Its "crash" entry names the crash as its record does (CrashIdentity of the record's process id
//   and serial): a state of another crash is never taken for this one's.
// - DecodeCrashState takes any bytes (the file lies on a disc where anything may have damaged
//   it): it is false for what is not a whole state and then leaves `state` as it was; it throws
//   nothing. What EncodeCrashState wrote decodes to the same state.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Wren {

struct CrashState {
    std::map<std::string, std::string> values;
    std::map<std::string, std::string> fields; // the application's, "field:" before their names
};

// The "crash" entry of the crash `processId` had at `serial`.
std::string CrashIdentity(long processId, std::uint64_t serial);

std::string EncodeCrashState(const CrashState& state);

bool DecodeCrashState(const std::string& bytes, CrashState& state);

} // namespace Wren
