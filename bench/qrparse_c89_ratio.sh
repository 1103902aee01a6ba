#!/bin/bash
# The C front end against a native compiler's syntax check: qrparse on a
# generated C89 unit (bench/gen_c89_unit.sh, the unit the code generator's
# benchmark also uses) and gcc -std=c89 -fsyntax-only on the same file, the
# fastest of five runs each.  Prints both times and their ratio.
# Usage: bench/qrparse_c89_ratio.sh [out folder] [functions]
set -eu
OUT=${1:-out}
FUNCS=${2:-400}
SRC=$(cd "$(dirname "$0")/.." && pwd)
QRPARSE=$(cd "$OUT" && pwd)/root/bin/qrparse
[ -x "$QRPARSE" ] || { echo "build the target qrparse first" >&2; exit 1; }
command -v gcc >/dev/null || { echo "gcc is not installed" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$SRC/bench/gen_c89_unit.sh" "$FUNCS" 1 > "$WORK/unit.c"
cd "$WORK"

# fastest RUNS... : the shortest wall time of five runs, in seconds.
fastest() {
  local TIMEFORMAT=%R shortest="" t
  for _ in 1 2 3 4 5; do
    t=$( { time "$@" > /dev/null 2>&1; } 2>&1 )
    if [ -z "$shortest" ] || awk -v a="$t" -v b="$shortest" 'BEGIN { exit !(a < b) }'; then shortest=$t; fi
  done
  echo "$shortest"
}

"$QRPARSE" unit.c unit.ir || { echo "qrparse failed on the unit" >&2; exit 1; }
OURS=$(fastest "$QRPARSE" unit.c unit.ir)
THEIRS=$(fastest gcc -std=c89 -fsyntax-only unit.c)
printf 'functions: %s  lines: %s\n' "$FUNCS" "$(wc -l < unit.c)"
printf 'qrparse:                   %s s\n' "$OURS"
printf 'gcc -std=c89 -fsyntax-only: %s s\n' "$THEIRS"
awk -v a="$OURS" -v b="$THEIRS" 'BEGIN { if (b > 0) printf "ratio: %.2f\n", a / b; else print "ratio: -" }'
