#!/usr/bin/env bash
# Sets up what is missing, builds the program, lays out dist/ and starts
# korvan.exe from it under Wine.
#
#   bash tools/run.sh                    play on this display
#   bash tools/run.sh --second           while the game runs: a second program
#                                        beside it, to join its network game
#                                        (its own copies of the Wine prefix and
#                                        of the program folder, under
#                                        ~/.cache/korvan/second/)
#   bash tools/run.sh --screenshot F.png start, wait for the main window and the
#                                        game conditions dialog, save a picture
#                                        of the screen, end the program
#
# With no display (no DISPLAY) the program runs on a virtual one and the
# screenshot is taken anyway (to run-screenshot.png unless --screenshot says
# where). On a kernel that runs 32-bit code the 32-bit program (dist/) runs;
# otherwise the 64-bit build of the same sources (build/win64/dist/).
#
# A prefix in which the program (or anything else) runs is never touched: the
# run says so in one line and ends. The second program starts from the build
# the first runs, which is not built again meanwhile.
set -euo pipefail
: "${HOME:=$(getent passwd "$(id -u)" | cut -d: -f6)}"
export HOME
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

shot=""
inner=0
second=0
main_state=free
while [ $# -gt 0 ]; do
  case "$1" in
    --screenshot) shot=$2; shift 2 ;;
    --inner-shoot) inner=1; shift ;;
    --screenshot=*) shot=${1#*=}; shift ;;
    --second) second=1; shift ;;
    -h|--help) sed -n 2,22p "$0"; exit 0 ;;
    *) echo "run: unknown argument $1" >&2; exit 2 ;;
  esac
done

cache=${XDG_CACHE_HOME:-$HOME/.cache}/korvan
second_dir=$cache/second
load_wine_env() {
  set -a
  # shellcheck disable=SC1091
  . "$cache/wine.env"
  set +a
}

# Whether a prefix is in use, found without asking its Wine server (which
# would wait for whatever runs there). A prefix's server is the wineserver
# process whose current folder is "server-<device>-<inode>" of the prefix's
# folder (under /tmp); the program is a process named korvan.exe with the
# prefix in its environment.
server_folder_name() {  # prefix
  local device inode
  read -r device inode < <(stat -L -c '%d %i' "$1" 2>/dev/null) || return 1
  printf 'server-%x-%x' "$device" "$inode"
}
server_running() {  # prefix
  local want process name
  want=$(server_folder_name "$1") || return 1
  for process in /proc/[0-9]*; do
    read -r name 2>/dev/null < "$process/comm" || continue
    case $name in wineserver*) ;; *) continue ;; esac
    case $(readlink "$process/cwd" 2>/dev/null) in */"$want") return 0 ;; esac
  done
  return 1
}
game_running() {  # prefix
  local process name
  for process in /proc/[0-9]*; do
    read -r name 2>/dev/null < "$process/comm" || continue
    [ "$name" = korvan.exe ] || continue
    grep -qzxF "WINEPREFIX=$1" "$process/environ" 2>/dev/null && return 0
  done
  return 1
}
# "game" while the program runs in the prefix, "busy" while its server serves
# something else (the tests) for longer than a server stays after its last
# program, "free" otherwise.
prefix_state() {  # prefix
  local waited=0
  while server_running "$1"; do
    if game_running "$1"; then echo game; return; fi
    if [ "$waited" -ge 50 ]; then echo busy; return; fi
    waited=$((waited + 1))
    sleep 0.2
  done
  echo free
}

# The prefix the program runs in is looked at before anything touches it: the
# set-up and the window setting below would change it and then wait for its
# server, which waits for the program.
if [ "$inner" = 0 ]; then
  if [ -f "$cache/wine.env" ]; then
    load_wine_env
    main_state=$(prefix_state "$KORVAN_WINEPREFIX")
  fi
  if [ "$main_state" != free ] && [ "$second" = 0 ]; then
    if [ "$main_state" = game ]; then
      echo "run: the game is already running (Wine prefix $KORVAN_WINEPREFIX); a second program beside it: bash tools/run.sh --second" >&2
    else
      echo "run: another program runs in the Wine prefix $KORVAN_WINEPREFIX (the tests?); wait for it to end, or start a second program: bash tools/run.sh --second" >&2
    fi
    exit 1
  fi
fi

# The virtual display runs this script again inside it (--inner-shoot): the
# set-up and the build are done by then. Beside a running program nothing is
# set up or built: the second program must be the same build as the first to
# join it, and the build would rewrite the files the first runs from.
build=0
if [ "$inner" = 0 ] && [ "$main_state" = free ]; then
  bash tools/setup.sh
  build=1
fi
load_wine_env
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
if [ "$build" = 1 ]; then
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

