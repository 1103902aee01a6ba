#!/bin/sh
# The C compile path against a native compiler: qrparse plus qrgen -O0 on a
# generated C89 unit (bench/gen_c89_unit.sh), and gcc -std=c89 -O1 -S on the
# same file, best of three each.  Prints both times and their ratio; then
# qrparse plus qrgen -O3 against -O0, and against gcc -std=c89 -O2 -S (a
# peer for throughput only: the code differs).
# Usage: bench/qrgen_c89_ratio.sh [out folder] [functions]
set -eu
OUT=${1:-out}
FUNCS=${2:-400}
SRC=$(cd "$(dirname "$0")/.." && pwd)
BIN=$(cd "$OUT" && pwd)/root/bin
for p in qrparse qrgen; do
  [ -x "$BIN/$p" ] || { echo "build the target $p first" >&2; exit 1; }
done
command -v gcc >/dev/null || { echo "gcc is not installed" >&2; exit 1; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
"$SRC/bench/gen_c89_unit.sh" "$FUNCS" 1 > "$DIR/unit.c"
cd "$DIR"

now() { date +%s.%N; }
best() {  # best of three runs of "$@", in seconds
  b=""
  for i in 1 2 3; do
    t0=$(now); "$@"; t1=$(now)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc -l)" = 1 ]; then b=$t; fi
  done
  echo "$b"
}
ours() { "$BIN/qrparse" unit.c unit.ir && "$BIN/qrgen" -O0 unit.ir unit.asm; }
theirs() { gcc -std=c89 -O1 -S -o unit.s unit.c; }
OURS=$(best ours)
THEIRS=$(best theirs)
printf 'functions: %s  lines: %s\n' "$FUNCS" "$(wc -l < unit.c)"
printf 'qrparse + qrgen -O0: %.3f s\n' "$OURS"
printf 'gcc -std=c89 -O1 -S: %.3f s\n' "$THEIRS"
printf 'ratio: %.2f\n' "$(echo "$OURS / $THEIRS" | bc -l)"
optimised() { "$BIN/qrparse" unit.c unit.ir && "$BIN/qrgen" -O3 unit.ir unit.asm; }
peer() { gcc -std=c89 -O2 -S -o unit.s unit.c; }
O3=$(best optimised)
PEER=$(best peer)
printf 'qrparse + qrgen -O3: %.3f s\n' "$O3"
printf 'ratio -O3 / -O0: %.2f\n' "$(echo "$O3 / $OURS" | bc -l)"
printf 'gcc -std=c89 -O2 -S: %.3f s\n' "$PEER"
printf 'ratio -O3 / gcc -O2: %.2f\n' "$(echo "$O3 / $PEER" | bc -l)"
