#!/usr/bin/env bash
# Builds once with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage (clang),
# runs every test, then runs each fuzz target for a bounded time. Exits non-zero on any failure,
# crash or sanitizer report.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$root/tools/deps.sh"
gloam_install_deps || { echo "could not install the build dependencies"; exit 1; }
gloam_ccache_env "$root"
jobs=$(nproc)
fuzz_seconds=${GLOAM_FUZZ_SECONDS:-10}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# One instrumented build serves everything: clang with AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's coverage for the libraries, tools, game data, tests and program, and the fuzz
# targets linked with libFuzzer from the same objects.
build="$root/build/check"

# Every library and test program compiled as one unit (syntax only), and a scan of their sources for
# file-scope functions of one name: a clash fails here, not when a batch boundary of the build moves.
GLOAM_JOBS=$jobs python3 "$root/tools/check_unit_names.py" "$root/build/names" ||
  { echo "two sources of one library or test program clash in a unit"; exit 1; }

set -e
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DGLOAM_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs"
set +e
# The end-to-end runs play whole levels and mini-games through the window under the sanitizers, on
# a test clock that passes the loop's waits; the slowest, the whole campaign, took 85 to 130 s on
# two cores of a loaded machine (load 12 to 18 on 8 cores). The limit leaves about three times
# that, so that a hung test ends here soon.
(cd "$build" && ctest -j "$jobs" --output-on-failure --timeout 400)
status=$?
[ $status -ne 0 ] && { echo "unit tests failed"; exit $status; }

# Fuzz targets: each run for a bounded time on a copy of its seeds.
failed=0
for f in "$build"/fuzz/fuzz_*; do
  [ -f "$f" ] && [ -x "$f" ] || continue
  name=$(basename "$f"); name=${name#fuzz_}
  corpus=$(mktemp -d)
  [ -d "$root/fuzz/seeds/$name" ] && cp -r "$root/fuzz/seeds/$name/." "$corpus/"
  echo "fuzzing $name for ${fuzz_seconds}s"
  # A target's log goes to the user's folders (base/log.h): those of the run's own, removed with it.
  if ! (cd "$corpus" && XDG_DATA_HOME="$corpus.home" XDG_STATE_HOME="$corpus.home" \
        "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
        "$corpus" >"$corpus.log" 2>&1); then
    echo "fuzz target $name failed:"; tail -n 60 "$corpus.log"; failed=1
  fi
  rm -rf "$corpus" "$corpus.log" "$corpus.home"
done
[ $failed -ne 0 ] && { echo "fuzzing found a fault"; exit 1; }
echo "all tests passed"
