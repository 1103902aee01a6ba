#!/bin/sh
# Assembler throughput: qrtrans on a generated Vorn source of about 200,000
# lines (the instruction-group sources of toolchain/qrtrans/testdata
# repeated under fresh labels), and GNU as on an x86-64 source of the same
# byte size (as -o /dev/null), in paired runs (qrtrans then as, RUNS times).
# Prints qrtrans's lines/s and MB/s and the ratios qrtrans / as of each
# pair's time per line and per byte: median (min-max).  The times are the
# programs' CPU time (user and system, through GNU time) when it is
# installed, so that a busy machine counts less; else wall-clock time.  as
# is a peer for throughput only: other instruction set, other object format.
# Usage: bench/qrtrans_throughput.sh [out folder] [lines] [runs]
set -eu
OUT=${1:-out/release}
LINES=${2:-200000}
RUNS=${3:-7}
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

X86_LINES=$(wc -l < "$DIR/x86.s")

now() { date +%s%N; }
if [ -x /usr/bin/time ]; then CLOCK="CPU time"; else CLOCK="wall-clock time"; fi
# Nanoseconds of one run.
elapsed() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "%U %S" -o "$DIR/time.txt" "$@" >/dev/null 2>&1 || true
    awk '{ printf "%.0f\n", ($1 + $2) * 1e9 }' "$DIR/time.txt"
  else
    start=$(now)
    "$@" >/dev/null 2>&1 || true
    echo $(( $(now) - start ))
  fi
}
cd "$DIR"
"$QRTRANS" -o "$DIR/vorn.rel" vorn.asm > qrtrans.log 2>&1 || { echo "qrtrans refused the generated source:" >&2; tail -5 qrtrans.log >&2; exit 1; }
: > pairs.txt
n=0
while [ $n -lt "$RUNS" ]; do
  q=$(elapsed "$QRTRANS" -o "$DIR/vorn.rel" vorn.asm)
  a=$(elapsed as -o /dev/null x86.s)
  echo "$q $a" >> pairs.txt
  n=$((n+1))
done
awk -v clock="$CLOCK" -v lines="$VORN_LINES" -v xlines="$X86_LINES" -v bytes="$VORN_BYTES" '
  function median(v, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  { q[NR] = $1; a[NR] = $2; pl[NR] = ($1 / lines) / ($2 / xlines); pb[NR] = $1 / $2 }
  END {
    n = NR
    qm = median(q, n); am = median(a, n)
    printf "qrtrans: %d lines, %.1f MB, median %.3f s: %.0f lines/s, %.2f MB/s\n", lines, bytes / 1e6, qm / 1e9, lines / (qm / 1e9), bytes / 1e6 / (qm / 1e9)
    printf "as:      %d lines, %.1f MB, median %.3f s: %.0f lines/s, %.2f MB/s\n", xlines, bytes / 1e6, am / 1e9, xlines / (am / 1e9), bytes / 1e6 / (am / 1e9)
    lo = hi = pl[1]; for (i = 2; i <= n; i++) { if (pl[i] < lo) lo = pl[i]; if (pl[i] > hi) hi = pl[i] }
    m = median(pl, n)
    printf "ratio qrtrans / as, time per line: %.2f (%.2f-%.2f), %d pairs, %s\n", m, lo, hi, n, clock
    lo = hi = pb[1]; for (i = 2; i <= n; i++) { if (pb[i] < lo) lo = pb[i]; if (pb[i] > hi) hi = pb[i] }
    m = median(pb, n)
    printf "ratio qrtrans / as, time per byte: %.2f (%.2f-%.2f)\n", m, lo, hi
  }' pairs.txt
