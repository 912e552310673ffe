#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments, again and again, and checks after every kill that
# the next start runs and that the players, their progress, the best results and the settings are
# what they were (the old or the new, never lost or damaged).
#
#   tools/kill_restart.sh [BUILD_FOLDER] [KILLS] [MAX_DELAY_MS]
#   tools/kill_restart.sh --play [BUILD_FOLDER] [KILLS] [MAX_LOSS_MS]
#
# BUILD_FOLDER holds bin/gloam, bin/savecheck and data/ (default build/release: ./run.sh builds it,
# then `cmake --build build/release --target savecheck killplay`; exit code 2 when one is missing);
# KILLS defaults to 100; each kill comes 0 to MAX_DELAY_MS milliseconds (default 4000) after the
# start. Runs headless on SDL's dummy drivers; with GLOAM_KILL_XVFB=1 on a virtual X display of its
# own instead (message boxes are then real, shown from a process forked off the game), numbered
# GLOAM_KILL_DISPLAY when that is set. The saves start from the fuzz seeds' players and best
# results. Prints one line per kill and the figures at the end; exit code 1 when a start failed, a
# save changed, or a file was found damaged or had to come back from its copy (a kill never damages
# a file: its save writes it aside and renames it, its checksum first).
#
# With --play the game plays (bin/killplay: the game with a scripted player, see tools/killplay.cpp;
# `cmake --build BUILD_FOLDER --target killplay`): each start goes from the main menu into the study
# level as a player does, finds its objects and is killed, in turn, during play (up to 8 s after
# the level is in play, while objects are found), on the "Paused" card, on the level-complete card
# (up to 3 s after either is up) and during a new player's first level (as in play). After a new
# player's kill the user's settings must name that player, chosen before the kill. The next start
# tells what the disc kept (after a new player's kill, that player comes back through "Welcome
# back"; that start is not killed in turn): after a kill in play, on the "Paused" card or in a first
# level the finds missing from the level's saved game must all lie within MAX_LOSS_MS (default
# 5000) before the kill; after a kill on the level-complete card the level must be done and have no
# saved game. The best results and the settings never change and no file is damaged (nor put back
# from its copy, which a file taken for damaged would be).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
play=0
if [ "${1:-}" = --play ]; then
  play=1
  shift
fi
build="$(cd "${1:-$root/build/release}" && pwd)"
kills=${2:-100}
max_delay=${3:-4000}
max_loss=${3:-5000}
game="$build/bin/gloam"
[ "$play" = 1 ] && game="$build/bin/killplay"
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
  for n in ${GLOAM_KILL_DISPLAY:-$(seq 120 400)}; do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
  done
  Xvfb ":$n" -nolisten tcp -screen 0 800x600x24 >/dev/null 2>&1 &
  xvfb_pid=$!
  while [ ! -e "/tmp/.X11-unix/X$n" ]; do sleep 0.05; done
  export DISPLAY=":$n" SDL_VIDEODRIVER=x11
else
  export SDL_VIDEODRIVER=dummy
fi
# The game's single-instance lock, beside its saves.
lock="$home/Vantorisk/Gloam/GloamMutex.lock"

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

# Waits until the file has a line matching the pattern (or $pid ended, or a time-out): 0 when it has.
wait_line() {
  for _ in $(seq 1 "$((${3:-300} * 20))"); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || { grep -q "$2" "$1" 2>/dev/null; return; }
    sleep 0.05
  done
  return 1
}
# The value of key=VALUE on the last line of the file that starts with the word.
field() { grep "^$2 " "$1" | tail -n 1 | tr ' ' '\n' | sed -n "s/^$3=//p"; }

