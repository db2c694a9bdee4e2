#!/bin/sh
# Checks cmake/wine-run.sh's start check with stand-ins for Wine: a start
# that never reaches the program is made again and the program's own result
# is passed on; a program that started and failed is not run again.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/wine-run-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
# A stand-in for Wine: counts its runs in $work/runs; on run N it does what
# the word N of $PLAN says: "none" (ends with status 1, program not
# reached), "pass" (reaches the program, status 0), "fail" (reaches it,
# status 3).
cat > "$work/fake-wine" <<'FAKE'
#!/bin/sh
runs=$(cat "$FAKE_RUNS" 2>/dev/null || echo 0)
runs=$((runs + 1))
echo "$runs" > "$FAKE_RUNS"
step=$(echo "$PLAN" | cut -d' ' -f"$runs")
mark=$(printf '%s' "${KORVAN_START_MARK#Z:}" | tr '\\' /)
case $step in
  none) exit 1 ;;
  pass) : > "$mark"; echo "program ran"; exit 0 ;;
  fail) : > "$mark"; echo "program ran and failed"; exit 3 ;;
esac
exit 99
FAKE
chmod +x "$work/fake-wine"
check() {  # plan, start check, expected status, expected runs
  rm -f "$work/runs"
  PLAN=$1 FAKE_RUNS=$work/runs KORVAN_WINE=$work/fake-wine KORVAN_WINE_START_CHECK=$2 \
    KORVAN_WINEPREFIX=$work/prefix sh "$here/cmake/wine-run.sh" program.exe > "$work/out" 2>&1
  status=$?
  runs=$(cat "$work/runs")
  if [ "$status" != "$3" ] || [ "$runs" != "$4" ]; then
    echo "FAILED: plan '$1' check $2: status $status (want $3), runs $runs (want $4)"
    sed 's/^/  | /' "$work/out"
    failures=$((failures + 1))
  else
    echo "ok: plan '$1' check $2: status $status, runs $runs"
  fi
}
check "pass" 1 0 1
check "fail" 1 3 1
check "none pass" 1 0 2
check "none none fail" 1 3 3
check "none none none" 1 1 3
check "none pass" 0 1 1
echo "$((6 - failures)) passed, $failures failed"
[ "$failures" = 0 ]
