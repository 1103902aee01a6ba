#!/bin/sh
# Times a no-op build of 1,000 up-to-date targets: the make engine (through
# out/bench/forgerun) against GNU make on an equivalent makefile, in paired
# runs, and prints the median ratio.  Usage: bench/forge_noop.sh [out folder] [runs]
set -eu
OUT=${1:-out}
RUNS=${2:-11}
. "$(cd "$(dirname "$0")" && pwd)/forgebench.sh"
{
  printf 'all :'
  i=0; while [ $i -lt 1000 ]; do printf ' t%d.o' $i; i=$((i+1)); done
  printf '\n\n'
  i=0; while [ $i -lt 1000 ]; do printf 't%d.o : t%d.c\n\tcp t%d.c t%d.o\n\n' $i $i $i $i; i=$((i+1)); done
} > forge.mak
# The same rules for GNU make; "all" is phony in both.
{ printf '.PHONY : all\n'; cat forge.mak; } > gnu.mak
i=0; while [ $i -lt 1000 ]; do : > t$i.c; i=$((i+1)); done
sleep 1
i=0; while [ $i -lt 1000 ]; do : > t$i.o; i=$((i+1)); done

forge() { "$RUNNER" -f forge.mak; }
gnumake() { make -s -f gnu.mak; }
paired_ratio "$RUNS" "Forge no-op build of 1000 targets" "GNU make" forge gnumake
