#!/bin/sh
# Assembler throughput, in paired runs (qrtrans then as, RUNS times):
# - first, what a person meets: qrtrans on the compiler's output for a
#   generated C unit (qrdrive -S of bench/gen_c89_unit.sh with FUNCS
#   functions, about 100,000 lines), and as on gcc -std=c89 -O1 -S's output
#   for the same unit: the ratio of the unit's times (the headline: the
#   same C assembled), and of time per line.  Compiler output takes
#   the assembler's sizing passes to their limit (warning 503), so it costs
#   more per line than a hand-made source;
# - then qrtrans on a generated Vorn source of about 200,000 lines (the
#   instruction-group sources of toolchain/qrtrans/testdata repeated under
#   fresh labels), and GNU as on an x86-64 source of the same byte size
#   (as -o /dev/null): the ratios of each pair's time per line and per byte.
# - and the peak memory of qrtrans on the compiler's output for the
#   largest unit of bench/gen_c89_unit.sh the compiler takes (BIG
#   functions, about 240,000 lines) against GNU as's on gcc -O1 -S's output
#   for it (GNU time's maximum resident size, 3 paired runs).
# Prints qrtrans's lines/s and MB/s and each ratio's median (min, max) in
# the form of bench/paired.h.  The times are the programs' CPU time (user
# and system, through GNU time) when it is installed, so that a busy
# machine counts less; else wall-clock time.  Each sample runs the program
# REPEAT times in a row (default 10) and takes their mean, so that the
# clock's 10 ms step is small beside what a sample measures.  as is a peer for throughput
# only: other instruction set, other object format.
# Usage: bench/qrtrans_throughput.sh [out folder] [lines] [runs] [funcs] [repeat] [big]
set -eu
OUT=${1:-out/release}
LINES=${2:-200000}
RUNS=${3:-7}
FUNCS=${4:-850}
REPEAT=${5:-10}
BIG=${6:-2000}
SRC=$(cd "$(dirname "$0")/.." && pwd)
QRTRANS=$(cd "$OUT" && pwd)/root/bin/qrtrans
[ -x "$QRTRANS" ] || { echo "build the target qrtrans first" >&2; exit 1; }
command -v as >/dev/null || { echo "GNU as is not installed" >&2; exit 1; }
command -v gcc >/dev/null || { echo "gcc is not installed" >&2; exit 1; }
QRDRIVE=$(dirname "$QRTRANS")/qrdrive
[ -x "$QRDRIVE" ] || { echo "build the target qrdrive first" >&2; exit 1; }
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
# Nanoseconds of one run: the mean of REPEAT runs in a row.
LOOP='r=$1; shift; i=0; while [ "$i" -lt "$r" ]; do "$@" >/dev/null 2>&1; i=$((i + 1)); done'
elapsed() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "%U %S" -o "$DIR/time.txt" sh -c "$LOOP" sh "$REPEAT" "$@" || true
    awk -v r="$REPEAT" '{ printf "%.0f\n", ($1 + $2) * 1e9 / r }' "$DIR/time.txt"
  else
    start=$(now)
    sh -c "$LOOP" sh "$REPEAT" "$@" || true
    echo $(( ($(now) - start) / REPEAT ))
  fi
}
cd "$DIR"
"$QRTRANS" -o "$DIR/vorn.rel" vorn.asm > qrtrans.log 2>&1 || { echo "qrtrans refused the generated source:" >&2; tail -5 qrtrans.log >&2; exit 1; }

# The compilers' output for one generated C unit.
"$SRC/bench/gen_c89_unit.sh" "$FUNCS" 1 > unit.c
mkdir tmp
env TMP="$DIR/tmp" QRHOME= QRHOMEVorn= "$QRDRIVE" -S -o unit.asm unit.c > qrdrive.log 2>&1 || { echo "qrdrive -S failed:" >&2; tail -5 qrdrive.log >&2; exit 1; }
gcc -std=c89 -O1 -S -o unit.s unit.c
"$QRTRANS" -o "$DIR/unit.rel" unit.asm > qrtrans.log 2>&1 || { echo "qrtrans refused the compiler's output:" >&2; tail -5 qrtrans.log >&2; exit 1; }
UNIT_LINES=$(wc -l < unit.asm)
GCC_LINES=$(wc -l < unit.s)

