#!/usr/bin/env bash
# Checks that the C++ sources are formatted as .clang-format says (the
# Debian 12 clang-format, 14): lists every file that differs and fails if any
# does. With --apply it formats them in place instead.
#
#   bash tools/format.sh           # check (tools/test.sh runs this)
#   bash tools/format.sh --apply   # rewrite the files that differ
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

apply=0
case "${1:-}" in
  "") ;;
  --apply) apply=1 ;;
  *) echo "usage: $0 [--apply]" >&2; exit 2 ;;
esac

# The source folders (build/ holds no sources of ours and is never read).
folders=()
for dir in common model think net display window media frame dialogs reslib tests tools; do
  [ -d "$dir" ] && folders+=("$dir")
done
mapfile -d '' files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
                          -print0 | sort -z)

if [ "$apply" = 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc)" clang-format -i
  echo "format: formatted ${#files[@]} files"
  exit 0
fi

# One line per file that differs; clang-format's own report goes to a file.
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc)" clang-format --dry-run --Werror \
     >"$report" 2>&1; then
  echo "format: ${#files[@]} files as .clang-format says"
  exit 0
fi
echo "format: these files differ from .clang-format (bash tools/format.sh --apply fixes them):"
grep -oE '^[^:]+\.(cpp|h|c):[0-9]+:[0-9]+: error' "$report" | cut -d: -f1 | sort -u | sed 's/^/  /'
if ! grep -qE '^[^:]+\.(cpp|h|c):[0-9]+:[0-9]+: error' "$report"; then
  cat "$report"  # clang-format itself failed
fi
exit 1