if [ "$play" = 1 ]; then
  baseline=""
  modes=(play paused complete first)
  started=0 failed_starts=0 lost_levels=0 late=0 max_lost_ms=0 lost_finds=0 damaged=0 changed=0 unwelcome=0
  unchosen=0
  declare -A kills_in=([play]=0 [paused]=0 [complete]=0 [first]=0)
  prev_out="" prev_mode="" kill_us=0 counted=0 i=0
  while :; do
    i=$((i + 1))
    # A new player's kill is checked by that player's next start, which is not killed in turn.
    mode=${modes[$((counted % 4))]}
    [ "$prev_mode" = first ] && mode=again
    out="$work/play.$i.out"
    (cd "$data" && exec "$game" "$mode" >"$out" 2>>"$work/game.out") &
    pid=$!
    if ! wait_line "$out" '^level ' 600; then
      failed_starts=$((failed_starts + 1))
      echo "start $i DID NOT REACH THE LEVEL: $(tail -n 3 "$work/game.out" | tr '\n' ' ')"
      kill_game
      prev_out="" prev_mode=""
      { [ "$counted" -ge "$kills" ] || [ "$failed_starts" -gt "$kills" ]; } && break
      continue
    fi
    started=$((started + 1))
    report=$("$check" "$saves/profiles.dat" "$saves/results.bin" "$(settings_file)")
    damaged=$((damaged + $(grep -c -e ': damaged$' -e ': restored' <<<"$report")))
    # The players come and go and the last one logged in changes with the mode: those are not kept.
    # Nor is 3D acceleration: the start turns it off where the display does not recommend it (these
    # displays never do), and a new player's choice saves the settings as the game holds them.
    kept=$(grep -v -e '^file ' -e '^player ' -e '^setting profiles/@last_logged=' \
      -e '^setting screen/@acceleration_3d=' <<<"$report")
    if [ -z "$baseline" ]; then
      baseline=$kept
    elif [ "$kept" != "$baseline" ]; then
      changed=$((changed + 1))
      diff <(echo "$baseline") <(echo "$kept") | head -n 20
    fi
    if [ -n "$prev_out" ]; then
      completed=$(field "$out" start completed)
      saved_game=$(field "$out" start saved_game)
      left=$(field "$out" level left)
      of=$(field "$out" level of)
      if [ "$prev_mode" = complete ]; then
        state="completion kept"
        if [ "$completed" != 1 ] || [ "$saved_game" != 0 ] || [ "$left" != "$of" ]; then
          state="FINISHED LEVEL LOST (completed=$completed saved_game=$saved_game left=$left of $of)"
          lost_levels=$((lost_levels + 1))
        fi
      else
        # The finds the saved game lacks: those after which fewer than `left` tasks were left.
        first_lost=$(grep '^found ' "$prev_out" | awk -v left="$left" '{split($2,l,"="); split($3,t,"="); if (l[2] < left) {print t[2]; exit}}')
        lost=$(grep '^found ' "$prev_out" | awk -v left="$left" '{split($2,l,"="); if (l[2] < left) n++} END {print n+0}')
        lost_finds=$((lost_finds + lost))
        lost_ms=0
        [ -n "$first_lost" ] && lost_ms=$(((kill_us - first_lost) / 1000))
        [ "$lost_ms" -gt "$max_lost_ms" ] && max_lost_ms=$lost_ms
        state="$lost finds lost, the first ${lost_ms} ms before the kill; $left of $of tasks left"
        if [ "$prev_mode" = first ]; then
          if grep -q '^welcome ' "$out"; then
            state="$state; welcomed back"
          else
            state="$state; NOT WELCOMED BACK"
            grep -q '^found ' "$prev_out" && unwelcome=$((unwelcome + 1))
          fi
        fi
        if [ "$lost_ms" -gt "$max_loss" ]; then
          state="$state: TOO MUCH LOST"
          late=$((late + 1))
        fi
      fi
      echo "kill $counted ($prev_mode): $state"
    fi
    if [ "$mode" = again ] || [ "$counted" -ge "$kills" ]; then
      kill_game
      prev_out="" prev_mode=""
      [ "$counted" -ge "$kills" ] && break
      continue
    fi
    case $mode in
      play | first) trigger='^level '; delay_max=8000 ;;
      paused) trigger='^paused '; delay_max=3000 ;;
      complete) trigger='^complete '; delay_max=3000 ;;
    esac
    if ! wait_line "$out" "$trigger" 600; then
      echo "start $i: the player never reached its $mode point"
    fi
    delay=$(((RANDOM * 32768 + RANDOM) % (delay_max + 1)))
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill_game
    kill_us=${EPOCHREALTIME/./}
    if [ "$mode" = first ] &&
      ! "$check" "$saves/profiles.dat" "$saves/results.bin" "$(settings_file)" |
      grep -qx 'setting profiles/@last_logged=Kill first'; then
      echo "kill $((counted + 1)) (first): THE SETTINGS DO NOT NAME THE NEW PLAYER"
      unchosen=$((unchosen + 1))
    fi
    counted=$((counted + 1))
    kills_in[$mode]=$((kills_in[$mode] + 1))
    prev_out=$out prev_mode=$mode
  done
  echo "figures: $counted kills (${kills_in[play]} in play, ${kills_in[paused]} on the Paused card," \
    "${kills_in[complete]} on the level-complete card, ${kills_in[first]} in a new player's first level);" \
    "$started of $i starts reached the level, $failed_starts did not; $lost_finds finds lost, the oldest" \
    "${max_lost_ms} ms before its kill ($late kills lost more than ${max_loss} ms); $lost_levels finished" \
    "levels lost; $unwelcome new players not welcomed back after a find, $unchosen not named by the" \
    "settings after their kill; best results or settings changed after $changed kills; $damaged files damaged"
  [ "$failed_starts" -eq 0 ] && [ "$late" -eq 0 ] && [ "$lost_levels" -eq 0 ] && [ "$changed" -eq 0 ] &&
    [ "$damaged" -eq 0 ] && [ "$unwelcome" -eq 0 ] && [ "$unchosen" -eq 0 ]
  exit
fi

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
  restored=$((restored + $(grep -c ': restored' <<<"$report")))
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
[ "$failed_starts" -eq 0 ] && [ "$changed" -eq 0 ] && [ "$restored" -eq 0 ] && [ "$damaged" -eq 0 ]
