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

# The clang build (build/clang: core, tests and tools, no sanitizers) fails on
# what clang warns about and gcc does not; its tests are not run (build/native
# runs them under the sanitizers). A failure does not stop the run but fails
# it at the end. KORVAN_CLANG_BUILD=0 leaves it out (it adds about 130 s of
# CPU to a build from scratch, 30 s on eight cores).
clang_ok=1
if [ "${KORVAN_CLANG_BUILD:-1}" != 0 ]; then
  echo "== clang build (warnings are errors)"
  configure build/clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DKORVAN_SANITIZE=OFF
  cmake --build build/clang -j "$jobs" || clang_ok=0
fi

# The Release build (build/release: every target, -O3, no sanitizers) is the
# one the benchmarks and the headless runner measure with; gcc's optimiser
# warns about things the Debug build never sees (array bounds after
# inlining). Compiled, not run; a failure fails the run at the end.
# KORVAN_RELEASE_BUILD=0 leaves it out (about 11 minutes of CPU from scratch).
release_ok=1
if [ "${KORVAN_RELEASE_BUILD:-1}" != 0 ]; then
  echo "== Release build (warnings are errors)"
  { configure build/release -DCMAKE_BUILD_TYPE=Release -DKORVAN_SANITIZE=OFF &&
    cmake --build build/release -j "$jobs"; } || release_ok=0
fi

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

# One ctest run over both test trees.
printf 'subdirs("native" "%s")\n' "${wintests#build/}" > build/CTestTestfile.cmake

export WINEPREFIX=$KORVAN_WINEPREFIX WINEDEBUG=-all KORVAN_WINE
trap '"$KORVAN_WINESERVER" -k 2>/dev/null || true' EXIT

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

if [ "$clang_ok" = 0 ]; then
  echo "clang build failed: see its errors above the tests"
  [ "$status" != 0 ] || status=1
fi
if [ "$release_ok" = 0 ]; then
  echo "Release build failed: see its errors above the tests"
  [ "$status" != 0 ] || status=1
fi
if [ "$format_ok" = 0 ]; then
  echo "format check failed: the files listed at the start differ (bash tools/format.sh --apply)"
  [ "$status" != 0 ] || status=1
fi
exit "$status"
