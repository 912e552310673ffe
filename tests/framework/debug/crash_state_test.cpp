// The crash state the copy of a crashed game hands to its reporting program: every state the game
// may write reads back whole (these are kept as the fuzz target's seeds), and a damaged file is no
// state at all, leaving the reporting program's defaults as they were.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/debug/crash_state.h"
#include "support/fuzz_seeds.h"

namespace {

using Wren::CrashState;

TEST(CrashState, EveryStateTheGameWritesReadsBackWhole)
{
    struct Case {
        const char* seed;
        CrashState state;
    };
    const std::vector<Case> cases = {
        {"empty.state", {}},
        {"settings.state",
         {{{"crash", Wren::CrashIdentity(4242, 0x1F)},
           {"showWindow", "1"},
           {"submitHost", "reports.example:8080"},
           {"crashIntroText", "An unexpected error has occurred!"},
           {"userText", ""}},
          {}}},
        {"application.state",
         {{{"crash", Wren::CrashIdentity(7, 99)},
           {"product", "Gloam"},
           {"diagnostics", "line one\nline two\n\n"},
           {"attachPath", "/tmp/a b/log.txt"}},
          {{"level", "forest"}, {"empty", ""}}}},
        // Field names are the application's own: spaces, line ends, back slashes and bytes of any
        // kind stay in the name.
        {"field_names.state",
         {{{"crash", Wren::CrashIdentity(1, 2)}},
          {{"level name", "dark 3"},
           {"two\nlines", "x"},
           {"back\\slash\\n", "y"},
           {"trailing ", "z"},
           {" 12", "numbers"},
           {std::string("\xcb 0\x04", 4), std::string("\0\n", 2)}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const std::string bytes = Wren::EncodeCrashState(c.state);
        CrashState read;
        ASSERT_TRUE(Wren::DecodeCrashState(bytes, read));
        EXPECT_EQ(read.values, c.state.values);
        EXPECT_EQ(read.fields, c.state.fields);
        testsupport::keep_fuzz_seed("crash_state", c.seed, bytes);
    }
}

TEST(CrashState, ADamagedFileIsNoStateAndLeavesTheOneGivenAlone)
{
    const std::vector<std::string> damaged = {
        "showWindow 1\n1",                 // cut before the value's line end
        "showWindow 1\n1\nuserText 5\nab", // cut in a later entry's value
        "showWindow 1",                    // cut in a name's line
        "showWindow\n1\n",                 // no length
        "showWindow x\n1\n",               // a length that is no number
        "showWindow -1\n1\n",              // a length past the end
        "showWindow 99999999999999999999999\n1\n",
        "showWindow 1\n10\n", // the value longer than its length
        std::string("\xff\xfe", 2),
    };
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes);
        CrashState state;
        state.values["showWindow"] = "0";
        state.fields["kept"] = "yes";
        EXPECT_FALSE(Wren::DecodeCrashState(bytes, state));
        EXPECT_EQ(state.values, (std::map<std::string, std::string>{{"showWindow", "0"}}));
        EXPECT_EQ(state.fields, (std::map<std::string, std::string>{{"kept", "yes"}}));
    }
}

} // namespace
