#include "platform/instrumentation.h"

// libFuzzer's runtime defines this entry (beside its main); a weak reference is null in a program
// linked without it.
extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const unsigned char*, unsigned long))
    __attribute__((weak));

namespace platform::debug {

bool fuzzer_drives_this_program() { return LLVMFuzzerRunDriver != nullptr; }

} // namespace platform::debug
