#!/bin/sh
# Runs a Windows test executable under Wine in the project's prefix, with the
# Japanese code page and quiet output. ctest uses it as the cross emulator.
: "${KORVAN_WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/korvan/wineprefix}"
export WINEPREFIX="$KORVAN_WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
exec "${KORVAN_WINE:-wine}" "$@"
