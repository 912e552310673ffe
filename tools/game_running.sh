#!/usr/bin/env bash
# Exits 0 when a game holds its single-instance lock, 1 when none does. The lock is the game's own
# (platform/instance_lock.cpp): an flock on "GloamMutex-<uid>.lock" in $XDG_RUNTIME_DIR when that
# is an absolute folder, else in $TMPDIR or /tmp. The probe takes the lock for an instant and gives
# it back at once, and it makes no lock file where there is none (then no game runs).
set -euo pipefail
folder="${XDG_RUNTIME_DIR:-}"
if [[ "$folder" != /* || ! -d "$folder" ]]; then
  folder="${TMPDIR:-/tmp}"
fi
while [[ ${#folder} -gt 1 && "$folder" == */ ]]; do folder="${folder%/}"; done
lock="$folder/GloamMutex-$(id -u).lock"
[[ -e "$lock" ]] || exit 1
if flock --nonblock --shared "$lock" true 2>/dev/null; then
  exit 1
fi
exit 0
