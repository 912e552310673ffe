#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments, again and again, and checks after every kill that
# the next start runs and that the players, their progress, the best results and the settings are
# what they were (the old or the new, never lost or damaged).
#
#   tools/kill_restart.sh [BUILD_FOLDER] [KILLS] [MAX_DELAY_MS]
#
# BUILD_FOLDER holds bin/gloam, bin/savecheck and data/ (default build/release: ./run.sh builds it,
# then `cmake --build build/release --target savecheck`); KILLS defaults to 100; each kill comes
# 0 to MAX_DELAY_MS milliseconds (default 4000) after the start. Runs headless on SDL's dummy
# drivers; with GLOAM_KILL_XVFB=1 on a virtual X display of its own instead (message boxes are then
# real, shown from a process forked off the game). The saves start from the fuzz seeds' players
# and best results. Prints one line per kill and the figures at the end; exit code 1 when a start
# failed or a save changed.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
kills=${2:-100}
max_delay=${3:-4000}
game="$build/bin/gloam"
check="$build/bin/savecheck"
data="$build/data"
for f in "$game" "$check" "$data/play.url"; do
  [ -e "$f" ] || { echo "missing: $f"; exit 2; }
done

work=$(mktemp -d)
home="$work/home"
saves="$home/Vantorisk/Gloam/Vantorisk/saves"
mkdir -p "$saves" "$work/config" "$work/run"
cp "$root/fuzz/seeds/profiles_store/profiles.dat" "$saves/profiles.dat"
cp "$root/fuzz/seeds/results_file/ten_results.bin" "$saves/results.bin"
export XDG_DATA_HOME="$home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
xvfb_pid=""
if [ "${GLOAM_KILL_XVFB:-0}" = 1 ]; then
  for n in $(seq 120 400); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
  done
  Xvfb ":$n" -nolisten tcp -screen 0 800x600x24 >/dev/null 2>&1 &
  xvfb_pid=$!
  while [ ! -e "/tmp/.X11-unix/X$n" ]; do sleep 0.05; done
  export DISPLAY=":$n" SDL_VIDEODRIVER=x11
else
  export SDL_VIDEODRIVER=dummy
fi
lock="$work/run/GloamMutex-$(id -u).lock"

# The processes left by a killed game (message boxes) are ended by their own ids.
leftovers=()
cleanup() {
  for p in "${leftovers[@]}"; do kill -9 "$p" 2>/dev/null; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

children_of() { ps -o pid= --ppid "$1" 2>/dev/null | tr -d ' '; }

# Whether process $1 holds the game's lock (from /proc/locks: nothing is taken to find out).
holds_lock() {
  [ -e "$lock" ] || return 1
  local inode
  inode=$(stat -c %i "$lock")
  grep -Eq "FLOCK +ADVISORY +WRITE +$1 +[0-9a-f]+:[0-9a-f]+:$inode " /proc/locks
}

# Starts the game; its id in $pid.
start() {
  (cd "$data" && exec "$game" >>"$work/game.out" 2>&1) &
  pid=$!
}

# Kills $pid and what it left behind.
kill_game() {
  local kids
  kids=$(children_of "$pid")
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  for k in $kids; do leftovers+=("$k"); done
}

# Starts the game and waits until it holds the lock (it runs): 0, or 1 when it ended first.
start_and_wait() {
  start
  for _ in $(seq 1 1200); do
    holds_lock "$pid" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

settings_file() { find "$home" "$work/config" -name 'config_user.cfg.xml' -not -name '*.bak' 2>/dev/null | head -n 1; }
digest() {
  local settings
  settings=$(settings_file)
  "$check" "$saves/profiles.dat" "$saves/results.bin" "${settings:-$work/none}" | grep -v '^file '
}

# The first start writes the settings with their defaults; that state is the one to keep.
start_and_wait || { echo "the first start failed:"; cat "$work/game.out"; exit 1; }
sleep 2
kill_game
baseline=$(digest)
players=$(grep -c '^player ' <<<"$baseline")
settings=$(grep -c '^setting ' <<<"$baseline")
echo "saves: $players players, $(grep -c '^best result ' <<<"$baseline") best results, $settings settings"

started=0 failed_starts=0 changed=0 restored=0 damaged=0
for i in $(seq 1 "$kills"); do
  delay=$((RANDOM * 32768 + RANDOM))
  delay=$((delay % (max_delay + 1)))
  start
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill_game
  report=$("$check" "$saves/profiles.dat" "$saves/results.bin" "$(settings_file)")
  restored=$((restored + $(grep -c ': restored$' <<<"$report")))
  damaged=$((damaged + $(grep -c ': damaged$' <<<"$report")))
  state="same"
  if [ "$(grep -v '^file ' <<<"$report")" != "$baseline" ]; then
    state="CHANGED"
    changed=$((changed + 1))
    diff <(echo "$baseline") <(grep -v '^file ' <<<"$report") | head -n 20
  fi
  if start_and_wait; then
    started=$((started + 1))
    outcome="started again"
  else
    failed_starts=$((failed_starts + 1))
    outcome="DID NOT START: $(tail -n 3 "$work/game.out" | tr '\n' ' ')"
  fi
  kill_game
  echo "kill $i after ${delay} ms: saves $state; $outcome"
done
echo "figures: $kills kills; $started of $kills starts after a kill ran, $failed_starts did not;" \
  "saves changed or lost after $changed kills; $restored files restored from their copy, $damaged damaged"
[ "$failed_starts" -eq 0 ] && [ "$changed" -eq 0 ]
