#!/usr/bin/env bash
# Sets up what is missing, builds the program, lays out dist/ and starts
# korvan.exe from it under Wine.
#
#   bash tools/run.sh                    play on this display
#   bash tools/run.sh --screenshot F.png start, wait for the main window and the
#                                        game conditions dialog, save a picture
#                                        of the screen, end the program
#
# With no display (no DISPLAY) the program runs on a virtual one and the
# screenshot is taken anyway (to run-screenshot.png unless --screenshot says
# where). On a kernel that runs 32-bit code the 32-bit program (dist/) runs;
# otherwise the 64-bit build of the same sources (build/win64/dist/).
set -euo pipefail
: "${HOME:=$(getent passwd "$(id -u)" | cut -d: -f6)}"
export HOME
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

shot=""
inner=0
while [ $# -gt 0 ]; do
  case "$1" in
    --screenshot) shot=$2; shift 2 ;;
    --inner-shoot) inner=1; shift ;;
    --screenshot=*) shot=${1#*=}; shift ;;
    -h|--help) sed -n 2,14p "$0"; exit 0 ;;
    *) echo "run: unknown argument $1" >&2; exit 2 ;;
  esac
done

# The virtual display runs this script again inside it (--inner-shoot): the
# set-up and the build are done by then.
if [ "$inner" = 0 ]; then
  bash tools/setup.sh
fi
cache=${XDG_CACHE_HOME:-$HOME/.cache}/korvan
set -a
# shellcheck disable=SC1091
. "$cache/wine.env"
set +a
jobs=$(nproc)

# Only what runs is built: the program, its resource library and the tree it
# runs from, and the probe of the screenshot mode; the test programs are left
# to tools/test.sh. The 32-bit program is always built (it is the one that
# ships); on a kernel that runs no 32-bit code the 64-bit build of the same
# sources is what starts.
build_program() {  # build dir, toolchain file
  # The toolchain is read only when the folder is first configured; naming it
  # again would only make CMake warn that it went unused.
  local toolchain=()
  [ -f "$1/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="$2")
  cmake -S . -B "$1" -G Ninja "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$1" -j "$jobs" --target korvan korvan_probe korvan_dist
}
if [ "$inner" = 0 ]; then
  echo "run: building the program"
  build_program build/win32 cmake/mingw-i686.cmake
  if [ "$KORVAN_WINE_ARCH" = win64 ]; then
    build_program build/win64 cmake/mingw-x86_64.cmake
  fi
fi
tree=dist
probe=build/win32/bin/korvan_probe.exe
if [ "$KORVAN_WINE_ARCH" = win64 ]; then
  tree=build/win64/dist
  probe=build/win64/bin/korvan_probe.exe
fi
exe=$tree/korvan/korvan.exe
[ -f "$exe" ] || { echo "run: $exe was not built" >&2; exit 1; }

export WINEPREFIX=$KORVAN_WINEPREFIX WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

# Who draws the windows' frames: on a person's desktop its window manager does,
# as for any other program (task bar, focus, stacking); on the virtual display
# of the tests and screenshots, where no manager runs, Wine draws them itself.
window_manager() {  # Y (the desktop's) or N (Wine's own)
  local marker=$KORVAN_WINEPREFIX/.korvan-managed
  if [ "$1" = Y ] && [ -f "$marker" ]; then return; fi
  if [ "$1" = N ] && [ ! -f "$marker" ]; then return; fi
  "$KORVAN_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$1" /f >/dev/null 2>&1 || true
  "$KORVAN_WINESERVER" -w 2>/dev/null || true
  if [ "$1" = Y ]; then touch "$marker"; else rm -f "$marker"; fi
}

if [ -n "${DISPLAY:-}" ] && [ -z "$shot" ]; then
  window_manager Y
  echo "run: starting $exe on $DISPLAY"
  cd "$tree/korvan"
  exec "$KORVAN_WINE" korvan.exe
fi

# No display, or a screenshot asked for: start, wait, take the picture, end.
[ -n "$shot" ] || shot=run-screenshot.png
case "$shot" in /*) ;; *) shot=$here/$shot ;; esac
run_and_shoot() {
  window_manager N
  "$KORVAN_WINESERVER" -k 2>/dev/null || true
  (cd "$tree/korvan" && "$KORVAN_WINE" korvan.exe) &
  local program=$!
  if ! "$KORVAN_WINE" "$probe" wait-ready 60000; then
    echo "run: the main window and the conditions dialog did not come up" >&2
    "$KORVAN_WINESERVER" -k 2>/dev/null || true
    return 1
  fi
  sleep 1
  /usr/bin/python3 -c 'import sys; from PIL import ImageGrab; ImageGrab.grab(xdisplay=sys.argv[1]).save(sys.argv[2])' \
    "$DISPLAY" "$shot"
  echo "run: screenshot saved to $shot"
  "$KORVAN_WINE" "$probe" quit 30000
  local code=0
  wait "$program" || code=$?
  echo "run: the program ended with exit code $code"
  "$KORVAN_WINESERVER" -w 2>/dev/null || true
  return "$code"
}
if [ -n "${DISPLAY:-}" ] || [ "$inner" = 1 ]; then
  run_and_shoot
else
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inner-shoot --screenshot "$shot"
fi
