#!/usr/bin/env bash
# Checks that the project builds as part of an outside CMake project: a scratch project adds this
# checkout with add_subdirectory, links one of its libraries into a small program and runs it.
# Usage: tools/check_subproject.sh [LIBRARY]   (default gloam_framework; it costs a build of that
# library and the ones below it, so it is not part of test.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lib=${1:-gloam_framework}
source "$root/tools/deps.sh"
gloam_ccache_env "$root"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/outer"
cat >"$scratch/outer/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(Outer LANGUAGES C CXX)
add_subdirectory("$root" gloam)
add_executable(outer main.cpp)
target_link_libraries(outer PRIVATE $lib)
CMAKE
cat >"$scratch/outer/main.cpp" <<'CPP'
#include "platform/fs.h"
#include <cstdio>
int main()
{
    std::printf("%s\n", platform::fs::current_folder().empty() ? "no folder" : "ok");
    return 0;
}
CPP
cmake -S "$scratch/outer" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$scratch/build" -j "${GLOAM_JOBS:-$(nproc)}" --target outer
[ "$("$scratch/build/outer")" = ok ]
# Only what the outside program asked for is configured to build by default: no tests, tools, benchmarks.
if ninja -C "$scratch/build" -t targets all | grep -qE '^(base_tests|pakpack|bench_[a-z_]+):'; then
  echo "the tests, tools or benchmarks are built by default inside an outside project"; exit 1
fi
echo "builds as a subproject"
