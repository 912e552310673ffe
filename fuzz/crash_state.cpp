// fuzz-link: gloam_framework
// Reads arbitrary bytes as the crash state ("crash.state") the reporting program finds beside the
// crash record: the decoder never throws, leaves the state it was given alone when the bytes are
// not a whole state, and what it takes writes and reads back the same. The bytes also make a state
// as the crashed application may hand it over (its fields named and valued by the pieces of the
// input, the diagnostics the whole input): that state survives its file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/debug/crash_state.h"
#include "fuzz_pieces.h"

namespace {

bool CrashStateFuzzSame(const Wren::CrashState& a, const Wren::CrashState& b)
{
    return a.values == b.values && a.fields == b.fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Wren::CrashState kept;
    kept.values["showWindow"] = "1";
    Wren::CrashState state = kept;
    if (!Wren::DecodeCrashState(bytes, state)) {
        if (!CrashStateFuzzSame(state, kept))
            __builtin_trap();
    } else {
        Wren::CrashState again;
        if (!Wren::DecodeCrashState(Wren::EncodeCrashState(state), again) || !CrashStateFuzzSame(state, again))
            __builtin_trap();
    }

    Wren::CrashState built;
    built.values["crash"] = Wren::CrashIdentity(4242, size);
    built.values["diagnostics"] = bytes;
    const std::vector<std::string> pieces = SplitFuzzInput(data, size, 32);
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
        built.fields[pieces[i]] = pieces[i + 1];
    Wren::CrashState read;
    if (!Wren::DecodeCrashState(Wren::EncodeCrashState(built), read) || !CrashStateFuzzSame(built, read))
        __builtin_trap();
    return 0;
}
