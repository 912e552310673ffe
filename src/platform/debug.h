// Debugger presence and output, readable type names, and what the process can
// say about itself (its id, the path behind an open handle). Stack walks are in
// platform/stack_trace.h, the crash handler in platform/crash_handler.h.
#pragma once

#include <cstddef>
#include <string>
#include <typeinfo>
#include <vector>

namespace platform::debug {

// Whether a debugger (tracer) is attached to the process.
bool debugger_present();
// Sends text to the attached debugger's output (here: the standard error stream).
void output_debug_string(const char* text);
// Stops in the attached debugger; no effect without one.
void break_into_debugger();

// The readable form of a mangled name; the name itself when it cannot be demangled.
std::string demangle(const char* mangled);
// The readable name of a type ("std::runtime_error").
std::string type_name(const std::type_info& type);

// The path that an open file handle (descriptor) refers to; empty when unknown.
std::string handle_path(int handle);

// The process's id.
int process_id();

// A range of the process's memory.
struct MemoryRange {
    const unsigned char* start = nullptr;
    std::size_t size = 0;
};
// The readable memory mapped from the program's own file, adjacent mappings merged into runs,
// in address order. Empty when the process's map cannot be read.
std::vector<MemoryRange> program_image_ranges();

} // namespace platform::debug
