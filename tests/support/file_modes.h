#pragma once
// Short names for the open modes of the project's files, for tests that combine many of them.
#include "base/host_file.h"

namespace testsupport::file_modes {

constexpr int in = ravel::AbstractFile::mode_in;
constexpr int out = ravel::AbstractFile::mode_out;
constexpr int ate = ravel::AbstractFile::mode_ate;
constexpr int app = ravel::AbstractFile::mode_app;
constexpr int trunc_ = ravel::AbstractFile::mode_trunc;
constexpr int binary = ravel::AbstractFile::mode_binary;

} // namespace testsupport::file_modes
