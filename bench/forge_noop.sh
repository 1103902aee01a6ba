#!/bin/sh
# Times a no-op build of 1,000 up-to-date targets: the make engine (through
# out/bench/forgerun) against GNU make on an equivalent makefile, and prints
# the ratio.  Usage: bench/forge_noop.sh [out folder] [runs]
set -eu
OUT=${1:-out}
RUNS=${2:-10}
RUNNER=$(cd "$OUT" && pwd)/bench/forgerun
[ -x "$RUNNER" ] || { echo "build the target forgerun first" >&2; exit 1; }
command -v make >/dev/null || { echo "GNU make is not installed" >&2; exit 1; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
cd "$DIR"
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

now() { date +%s%N; }
time_runs() {
  start=$(now)
  n=0; while [ $n -lt "$RUNS" ]; do "$@" >/dev/null; n=$((n+1)); done
  echo $(( ($(now) - start) / RUNS / 1000 ))
}
FORGE_US=$(time_runs "$RUNNER" -f forge.mak)
MAKE_US=$(time_runs make -s -f gnu.mak)
echo "Forge no-op build, 1000 targets: ${FORGE_US} us per run"
echo "GNU make no-op build, 1000 targets: ${MAKE_US} us per run"
awk -v f="$FORGE_US" -v m="$MAKE_US" 'BEGIN { printf "ratio Forge / GNU make: %.2f\n", f / m }'
