#!/bin/sh
# Runs a Windows test executable under Wine in the project's prefix, with the
# Japanese code page and quiet output. ctest uses it as the cross emulator.
#
# With KORVAN_WINE_START_CHECK=1 (the ctest entries of the test programs) the
# program is asked to make a file as it starts (KORVAN_START_MARK, made by
# tests/support/start_mark.cpp before main, once a window test program has
# found it can make windows). When Wine ends without the file, Wine never
# reached the program or gave it no working desktop: that start is reported
# on standard error and made again, up to three times. A run that reached the program is its
# result, passed or failed, and is never repeated.
# Without a prefix named, the one tools/setup.sh made (its wine.env) is used.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/korvan
if [ -z "${KORVAN_WINEPREFIX:-}" ] && [ -f "$cache/wine.env" ]; then
  KORVAN_WINEPREFIX=$(sed -n 's/^KORVAN_WINEPREFIX=//p' "$cache/wine.env")
  [ -n "${KORVAN_WINE:-}" ] || KORVAN_WINE=$(sed -n 's/^KORVAN_WINE=//p' "$cache/wine.env")
fi
: "${KORVAN_WINEPREFIX:=$cache/wineprefix}"
export WINEPREFIX="$KORVAN_WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
wine=${KORVAN_WINE:-wine}
if [ "${KORVAN_WINE_START_CHECK:-0}" != 1 ]; then
  exec "$wine" "$@"
fi

folder=$(mktemp -d "${TMPDIR:-/tmp}/korvan-start.XXXXXX") || exec "$wine" "$@"
mark=$folder/started
# The program sees the file through Wine's drive Z:, the Unix root.
KORVAN_START_MARK="Z:$(printf '%s' "$mark" | tr / '\\')"
export KORVAN_START_MARK
try=1
while :; do
  "$wine" "$@"
  status=$?
  [ -e "$mark" ] && break
  if [ "$try" -ge 3 ]; then
    echo "wine-run.sh: Wine did not start $1 in $try tries (exit status $status)" >&2
    [ "$status" != 0 ] || status=125
    break
  fi
  echo "wine-run.sh: Wine did not start $1 (exit status $status, try $try); starting it again" >&2
  try=$((try + 1))
  sleep 1
done
rm -rf "$folder"
exit "$status"
