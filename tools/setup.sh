#!/usr/bin/env bash
# Set-up for a fresh Debian machine: installs what is missing, builds, then
#   tools/setup.sh play   starts the game from its installation folder;
#   tools/setup.sh test   runs the whole test suite (under a virtual X server).
# VEXAL_BUILD_DIR names another build tree (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
what=${1:-play}
build=${VEXAL_BUILD_DIR:-$top/build}

packages=(build-essential cmake libsdl2-dev libgl-dev libglu1-mesa-dev libopenal-dev libopenal1
  libvorbis-dev libogg-dev libfreetype-dev libcurl4-openssl-dev libnoise-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth pkg-config)
if [ "$what" = test ]; then packages+=(xdotool imagemagick x11-utils); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
# VEXAL_CMAKE_ARGS adds configuration options (e.g. the sanitizer build).
# shellcheck disable=SC2086
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VEXAL_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$jobs"

case "$what" in
  play)
    cd "$build/game"
    exec ./vexal "${@:2}"
    ;;
  test)
    export MESA_SHADER_CACHE_DISABLE=true ALSOFT_LOGLEVEL=0
    export HOME="$build/testhome"
    mkdir -p "$HOME"
    xvfb-run -a -s "-screen 0 1024x768x24" \
      ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900
    ;;
  *)
    echo "usage: tools/setup.sh [play|test]" >&2
    exit 2
    ;;
esac
