#!/bin/sh
# Assembler throughput: qrtrans on a generated Vorn source of about 200,000
# lines (the instruction-group sources of toolchain/qrtrans/testdata
# repeated under fresh labels), and GNU as on an x86-64 source of the same
# byte size (as -o /dev/null), best of three each.  Prints qrtrans's lines/s
# and MB/s and its ratio to as's.  as is a peer for throughput only: other
# instruction set, other object format.
# Usage: bench/qrtrans_throughput.sh [out folder] [lines]
set -eu
OUT=${1:-out}
LINES=${2:-200000}
SRC=$(cd "$(dirname "$0")/.." && pwd)
QRTRANS=$(cd "$OUT" && pwd)/root/bin/qrtrans
[ -x "$QRTRANS" ] || { echo "build the target qrtrans first" >&2; exit 1; }
command -v as >/dev/null || { echo "GNU as is not installed" >&2; exit 1; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT

# The statements of each group source, without MODULE, EXTERN and END; the
# labels get the copy's number.
BODY="$DIR/body.txt"
for g in loads arith misc branches; do
  grep -v -E '^(;| MODULE| END| EXTERN|code SECTION)' "$SRC/toolchain/qrtrans/testdata/$g.asm"
done | grep -v -E '^ (JR|JP|CALL|J|CAL) ext$' > "$BODY"
PER=$(wc -l < "$BODY")
COPIES=$(( (LINES + PER - 1) / PER ))
awk -v copies="$COPIES" '
  BEGIN { print " MODULE bench"; print "code SECTION CODE LARGE" }
  { body[NR] = $0 }
  END {
    for (c = 0; c < copies; c++)
      for (i = 1; i <= NR; i++) {
        line = body[i]
        gsub(/start/, "start" c, line)
        gsub(/here/, "here" c, line)
        print line
      }
    print " END"
  }' "$BODY" > "$DIR/vorn.asm"
VORN_LINES=$(wc -l < "$DIR/vorn.asm")
VORN_BYTES=$(wc -c < "$DIR/vorn.asm")

# x86-64 lines up to the same byte size.
awk -v bytes="$VORN_BYTES" '
  BEGIN {
    print "\t.text"; n = 6; i = 0
    while (n < bytes) {
      l1 = "l" i ":"; l2 = "\tmovq %rax, %rbx"; l3 = "\taddq $" i % 4096 ", %rcx"; l4 = "\tjmp l" i
      print l1; print l2; print l3; print l4
      n += length(l1) + length(l2) + length(l3) + length(l4) + 4; i++
    }
  }' > "$DIR/x86.s"

now() { date +%s%N; }
best_of_three() {
  best=0
  for n in 1 2 3; do
    start=$(now)
    "$@" >/dev/null 2>&1 || true
    t=$(( $(now) - start ))
    if [ "$best" -eq 0 ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}
cd "$DIR"
"$QRTRANS" -o "$DIR/vorn.rel" vorn.asm > qrtrans.log 2>&1 || { echo "qrtrans refused the generated source:" >&2; tail -5 qrtrans.log >&2; exit 1; }
Q_NS=$(best_of_three "$QRTRANS" -o "$DIR/vorn.rel" vorn.asm)
A_NS=$(best_of_three as -o /dev/null x86.s)
awk -v lines="$VORN_LINES" -v bytes="$VORN_BYTES" -v q="$Q_NS" -v a="$A_NS" 'BEGIN {
  printf "qrtrans: %d lines, %.1f MB in %.3f s: %.0f lines/s, %.2f MB/s\n", lines, bytes / 1e6, q / 1e9, lines / (q / 1e9), bytes / 1e6 / (q / 1e9)
  printf "as:      %.1f MB in %.3f s: %.2f MB/s\n", bytes / 1e6, a / 1e9, bytes / 1e6 / (a / 1e9)
  printf "ratio qrtrans / as throughput: %.2f\n", a / q
}'
