#!/bin/sh
# The C compile path against a native compiler: qrparse plus qrgen -O0 on a
# generated C89 unit (bench/gen_c89_unit.sh), and gcc -std=c89 -O1 -S on the
# same file, in paired runs; then qrparse plus qrgen -O3 against -O0, and
# against gcc -std=c89 -O2 -S (a peer for throughput only: the code
# differs).  Prints the median ratios.
# Usage: bench/qrgen_c89_ratio.sh [out folder] [functions] [runs]
set -eu
OUT=${1:-out}
FUNCS=${2:-400}
RUNS=${3:-5}
SRC=$(cd "$(dirname "$0")/.." && pwd)
. "$SRC/bench/paired.sh"
BIN=$(cd "$OUT" && pwd)/root/bin
for p in qrparse qrgen; do
  [ -x "$BIN/$p" ] || { echo "build the target $p first" >&2; exit 1; }
done
command -v gcc >/dev/null || { echo "gcc is not installed" >&2; exit 1; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
"$SRC/bench/gen_c89_unit.sh" "$FUNCS" 1 > "$DIR/unit.c"
cd "$DIR"

printf 'functions: %s  lines: %s\n' "$FUNCS" "$(wc -l < unit.c)"
ours() { "$BIN/qrparse" unit.c unit.ir && "$BIN/qrgen" -O0 unit.ir unit.asm; }
theirs() { gcc -std=c89 -O1 -S -o unit.s unit.c; }
optimised() { "$BIN/qrparse" unit.c unit.ir && "$BIN/qrgen" -O3 unit.ir unit.asm; }
peer() { gcc -std=c89 -O2 -S -o unit.s unit.c; }
paired_ratio "$RUNS" "qrparse + qrgen -O0" "gcc -std=c89 -O1 -S" ours theirs
paired_ratio "$RUNS" "qrparse + qrgen -O3" "qrparse + qrgen -O0" optimised ours
paired_ratio "$RUNS" "qrparse + qrgen -O3" "gcc -std=c89 -O2 -S" optimised peer
