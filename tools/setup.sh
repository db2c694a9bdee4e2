#!/usr/bin/env bash
# Installs what the two builds and the tests need on a Debian 12 machine, and
# prepares the project's Wine prefix. Safe to run again: it skips whatever is
# already in place. Needs root for the package step (CI and the dev machines run
# as root); as another user it uses sudo when present.
set -euo pipefail
# CI may start us without HOME; the Wine prefix and caches live under it.
: "${HOME:=$(getent passwd "$(id -u)" | cut -d: -f6)}"
export HOME

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi

need_pkgs=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  touch /tmp/.korvan-apt-stale
fi

for p in wine wine32:i386 wine64 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools xvfb xauth \
         fonts-ipafont-gothic fonts-ipafont-mincho locales googletest cmake ninja-build \
         clang libclang-rt-14-dev clang-format g++ imagemagick x11-utils xdotool python3 \
         python3-cairo python3-pil python3-numpy fonts-wine; do
  have "$p" || need_pkgs+=("$p")
done

if [ ${#need_pkgs[@]} -gt 0 ]; then
  echo "setup: installing ${need_pkgs[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need_pkgs[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qi '^ja_JP.utf8$'; then
  $SUDO sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi

# Which Wine runs the Win32 tests. The program is 32-bit; a kernel that runs
# 32-bit code runs its tests in a 32-bit prefix. Some kernels have 32-bit
# emulation switched off: there the same sources are built for 64-bit Windows
# and their tests run under 64-bit Wine. KORVAN_WINE_ARCH=win32|win64 forces it.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/korvan
mkdir -p "$cache"
arch=${KORVAN_WINE_ARCH:-}
if [ -z "$arch" ]; then
  if /lib/ld-linux.so.2 --version >/dev/null 2>&1 && /usr/lib/wine/wine --version >/dev/null 2>&1; then
    arch=win32
  else
    arch=win64
  fi
fi
if [ "$arch" = win32 ]; then
  wine_bin=/usr/lib/wine/wine; wineserver_bin=/usr/lib/wine/wineserver32; toolchain=mingw-i686.cmake
else
  wine_bin=/usr/lib/wine/wine64; wineserver_bin=/usr/lib/wine/wineserver64; toolchain=mingw-x86_64.cmake
fi
prefix=${KORVAN_WINEPREFIX:-$cache/wineprefix-$arch}

# The project's Wine prefix: Japanese code page, the fonts the program names
# mapped to IPA fonts, no audio driver. Made once, reused after.
if [ ! -f "$prefix/.korvan-ready" ]; then
  echo "setup: preparing Wine prefix $prefix ($arch)"
  rm -rf "$prefix"
  mkdir -p "$prefix"
  (
    export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=$arch WINEDLLOVERRIDES="mscoree,mshtml="
    export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
    "$wine_bin" wineboot -i >/dev/null 2>&1 || true
    "$wineserver_bin" -w || true
    reg="$prefix/korvan.reg"
    python3 - "$reg" <<'PY2'
import sys
lines = [
    'Windows Registry Editor Version 5.00', '',
    r'[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]',
    '"\uff2d\uff33 \u30b4\u30b7\u30c3\u30af"="IPAGothic"',
    '"MS Gothic"="IPAGothic"',
    '"\uff2d\uff33 \u660e\u671d"="IPAMincho"',
    '"MS Mincho"="IPAMincho"',
    '"\uff2d\uff33 \uff30\u30b4\u30b7\u30c3\u30af"="IPAPGothic"',
    '"MS PGothic"="IPAPGothic"',
    '', r'[HKEY_CURRENT_USER\Software\Wine\Drivers]', '"Audio"=""', '',
]
# UTF-16 with a byte-order mark: regedit reads it whatever the code page.
open(sys.argv[1], 'wb').write('\r\n'.join(lines).encode('utf-16'))
PY2
    "$wine_bin" regedit "$reg" >/dev/null 2>&1
    "$wineserver_bin" -w || true
  )
  touch "$prefix/.korvan-ready"
fi
# Wine draws the windows' captions and frames itself on the virtual display of
# the tests, where no window manager runs. The run command hands the frames to
# a person's desktop (.korvan-managed); the tests take them back.
if [ ! -f "$prefix/.korvan-unmanaged" ] || [ -f "$prefix/.korvan-managed" ]; then
  (
    export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    "$wine_bin" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    "$wineserver_bin" -w || true
  )
  touch "$prefix/.korvan-unmanaged"
  rm -f "$prefix/.korvan-managed"
fi
# The symbol font that draws the caption buttons (minimise, maximise, close):
# Wine ships it with its fonts, but a prefix does not list it, and the
# buttons then show as the letters of its glyphs ("0 1 r").
if [ ! -f "$prefix/.korvan-symbol-font" ]; then
  symbol_font=$(ls /usr/share/wine/fonts/marlett.ttf /usr/lib/wine/fonts/marlett.ttf 2>/dev/null | head -n 1 || true)
  if [ -n "$symbol_font" ]; then
    mkdir -p "$prefix/drive_c/windows/Fonts"
    cp "$symbol_font" "$prefix/drive_c/windows/Fonts/marlett.ttf"
    (
      export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
      "$wine_bin" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
        /v 'Marlett (TrueType)' /d marlett.ttf /f >/dev/null 2>&1
      "$wineserver_bin" -w || true
    )
    touch "$prefix/.korvan-symbol-font"
  else
    echo "setup: Wine's symbol font marlett.ttf was not found (package fonts-wine)" >&2
  fi
fi
cat > "$cache/wine-$arch.env" <<ENV
KORVAN_WINE_ARCH=$arch
KORVAN_WINE=$wine_bin
KORVAN_WINESERVER=$wineserver_bin
KORVAN_WINEPREFIX=$prefix
KORVAN_TEST_TOOLCHAIN=$toolchain
ENV
cp "$cache/wine-$arch.env" "$cache/wine.env"
echo "setup: ready"
