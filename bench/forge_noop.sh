#!/bin/sh
# Times no-op builds, every target up to date: the make engine (through
# out/bench/forgerun) against GNU make on the same makefile, in paired
# runs, and prints each median ratio.  Two shapes at 1,000 and 10,000
# targets: a fan-out (all : t0.o ... , each ti.o : ti.c) and a chain
# (t0 : t1, t1 : t2, ..., the last on src.c), each rule with a command.
# Usage: bench/forge_noop.sh [out folder] [runs]
set -eu
OUT=${1:-out}
RUNS=${2:-11}
. "$(cd "$(dirname "$0")" && pwd)/forgebench.sh"
# fanout N: forge-fanN.mak and gnu-fanN.mak ("all" phony in both) with
# their files, the sources older than the objects.
fanout() {
  mkdir -p "fan$1"
  (
    cd "fan$1"
    awk -v n="$1" 'BEGIN {
      printf "all :"; for (i = 0; i < n; i++) printf " t%d.o", i; printf "\n\n"
      for (i = 0; i < n; i++) printf "t%d.o : t%d.c\n\tcp t%d.c t%d.o\n\n", i, i, i, i
    }' > forge.mak
    { printf '.PHONY : all\n'; cat forge.mak; } > gnu.mak
    awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) print "t" i ".c" }' | xargs touch
    sleep 1
    awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) print "t" i ".o" }' | xargs touch
  )
}
# chain N: each target made from the next, every file touched after the
# one it is made from.
chain() {
  mkdir -p "chain$1"
  (
    cd "chain$1"
    awk -v n="$1" 'BEGIN {
      for (i = 0; i < n - 1; i++) printf "t%d : t%d\n\tcp t%d t%d\n\n", i, i + 1, i + 1, i
      printf "t%d : src.c\n\tcp src.c t%d\n", n - 1, n - 1
    }' > forge.mak
    cp forge.mak gnu.mak
    touch src.c
    sleep 1
    awk -v n="$1" 'BEGIN { for (i = n - 1; i >= 0; i--) print "t" i }' | xargs touch
  )
}
for n in 1000 10000; do fanout $n; chain $n; done
forge() { (cd "$SHAPE" && "$RUNNER" -f forge.mak); }
gnumake() { (cd "$SHAPE" && make -s -f gnu.mak); }
SHAPE=fan1000; paired_ratio "$RUNS" "Forge no-op build of 1000 targets" "GNU make" forge gnumake
SHAPE=fan10000; paired_ratio "$RUNS" "Forge no-op build of 10000 targets" "GNU make" forge gnumake
SHAPE=chain1000; paired_ratio "$RUNS" "Forge no-op chain of 1000 targets" "GNU make" forge gnumake
SHAPE=chain10000; paired_ratio "$RUNS" "Forge no-op chain of 10000 targets" "GNU make" forge gnumake
