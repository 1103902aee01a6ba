#!/bin/sh
# Times a whole build of a 201-file C project from the command line: the
# make engine (through out/bench/forgerun) against GNU make -j1 on a
# makefile of the same commands (each unit compiled by qrdrive into its
# object, the objects linked, the program converted to S-records), in
# paired runs from clean, and prints the median ratio.  TMP is the
# user's temporary folder, as a build from a shell has it.
#   bench/forge_build.sh [out folder] [runs]
set -eu
OUT=${1:-out}
RUNS=${2:-5}
BIN=$(cd "$OUT/root/bin" && pwd)
. "$(cd "$(dirname "$0")" && pwd)/forgebench.sh"
export TMP="${TMPDIR:-/tmp}"
UNITS=200
printf 'void main(void)\n{\n    for (;;) ;\n}\n' > main.c
u=0
while [ $u -lt $UNITS ]; do
  {
    printf 'int u%d_count;\n' $u
    f=0
    while [ $f -lt 8 ]; do
      printf 'int u%d_f%d(int a, int b)\n{\n    int i, s = 0;\n    for (i = a; i < b; i++)\n        s += i * %d;\n    u%d_count++;\n    return s;\n}\n' \
        $u $f $((f + 1)) $u
      f=$((f + 1))
    done
  } > u$u.c
  u=$((u + 1))
done
objects=" main.rel"
u=0; while [ $u -lt $UNITS ]; do objects="$objects u$u.rel"; u=$((u + 1)); done
{
  printf 'all : A.s32\n\n'
  printf 'A.s32 : A.abs\n\t%s/qrhex -Fs32 A.abs\n\n' "$BIN"
  printf 'A.abs :%s\n\t%s/qrdrive -ga -la%s cVornstart.rel cVornio.lib cVornml.lib VornD2.lcf -o A.abs\n\n' \
    "$objects" "$BIN" "$objects"
  for o in $objects; do
    printf '%s : %s.c\n\t%s/qrdrive -g -c %s.c\n\n' "$o" "${o%.rel}" "$BIN" "${o%.rel}"
  done
} > forge.mak
{ printf '.PHONY : all\n'; cat forge.mak; } > gnu.mak

clean() { rm -f ./*.rel A.abs A.map A.s32; }
forge() { clean; "$RUNNER" -f forge.mak; [ -s A.s32 ]; }
gnumake() { clean; make -s -j1 -f gnu.mak; [ -s A.s32 ]; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
paired_ratio "$RUNS" "Forge build of 201 files" "GNU make -j1" forge gnumake
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
