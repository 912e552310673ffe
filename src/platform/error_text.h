// System error codes and their texts.
//
// Error codes are errno values. Every failing function of the platform layer
// stores its code as the calling thread's last error, where it stays until the
// next failure or set_last_error (like the last error of the Windows API).
#pragma once

#include <string>

namespace platform {

// The calling thread's last error code (0 when nothing failed yet).
int last_error();
void set_last_error(int code);
// Stores the current errno as the last error and returns it.
int capture_errno();

// The system's text for an error code ("No such file or directory" for 2),
// without a final line break; "Unknown error N" for an unknown code.
std::string error_text(int code);

// Well-known codes, so that code above the platform layer need not include
// system headers.
namespace error {
inline constexpr int not_found = 2;         // ENOENT
inline constexpr int access_denied = 13;    // EACCES
inline constexpr int exists = 17;           // EEXIST
inline constexpr int not_a_folder = 20;     // ENOTDIR
inline constexpr int is_a_folder = 21;      // EISDIR
inline constexpr int invalid_argument = 22; // EINVAL
inline constexpr int name_too_long = 36;    // ENAMETOOLONG
inline constexpr int not_empty = 39;        // ENOTEMPTY
} // namespace error

} // namespace platform
