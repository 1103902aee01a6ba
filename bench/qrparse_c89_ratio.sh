#!/bin/bash
# The C front end against a native compiler's syntax check: qrparse on a
# generated C89 unit (bench/gen_c89_unit.sh, the unit the code generator's
# benchmark also uses) and gcc -std=c89 -fsyntax-only on the same file, in
# paired runs.  Prints the median ratio.
# Usage: bench/qrparse_c89_ratio.sh [out folder] [functions] [runs]
set -eu
OUT=${1:-out}
FUNCS=${2:-400}
RUNS=${3:-7}
SRC=$(cd "$(dirname "$0")/.." && pwd)
. "$SRC/bench/paired.sh"
QRPARSE=$(cd "$OUT" && pwd)/root/bin/qrparse
[ -x "$QRPARSE" ] || { echo "build the target qrparse first" >&2; exit 1; }
command -v gcc >/dev/null || { echo "gcc is not installed" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$SRC/bench/gen_c89_unit.sh" "$FUNCS" 1 > "$WORK/unit.c"
cd "$WORK"

"$QRPARSE" unit.c unit.ir || { echo "qrparse failed on the unit" >&2; exit 1; }
printf 'functions: %s  lines: %s\n' "$FUNCS" "$(wc -l < unit.c)"
ours() { "$QRPARSE" unit.c unit.ir 2>&1; }
theirs() { gcc -std=c89 -fsyntax-only unit.c 2>&1; }
paired_ratio "$RUNS" "qrparse" "gcc -std=c89 -fsyntax-only" ours theirs
