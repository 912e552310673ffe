#pragma once
// The message of the exception a call raises, for tests that check error texts.
#include <exception>
#include <functional>
#include <string>

namespace testsupport {

// what() of the std::exception `f` raises, or "no exception".
inline std::string what_of(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace testsupport
