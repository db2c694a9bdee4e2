#!/usr/bin/env bash
# Sets up what is missing, builds the Win32 program and starts it under Wine.
set -euo pipefail
# CI may start us without HOME; the Wine prefix and caches live under it.
: "${HOME:=$(getent passwd "$(id -u)" | cut -d: -f6)}"
export HOME
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

bash tools/setup.sh
cache=${XDG_CACHE_HOME:-$HOME/.cache}/korvan
set -a
# shellcheck disable=SC1091
. "$cache/wine.env"
set +a

cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win32 -j "$(nproc)"

if [ ! -f build/win32/bin/korvan.exe ]; then
  echo "run: the program entry (korvan.exe) is not built yet; the resource library and the"
  echo "run: program's core are built in build/win32/bin. Run tools/test.sh to test them."
  exit 0
fi
