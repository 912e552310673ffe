// What instruments the running program: AddressSanitizer (known when compiling) and libFuzzer
// (known when linking). One build serves the tests, the program and the fuzz targets, so code that
// behaves differently under the fuzzer asks at run time instead of through a compile definition.
#pragma once

namespace platform::debug {

// True when this code is compiled with AddressSanitizer. GCC says so by __SANITIZE_ADDRESS__,
// clang by __has_feature(address_sanitizer).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool address_sanitizer_build = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool address_sanitizer_build = true;
#else
inline constexpr bool address_sanitizer_build = false;
#endif
#else
inline constexpr bool address_sanitizer_build = false;
#endif

// True in a program that libFuzzer drives (a fuzz target linked with -fsanitize=fuzzer): the
// fuzzer reports a fatal signal and keeps the input that caused it, so the program's own crash
// report stays out of its way.
bool fuzzer_drives_this_program();

} // namespace platform::debug
