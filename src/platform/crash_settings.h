// The crash handler's settings (the report folder, the reporting program's arguments, this
// program's file; set through platform/crash_handler.h), as the signal handler reads them. Each is
// kept in two fixed buffers: a setter fills the one not in use and then switches, so that the
// handler always reads a whole value without a lock. The readers here are safe in a signal handler.
#pragma once

#include <cstddef>

namespace platform::debug::crash_settings {

constexpr std::size_t path_bytes = 4096;
constexpr int max_arguments = 32;

// Sets the default report folder when none was set yet, and reads this program's file. Called when
// the handler is installed.
void prepare();
// The report folder, ending in '/'; null before any was set.
const char* folder();
// The reporting program's arguments (after the program's file): `count` of them; null when no
// reporting program is to be started.
const char* const* arguments(int& count);
// This program's file; empty when unknown.
const char* program();

} // namespace platform::debug::crash_settings
