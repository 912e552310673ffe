#!/usr/bin/env bash
# Exits 0 when a game holds its single-instance lock, 1 when none does. The lock is the game's own
# (framework/app/app_startup.cpp, platform/instance_lock.cpp): an flock on "GloamMutex.lock" in the
# game's folder beside its saves, Vantorisk/Gloam in the user's data folder ($XDG_DATA_HOME when
# that is absolute, else ~/.local/share), where that folder takes one, and always its session's
# lock: "GloamMutex.lock" in $XDG_RUNTIME_DIR when that is an absolute folder, else
# "GloamMutex-<uid>.lock" in $TMPDIR or /tmp. A game holding either runs: one of another session
# holds the first only. The probe takes each lock for an instant and gives it back at once, and it
# makes no lock file where there is none (then no game holds it).
set -euo pipefail
trim() {
  local folder="$1"
  while [[ ${#folder} -gt 1 && "$folder" == */ ]]; do folder="${folder%/}"; done
  printf '%s' "$folder"
}
data="${XDG_DATA_HOME:-}"
if [[ "$data" != /* ]]; then
  home="${HOME:-}"
  [[ -n "$home" ]] || home="$(getent passwd "$(id -u)" | cut -d: -f6)"
  data="$home/.local/share"
fi
locks=("$(trim "$data")/Vantorisk/Gloam/GloamMutex.lock")
runtime="${XDG_RUNTIME_DIR:-}"
if [[ "$runtime" == /* && -d "$runtime" ]]; then
  locks+=("$(trim "$runtime")/GloamMutex.lock")
else
  locks+=("$(trim "${TMPDIR:-/tmp}")/GloamMutex-$(id -u).lock")
fi
for lock in "${locks[@]}"; do
  [[ -e "$lock" ]] || continue
  if ! flock --nonblock --shared "$lock" true 2>/dev/null; then
    exit 0
  fi
done
exit 1
