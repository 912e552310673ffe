#!/usr/bin/env bash
# The player's figures on a real X server without a GPU: Xvfb at 1024 x 768, no window manager,
# full screen as a new player has it, every program pinned to one core. Runs bench_player_run
# (first picture; for the idle main menu, Options, a lesson card and a quest dialog over a level,
# the level played, the puzzle at rest and its lesson's card: the process's share of a core read
# from /proc over 4 to 5 s, as top shows it, on lines beginning "cpu", and the frames presented a
# second) with the game's own choice of drawing
# (what a player gets), with hardware drawing forced on (SDL's OpenGL renderer, here Mesa's
# llvmpipe) and with software drawing; then bench_campaign_run in the same three ways (a new
# player's way into the campaign by clicks: the first comics page after its text, the map with the
# pointer at rest, the break card and Options over the map, the puzzle the campaign opens over the
# map after its lesson's OK, the keeper's dialog over its scene; each still screen's share of a
# core, and two grabs of the screen 1.5 s apart with the count of pixels that differ, on lines
# beginning "grab"); then bench_menu_returns (the heap back on the main menu after each of several
# levels, the puzzle and an editor round trip).
#
#   bench/xvfb_figures.sh [BUILD_FOLDER] [DISPLAY_NUMBER] [CORE]
#
# BUILD_FOLDER defaults to build/release (targets bench_player_run, bench_campaign_run,
# bench_menu_returns and game_data), DISPLAY_NUMBER to 18, CORE to 0. The load average is printed
# before each program: the figures of a busy machine are worth little. The grabs need ImageMagick
# (import, compare); without it the grab lines are left out.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
display=":${2:-18}"
core="${3:-0}"
for program in bench_player_run bench_campaign_run bench_menu_returns; do
  [ -x "$build/bench/$program" ] || { echo "no $build/bench/$program: build it (Release) first" >&2; exit 1; }
done

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 2

export DISPLAY="$display" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# The framework's start-up trace lines are left out.
quiet() { grep --line-buffered -v -E '^(Application requests|Hack aspect|Window is|Draw buffer|Display is|Desktop is)' || true; }
run() {
  echo "== $* (load average $(cut -d' ' -f1-3 /proc/loadavg), core $core)"
  # The game takes SIGTERM as a request to close; a run that hangs is killed outright.
  timeout -s KILL 600 taskset -c "$core" "$@" 2>&1 | quiet
}
run "$build/bench/bench_player_run" --default --full-screen
run "$build/bench/bench_player_run" --hardware --full-screen
run "$build/bench/bench_player_run" --software --full-screen
# Two grabs of each still screen the campaign run announces ("still <name>"), and how many pixels
# differ between them: 0 for a picture that does not change.
grabs="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$grabs"' EXIT
grab_still_screens() {
  local line name
  while IFS= read -r line; do
    echo "$line"
    case "$line" in
      still\ *)
        command -v import >/dev/null && command -v compare >/dev/null || continue
        name="$(echo "${line#still }" | tr -c 'A-Za-z0-9\n' '_')"
        (
          import -display "$display" -window root "$grabs/$name-1.png" && sleep 1.5 &&
            import -display "$display" -window root "$grabs/$name-2.png" &&
            echo "grab ${line#still }: $(compare -metric AE "$grabs/$name-1.png" "$grabs/$name-2.png" null: 2>&1) pixels differ"
        ) &
        ;;
    esac
  done
  wait
}
for drawing in --default --hardware --software; do
  run "$build/bench/bench_campaign_run" "$drawing" --full-screen | grab_still_screens
done
run "$build/bench/bench_menu_returns" --default --full-screen
run "$build/bench/bench_menu_returns" --hardware --full-screen
# The first picture of three first starts of the program itself, from exec, by screen grabs.
if [ -x "$build/bin/gloam" ]; then
  echo "== first picture from exec (load average $(cut -d' ' -f1-3 /proc/loadavg), core $core)"
  python3 "$root/bench/first_picture.py" --build "$build" --core "$core" --display "$(( ${2:-18} + 1 ))"
fi
