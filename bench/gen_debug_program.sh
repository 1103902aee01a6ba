#!/bin/sh
# Builds a program as a user's project is built for debugging: M C units
# of N functions each, each compiled by qrdrive -g, linked by qrdrive -g
# into prog.abs in the folder (with a memory map that holds all the code);
# names "unique" or "repeated" as bench/gen_c_units.sh has them.
# Usage: bench/gen_debug_program.sh folder qrdrive [units] [functions] [jobs] [names]
set -eu
DIR=$1
QRDRIVE=$2
M=${3:-50}
N=${4:-1000}
JOBS=${5:-4}
NAMES=${6:-unique}
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$DIR/tmp"
DIR=$(cd "$DIR" && pwd)
cd "$DIR"
sh "$HERE/gen_c_units.sh" "$DIR" "$M" "$N" "$NAMES"
# A failed unit stops xargs (status 255) with its messages on standard error.
ls u*.c main.c | xargs -P "$JOBS" -I{} sh -c \
  'env -i PATH=/usr/bin:/bin TMP="$1/tmp" TZ=UTC "$2" -g -c "$3" > "$3.log" 2>&1 || { cat "$3.log" >&2; exit 255; }' \
  sh "$DIR" "$QRDRIVE" {}
# VornD2.lcf with the whole address space below the vector as ROM.
cat > big.lcf <<'LCF'
MEMORY {
  RAM : ORIGIN = 0x1000, LENGTH = 0xF000
  ROM : ORIGIN = 0x10000, LENGTH = 0xFEFF00
  VECTOR : ORIGIN = 0xFFFF00, LENGTH = 0x100
}
SECTIONS {
  s_code : { * (s_code) } > ROM
  f_code : { * (f_code) } > ROM
  c_code : { * (c_code) } > ROM
  cVorn_code : { * (cVorn_code) } > ROM
  f_const : { * (f_const) } > ROM
  f_data : { * (f_data) } > RAM
  f_area : { __area_start = . ; * (f_area) __area_end = . ; } > RAM
  s_vector : { * (s_vector) } > VECTOR
  __stack_top = 0x10000;
}
LCF
RELS=$(ls u*.rel | sort -V | tr '\n' ' ')
env -i PATH=/usr/bin:/bin TMP="$DIR/tmp" TZ=UTC "$QRDRIVE" -g -la main.rel $RELS big.lcf cVornstart.rel cVornio.lib cVornml.lib -o prog.abs > link.log 2>&1 ||
  { tail -20 link.log >&2; exit 1; }