: > pairs.txt
: > unitpairs.txt
n=0
while [ $n -lt "$RUNS" ]; do
  q=$(elapsed "$QRTRANS" -o "$DIR/vorn.rel" vorn.asm)
  a=$(elapsed as -o /dev/null x86.s)
  echo "$q $a" >> pairs.txt
  q=$(elapsed "$QRTRANS" -o "$DIR/unit.rel" unit.asm)
  a=$(elapsed as -o /dev/null unit.s)
  echo "$q $a" >> unitpairs.txt
  n=$((n+1))
done
# summary PAIRS LINES PEERLINES BYTES LABEL PEERLABEL WHAT PEER PERBYTE [PERUNIT]:
# the rate lines and the ratio lines of one source.
summary() {
  awk -v clock="$CLOCK" -v lines="$2" -v xlines="$3" -v bytes="$4" -v label="$5" -v peerlabel="$6" -v what="$7" -v peer="$8" -v perbyte="$9" -v perunit="${10:-0}" '
    function median(v, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    function ratio(name, v, n,   i, lo, hi, m) {
      lo = hi = v[1]; for (i = 2; i <= n; i++) { if (v[i] < lo) lo = v[i]; if (v[i] > hi) hi = v[i] }
      m = median(v, n)
      printf "ratio %s / %s: %.3g (min %.3g, max %.3g, %d paired runs)\n", name, peer, m, lo, hi, n
    }
    { q[NR] = $1; a[NR] = $2; pl[NR] = ($1 / lines) / ($2 / xlines); pb[NR] = $1 / $2 }
    END {
      n = NR
      qm = median(q, n); am = median(a, n)
      printf "%s: %d lines, %.1f MB, median %.3f s: %.0f lines/s, %.2f MB/s (%s)\n", label, lines, bytes / 1e6, qm / 1e9, lines / (qm / 1e9), bytes / 1e6 / (qm / 1e9), clock
      printf "%s: %d lines, median %.3f s: %.0f lines/s\n", peerlabel, xlines, am / 1e9, xlines / (am / 1e9)
      if (perunit) ratio(what " per C unit", pb, n)
      ratio(what " time per line", pl, n)
      if (perbyte) ratio(what " time per byte", pb, n)
    }' "$1"
}
summary unitpairs.txt "$UNIT_LINES" "$GCC_LINES" "$(wc -c < unit.asm)" "qrtrans on qrdrive -S output" \
  "as on gcc -O1 -S output" "qrtrans on the compiler's output ($UNIT_LINES lines)" "GNU as on gcc -O1 -S output" 0 1
summary pairs.txt "$VORN_LINES" "$X86_LINES" "$VORN_BYTES" "qrtrans" "as" "qrtrans on a hand-made source" "GNU as" 1

# The peak: kilobytes of the largest resident size of each program's run.
if [ -x /usr/bin/time ]; then
  "$SRC/bench/gen_c89_unit.sh" "$BIG" 1 > big.c
  env TMP="$DIR/tmp" QRHOME= QRHOMEVorn= "$QRDRIVE" -S -o big.asm big.c > qrdrive.log 2>&1 || { echo "qrdrive -S failed on the large unit:" >&2; tail -5 qrdrive.log >&2; exit 1; }
  gcc -std=c89 -O1 -S -o big.s big.c
  BIG_LINES=$(wc -l < big.asm)
  : > peaks.txt
  n=0
  while [ $n -lt 3 ]; do
    /usr/bin/time -f "%M" -o q.kb "$QRTRANS" -o "$DIR/big.rel" big.asm > /dev/null 2>&1 || true
    /usr/bin/time -f "%M" -o a.kb as -o /dev/null big.s > /dev/null 2>&1 || true
    echo "$(tail -1 q.kb) $(tail -1 a.kb)" >> peaks.txt
    n=$((n+1))
  done
  awk -v lines="$BIG_LINES" '
    function sort(v, n,   i, j, t) { for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t } }
    { r[NR] = $1 / $2; q[NR] = $1; a[NR] = $2 }
    END {
      n = NR; sort(r, n); sort(q, n); sort(a, n)
      printf "peaks: qrtrans %.1f MiB, as %.1f MiB (medians)\n", q[int((n + 1) / 2)] / 1024, a[int((n + 1) / 2)] / 1024
      printf "ratio peak memory of qrtrans on the compiler\047s output (%d lines) / GNU as on gcc -O1 -S output: %.3g (min %.3g, max %.3g, %d paired runs)\n", lines, r[int((n + 1) / 2)], r[1], r[n], n
    }' peaks.txt
fi
