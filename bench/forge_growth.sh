#!/bin/sh
# How the make engine grows with its input: a dependency chain of n and 10n
# targets and a chain of n and 10n macros (each defined by the one before),
# made through out/bench/forgerun.  Prints the time at 10n over the time at
# n in paired runs (about 10 for linear growth), then the engine against
# GNU make on the 10n makefiles (":=" for GNU make's immediate expansion,
# which the engine's "=" does).  Usage: bench/forge_growth.sh [out folder] [runs]
set -eu
OUT=${1:-out}
RUNS=${2:-5}
. "$(cd "$(dirname "$0")" && pwd)/forgebench.sh"
N=1000

# t0 : t1, t1 : t2, ... and the last one runs the only command.
chain() {
  awk -v n="$1" -v blank="$2" 'BEGIN {
    for (i = 0; i < n; i++) { printf "t%d : t%d\n", i, i + 1; if (blank) printf "\n" }
    printf "t%d :\n\t@echo end\n", n
  }'
}
# M0 = x, M1 = $(M0), ... and one command that prints the last.
macros() {
  awk -v n="$1" -v op="$2" 'BEGIN {
    printf "M0 = x\n"
    for (i = 1; i <= n; i++) printf "M%d %s $(M%d)\n", i, op, i - 1
    printf "all :\n\t@echo $(M%d)\n", n
  }'
}
chain $N 1 > chain1.mak
chain $((N * 10)) 1 > chain10.mak
chain $((N * 10)) 0 > gnuchain10.mak
macros $((N * 10)) "=" > macros1.mak
macros $((N * 100)) "=" > macros10.mak
macros $((N * 100)) ":=" > gnumacros10.mak

chain1() { "$RUNNER" -f chain1.mak; }
chain10() { "$RUNNER" -f chain10.mak; }
gnuchain10() { make -s -f gnuchain10.mak; }
macros1() { "$RUNNER" -f macros1.mak; }
macros10() { "$RUNNER" -f macros10.mak; }
gnumacros10() { make -s -f gnumacros10.mak; }
paired_ratio "$RUNS" "Forge chain of $((N * 10)) targets" "Forge chain of $N targets" chain10 chain1
paired_ratio "$RUNS" "Forge chain of $((N * 10)) targets" "GNU make" chain10 gnuchain10
paired_ratio "$RUNS" "Forge chain of $((N * 100)) macros" "Forge chain of $((N * 10)) macros" macros10 macros1
paired_ratio "$RUNS" "Forge chain of $((N * 100)) macros" "GNU make" macros10 gnumacros10
