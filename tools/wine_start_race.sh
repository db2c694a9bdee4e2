#!/usr/bin/env bash
# Shows starts that Wine ends before the program runs: ROUNDS times, a
# scratch copy of the test prefix gets a server folder record (the file
# "wineserver" that Debian's server keeps in the prefix) naming a folder that
# is gone, as after /tmp was emptied, and PROGRAMS test
# programs start at once in it, as suites and their helpers do when a server
# starts under them. Prints, for each round, how many starts Wine ended
# without reaching the program (found by the start check of
# cmake/wine-run.sh, which then started them again) and how many runs failed
# in the end. Run from the repository inside a virtual display, after
# sourcing ~/.cache/korvan/wine.env, with build/win32 built:
#
#   xvfb-run -a bash tools/wine_start_race.sh [ROUNDS] [PROGRAMS] [CHECK]
#
# CHECK 0 runs without the start check: the same starts then fail the run.
set -u
rounds=${1:-3}; programs=${2:-6}; check=${3:-1}
base=${KORVAN_WINEPREFIX:?source ~/.cache/korvan/wine.env first}
exe=build/win32/bin/win32_tests.exe
work=$(mktemp -d "${TMPDIR:-/tmp}/wine-start-race.XXXXXX")
trap 'WINEPREFIX=$work/prefix "$KORVAN_WINESERVER" -k 2>/dev/null; rm -rf "$work"' EXIT
for round in $(seq 1 "$rounds"); do
  rm -rf "$work/prefix"
  cp -a "$base" "$work/prefix"
  chmod u+w "$work/prefix/wineserver" 2>/dev/null
  printf 'wine-gone%s' "$round" > "$work/prefix/wineserver"
  for i in $(seq 1 "$programs"); do
    KORVAN_WINEPREFIX=$work/prefix KORVAN_WINE_START_CHECK=$check \
      cmake/wine-run.sh "$exe" --gtest_filter='HelpPageTest.*' > "$work/run$i.txt" 2>&1 &
  done
  failed=0
  for job in $(jobs -p); do wait "$job" || failed=$((failed + 1)); done
  ended=$(cat "$work"/run*.txt | grep -c 'Wine did not start')
  [ "$check" = 1 ] || ended="(unchecked)"
  echo "round $round: $ended of $programs starts ended before the program ran; $failed runs failed"
  WINEPREFIX=$work/prefix "$KORVAN_WINESERVER" -k 2>/dev/null
  WINEPREFIX=$work/prefix "$KORVAN_WINESERVER" -w 2>/dev/null
done
