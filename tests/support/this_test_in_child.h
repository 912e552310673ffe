// Runs the current test again in a child process of the same program, with `env` added to its
// environment ("NAME=value"; an empty value hides an inherited one), and checks that it passed:
// for cases that need a process of their own (a display, an environment the rest of the program
// must not see, libraries whose allocations last to the end of the process). The child tells itself
// apart by a variable in `env`. Not part of the product.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs.h"
#include "support/child_process.h"

namespace testsupport {

inline void expect_this_test_passes_in_child(const std::vector<std::string>& env, int limit_seconds)
{
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    const ChildResult child = run_child(
        platform::fs::program_path(), {std::string("--gtest_filter=") + self->test_suite_name() + "." + self->name()},
        env, limit_seconds);
    ASSERT_TRUE(child.started);
    EXPECT_TRUE(child.exited) << "ended by signal " << child.signal << (child.stopped ? " (hung)" : "");
    EXPECT_EQ(child.exit_code, 0) << "the case failed in its child; its output is above";
}

} // namespace testsupport