# The second program: a copy of the prefix gives it a Wine server of its own
# (the program runs once per server), and a copy of the tree its own folder
# ("kvwin.ini", "temp.qem", saved games), as two machines have.
lay_second_prefix() {
  local copy=$second_dir/prefix base=$KORVAN_WINEPREFIX
  if [ -f "$copy/.korvan-copied" ] && ! [ "$base/.korvan-ready" -nt "$copy/.korvan-copied" ] &&
     ! [ "$base/.korvan-symbol-font" -nt "$copy/.korvan-copied" ]; then
    return 0
  fi
  echo "run: copying the Wine prefix $base to $copy"
  rm -rf "$copy" "$copy.part"
  mkdir -p "$copy.part"
  # The first program may be running in it: its users' temporary files come
  # and go meanwhile, and are left out.
  tar -C "$base" --exclude='./drive_c/users/*/Temp/*' \
      --exclude='./drive_c/users/*/AppData/Local/Temp/*' -cf - . 2>/dev/null |
    tar -C "$copy.part" -xf - || true
  if [ ! -f "$copy.part/system.reg" ] || [ ! -f "$copy.part/user.reg" ]; then
    echo "run: the Wine prefix $base could not be copied to $copy" >&2
    return 1
  fi
  # Its window setting is made for the display it starts on.
  rm -f "$copy.part/.korvan-managed" "$copy.part/.korvan-unmanaged"
  touch "$copy.part/.korvan-copied"
  mv "$copy.part" "$copy"
}
lay_second_tree() {  # the tree the first program runs from
  mkdir -p "$second_dir/dist/korvan/save"
  tar -C "$1" --exclude=./korvan/kvwin.ini --exclude=./korvan/temp.qem \
      --exclude='./korvan/save/*' -cf - . | tar -C "$second_dir/dist" -xf -
}
prefix=$KORVAN_WINEPREFIX
if [ "$second" = 1 ]; then
  prefix=$second_dir/prefix
  if [ "$inner" = 0 ]; then
    [ -f "$tree/korvan/korvan.exe" ] || { echo "run: $tree/korvan/korvan.exe was not built" >&2; exit 1; }
    case $(prefix_state "$prefix") in
      game) echo "run: the second program is already running (Wine prefix $prefix)" >&2; exit 1 ;;
      busy) echo "run: another program runs in the Wine prefix $prefix; wait for it to end" >&2; exit 1 ;;
    esac
    lay_second_prefix
    lay_second_tree "$tree"
  fi
  tree=$second_dir/dist
fi
exe=$tree/korvan/korvan.exe
[ -f "$exe" ] || { echo "run: $exe was not built" >&2; exit 1; }

export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

# Who draws the windows' frames: where a window manager runs on the display
# (a person's desktop), the manager does, as for any other program (task bar,
# focus, stacking); where none runs (a bare X server, the virtual display of
# the tests and screenshots), Wine draws them itself, or no window would have
# a title bar, nor could be moved, closed or resized.
window_manager_running() {
  # The standard sign: the root window's _NET_SUPPORTING_WM_CHECK names a
  # window of the manager that names itself the same way (a manager that
  # ended leaves the root's property naming a window that is gone). The $0
  # is xprop's own: the value alone.
  # shellcheck disable=SC2016
  local format=(-notype -f _NET_SUPPORTING_WM_CHECK 32x ' $0') id own
  id=$(timeout 10 xprop -root "${format[@]}" _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
  id=${id#_NET_SUPPORTING_WM_CHECK }
  case $id in 0x*) ;; *) return 1 ;; esac
  own=$(timeout 10 xprop -id "$id" "${format[@]}" _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
  [ "${own#_NET_SUPPORTING_WM_CHECK }" = "$id" ]
}
window_frames() {  # Y (the window manager's) or N (Wine's own)
  local managed=$WINEPREFIX/.korvan-managed unmanaged=$WINEPREFIX/.korvan-unmanaged
  if [ "$1" = Y ] && [ -f "$managed" ]; then return; fi
  if [ "$1" = N ] && [ -f "$unmanaged" ] && [ ! -f "$managed" ]; then return; fi
  "$KORVAN_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$1" /f >/dev/null 2>&1 || true
  # The setting is in the prefix's files once its server has ended; nothing
  # else runs there (looked at above), yet the wait is bounded.
  timeout 60 "$KORVAN_WINESERVER" -w 2>/dev/null || true
  if [ "$1" = Y ]; then
    touch "$managed"
    rm -f "$unmanaged"
  else
    touch "$unmanaged"
    rm -f "$managed"
  fi
}

if [ -n "${DISPLAY:-}" ] && [ -z "$shot" ]; then
  if window_manager_running; then
    window_frames Y
  else
    window_frames N
  fi
  echo "run: starting $exe on $DISPLAY"
  cd "$tree/korvan"
  exec "$KORVAN_WINE" korvan.exe
fi

# No display, or a screenshot asked for: start, wait, take the picture, end.
[ -n "$shot" ] || shot=run-screenshot.png
case "$shot" in /*) ;; *) shot=$here/$shot ;; esac
run_and_shoot() {
  window_frames N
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
second_arg=()
[ "$second" = 0 ] || second_arg=(--second)
if [ -n "${DISPLAY:-}" ] || [ "$inner" = 1 ]; then
  run_and_shoot
else
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inner-shoot "${second_arg[@]}" --screenshot "$shot"
fi
