#!/usr/bin/env bash
# Installs the Debian packages the project needs, if any is missing. Sourced by run.sh and test.sh.
GLOAM_PACKAGES=(cmake ninja-build ccache g++ clang lld libclang-rt-14-dev pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libturbojpeg0-dev libopenjp2-7-dev libvorbisidec-dev
  libopenmpt-dev libmpg123-dev libmp3lame-dev
  libboost-dev libboost-serialization-dev libsdl2-dev libfreetype-dev fonts-dejavu-core
  libexpat1-dev libpixman-1-dev libvorbis-dev libcairo2-dev xvfb x11-apps)

gloam_install_deps() {
  local missing=()
  for p in "${GLOAM_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# ccache keyed relative to the project root, so a fresh clone in another folder reuses the cache.
# pch_defines and time_macros let ccache cache the sources compiled with a precompiled header.
gloam_ccache_env() {
  export CCACHE_BASEDIR="$1"
  export CCACHE_NOHASHDIR=true
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
}
