#!/usr/bin/env bash
# Sets up what is missing, checks the sources' format, builds every build and
# runs every test: the native core tests (under AddressSanitizer and UBSan)
# and the Win32 tests under Wine and Xvfb, in one ctest run that ends with
# ctest's summary. The clang build and the Release build only compile, to
# catch clang's warnings and those gcc gives only when optimising. A format
# difference or a failure of either build does not stop the other builds and
# the tests, but fails the run at the end.
set -euo pipefail
# CI may start us without HOME; the Wine prefix and caches live under it.
: "${HOME:=$(getent passwd "$(id -u)" | cut -d: -f6)}"
export HOME
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
jobs=$(nproc)

bash tools/setup.sh
cache=${XDG_CACHE_HOME:-$HOME/.cache}/korvan
set -a
# shellcheck disable=SC1091
. "$cache/wine.env"
set +a

echo "== format check"
format_ok=1
bash tools/format.sh || format_ok=0

configure() {  # dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

echo "== native core build"
configure build/native -DCMAKE_BUILD_TYPE=Debug
cmake --build build/native -j "$jobs"

echo "== Win32 build (32-bit program)"
configure build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release
cmake --build build/win32 -j "$jobs"

wintests=build/win32
if [ "$KORVAN_WINE_ARCH" = win64 ]; then
  # This kernel cannot run 32-bit code: the Win32 tests run from a 64-bit
  # build of the same sources.
  echo "== Win32 build for the tests (64-bit, this kernel runs no 32-bit code)"
  configure build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
  cmake --build build/win64 -j "$jobs"
  wintests=build/win64
fi

# The clang build (build/clang: core, tests and tools, no sanitizers) fails on
# what clang warns about and gcc does not; its tests are not run (build/native
# runs them under the sanitizers). The Release build (build/release: every
# target, -O3, no sanitizers) is the one the benchmarks and the headless
# runner measure with; gcc's optimiser warns about things the Debug build
# never sees (array bounds after inlining). Both only compile, so they run
# beside the tests, with half the cores, their output in build/clang.log and
# build/release.log (shown when they fail); a failure does not stop the run
# but fails it at the end. KORVAN_CLANG_BUILD=0 and KORVAN_RELEASE_BUILD=0
# leave them out (about 130 s and 11 minutes of CPU from scratch).
side_jobs=$(( jobs > 2 ? jobs / 2 : 1 ))
clang_ok=1
clang_pid=""
if [ "${KORVAN_CLANG_BUILD:-1}" != 0 ]; then
  echo "== clang build (warnings are errors), beside the tests: build/clang.log"
  { configure build/clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=Debug -DKORVAN_SANITIZE=OFF &&
    cmake --build build/clang -j "$side_jobs"; } > build/clang.log 2>&1 &
  clang_pid=$!
fi
release_ok=1
release_pid=""
if [ "${KORVAN_RELEASE_BUILD:-1}" != 0 ]; then
  echo "== Release build (warnings are errors), beside the tests: build/release.log"
  { configure build/release -DCMAKE_BUILD_TYPE=Release -DKORVAN_SANITIZE=OFF &&
    cmake --build build/release -j "$side_jobs"; } > build/release.log 2>&1 &
  release_pid=$!
fi

# One ctest run over both test trees.
printf 'subdirs("native" "%s")\n' "${wintests#build/}" > build/CTestTestfile.cmake

export WINEPREFIX=$KORVAN_WINEPREFIX WINEDEBUG=-all KORVAN_WINE
trap '"$KORVAN_WINESERVER" -k 2>/dev/null || true; kill $clang_pid $release_pid 2>/dev/null || true' EXIT

echo "== tests (Wine: $KORVAN_WINE_ARCH)"
# Inside the virtual display: the Wine server and the prefix's own services
# (its desktop among them) start on that display, so every test window has
# one. They start before ctest: started from a test they would inherit its
# output pipe and keep ctest waiting for it to close.
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$KORVAN_WINESERVER" -k 2>/dev/null || true
  "$KORVAN_WINESERVER" -p
  cmake/wine-run.sh wineboot </dev/null >/dev/null 2>&1 || true
  ctest --test-dir build -j "$1" --output-on-failure' test-run "$jobs" || status=$?

if [ -n "$clang_pid" ] && ! wait "$clang_pid"; then
  clang_ok=0
  echo "== clang build failed (build/clang.log, its end):"
  tail -n 80 build/clang.log
fi
if [ -n "$release_pid" ] && ! wait "$release_pid"; then
  release_ok=0
  echo "== Release build failed (build/release.log, its end):"
  tail -n 80 build/release.log
fi
clang_pid=""
release_pid=""
if [ "$clang_ok" = 0 ]; then
  echo "clang build failed: see its errors above"
  [ "$status" != 0 ] || status=1
fi
if [ "$release_ok" = 0 ]; then
  echo "Release build failed: see its errors above"
  [ "$status" != 0 ] || status=1
fi
if [ "$format_ok" = 0 ]; then
  echo "format check failed: the files listed at the start differ (bash tools/format.sh --apply)"
  [ "$status" != 0 ] || status=1
fi
exit "$status"
