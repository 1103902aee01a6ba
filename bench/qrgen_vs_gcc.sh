#!/bin/sh
# Front end plus code generator at -O0 on a large generated C89 unit
# (bench/gen_c89.py), timed against "gcc -std=c89 -O1 -S" on the same file,
# best of three each.  Prints both times and their ratio.  Run by hand, not
# in ctest.
# Usage: bench/qrgen_vs_gcc.sh [out folder] [functions] [seed]
set -eu
OUT=${1:-out}
FUNCTIONS=${2:-400}
SEED=${3:-1}
SRC=$(cd "$(dirname "$0")/.." && pwd)
BIN=$(cd "$OUT" && pwd)/root/bin
for p in qrparse qrgen; do
  [ -x "$BIN/$p" ] || { echo "build the targets qrparse and qrgen first" >&2; exit 1; }
done
command -v gcc >/dev/null || { echo "gcc is not installed" >&2; exit 1; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
python3 "$SRC/bench/gen_c89.py" "$FUNCTIONS" "$SEED" > "$DIR/unit.c"

now() { date +%s.%N; }
best() {  # best of three wall times of the command in $1
  b=""
  for _ in 1 2 3; do
    s=$(now); sh -c "$1" >/dev/null 2>&1 || { echo "failed: $1" >&2; exit 1; }; e=$(now)
    t=$(echo "$e - $s" | bc -l)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc -l)" = 1 ]; then b=$t; fi
  done
  echo "$b"
}
cd "$DIR"
OURS=$(best "'$BIN/qrparse' unit.c > unit.ir && '$BIN/qrgen' -O0 unit.ir unit.asm")
GCC=$(best "gcc -std=c89 -O1 -S unit.c -o unit.s")
printf 'lines %s\nqrparse+qrgen -O0  %.3f s\ngcc -std=c89 -O1 -S %.3f s\nratio %.2f\n' \
  "$(wc -l < unit.c)" "$OURS" "$GCC" "$(echo "$OURS / $GCC" | bc -l)"
