#!/bin/sh
# The driver's compile to assembler against a native compiler: qrdrive -S
# (qrparse and qrgen through the driver, as a user runs it) and gcc -O1 -S
# on one deterministic C89 unit of 10,000 lines from bench/gen_c89_unit.sh,
# in paired runs.  Prints one line with the median ratio.  Run by hand.
# Usage: bench/compile_ratio.sh [out folder] [runs]
set -eu
OUT=${1:-out}
RUNS=${2:-5}
SRC=$(cd "$(dirname "$0")/.." && pwd)
. "$SRC/bench/paired.sh"
BIN=$(cd "$OUT" && pwd)/root/bin
for p in qrdrive qrparse qrgen; do
  [ -x "$BIN/$p" ] || { echo "build the target $p first" >&2; exit 1; }
done
command -v gcc >/dev/null || { echo "gcc is not installed" >&2; exit 1; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT

# The fewest functions that give 10,000 lines, the unit cut to exactly that.
FUNCS=330
while [ "$("$SRC/bench/gen_c89_unit.sh" "$FUNCS" 1 | wc -l)" -lt 10000 ]; do FUNCS=$((FUNCS + 1)); done
"$SRC/bench/gen_c89_unit.sh" "$FUNCS" 1 > "$DIR/whole.c"
# Whole functions only: the cut ends at the last closing brace within the
# first 10,000 lines.
LAST=$(head -n 10000 "$DIR/whole.c" | grep -n '^}' | tail -n 1 | cut -d: -f1)
head -n "$LAST" "$DIR/whole.c" > "$DIR/unit.c"
cd "$DIR"
mkdir tmp

ours() { env TMP="$DIR/tmp" QRHOME= QRHOMEVorn= "$BIN/qrdrive" -S -o unit.asm unit.c 2>/dev/null || { echo "qrdrive -S failed" >&2; exit 1; }; }
theirs() { gcc -std=c89 -O1 -S -o unit.s unit.c; }
paired_ratio "$RUNS" "qrdrive -S" "gcc -O1 -S" ours theirs
