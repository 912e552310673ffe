#!/usr/bin/env bash
# Installs what is missing, builds the game and its data in release mode and starts it in the data
# folder the tools made (build/release/data: the committed text of data/ and the generated pictures,
# sounds and fonts).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# A running game reads the data folder: it is not rebuilt under it.
if "$root/tools/game_running.sh"; then
  echo "Gloam is already running: its data is left as it is. Quit the game, then start ./run.sh again." >&2
  exit 1
fi
source "$root/tools/deps.sh"
gloam_install_deps
gloam_ccache_env "$root"
# The first configure leaves the tests and benchmarks out, for a short first build; later runs keep
# the options a maintainer set since (the benchmarks and tests are built in build/release too).
options=()
[ -f "$root/build/release/CMakeCache.txt" ] || options=(-DGLOAM_TESTS=OFF -DGLOAM_BENCH=OFF)
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}" >/dev/null
cmake --build "$root/build/release" --target gloam game_data
# The application's configuration is read beside the program, as in an installed copy.
ln -sfn ../data/config "$root/build/release/bin/config"
cd "$root/build/release/data"
exec "$root/build/release/bin/gloam" "$@"
