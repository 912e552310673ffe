// Stack walks with readable names: the return addresses of the calling thread,
// and the function and module each address lies in (read from the modules'
// ELF symbol tables, so that static functions are named too).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::debug {

// Return addresses of the calling thread's stack, innermost first, leaving out `skip` frames.
int capture_stack(void** frames, int max_frames, int skip = 0);

struct FrameInfo {
    std::uintptr_t address = 0;
    std::string function;      // demangled; empty when no symbol covers the address
    std::string module;        // file of the module holding the address; empty when unknown
    std::uintptr_t offset = 0; // from the function's start (or from the module's base)
};
// Names for the addresses. Every address but the first is a return address and is looked up one
// byte earlier (inside the call).
std::vector<FrameInfo> symbolize(void* const* frames, int count);

// An address of another process (a crashed one): its module's file and the address relative to the
// module's load address.
struct ModuleAddress {
    std::uintptr_t address = 0; // in that process, kept in FrameInfo::address
    std::string module;         // empty when unknown: the frame gets no names
    std::uintptr_t relative = 0;
};
// Names for such addresses, from the modules' files; as symbolize(), every address but the first is
// looked up one byte earlier.
std::vector<FrameInfo> symbolize_in_modules(const std::vector<ModuleAddress>& addresses);

} // namespace platform::debug
