/*
 * Keeps each thread's last error code in a thread-local variable and turns codes into text with
 * strerror_r, whichever of its two return forms the C library gives.
 */
#include "platform/error_text.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {
thread_local int t_last_error = 0;

// strerror_r comes in two flavours; these overloads pick the one we got.
[[maybe_unused]] const char* pick(int result, const char* buf) { return result == 0 ? buf : nullptr; }
[[maybe_unused]] const char* pick(const char* result, const char*) { return result; }
} // namespace

int last_error() { return t_last_error; }

void set_last_error(int code) { t_last_error = code; }

int capture_errno()
{
    t_last_error = errno;
    return t_last_error;
}

std::string error_text(int code)
{
    char buf[256] = {};
    // pick yields null when the int-returning form fails; a null or empty text becomes "Unknown
    // error N", and trailing line breaks are then trimmed.
    const char* text = pick(strerror_r(code, buf, sizeof buf), buf);
    std::string s = text ? text : "";
    if (s.empty())
        s = "Unknown error " + std::to_string(code);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

} // namespace platform
