#!/bin/sh
# The linker's inputs as a user's project has them: M C units of N
# functions whose static and local names repeat from unit to unit
# (bench/gen_c_units.sh repeated) and main.c, each compiled by qrdrive -c
# and by gcc -c, with -g into debug/qrdrive and debug/gcc and, for the
# first P units, with -O0 alone into plain/qrdrive and plain/gcc (each
# linker's project folder holds its own objects); a memory map, big.lcf,
# beside them.
# Usage: bench/gen_link_inputs.sh folder qrdrive [units] [functions] [plain units] [jobs]
set -eu
DIR=$1
QRDRIVE=$2
M=${3:-2000}
N=${4:-20}
P=${5:-200}
JOBS=${6:-4}
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$DIR/src" "$DIR/log" "$DIR/tmp"
for f in debug plain; do mkdir -p "$DIR/$f/qrdrive" "$DIR/$f/gcc"; done
DIR=$(cd "$DIR" && pwd)
sh "$HERE/gen_c_units.sh" "$DIR/src" "$M" "$N" repeated
# compile FOLDER OPTION UNIT: the unit by both compilers into the folder.
cat > "$DIR/compile.sh" <<'SH'
set -e
o=${4%.c}
log="$1/log/$2-$o.log"
env -i PATH=/usr/bin:/bin TMP="$1/tmp" TZ=UTC "$5" $3 -c -o "$1/$2/qrdrive/$o.rel" "$1/src/$4" > "$log" 2>&1 || { cat "$log" >&2; exit 255; }
gcc $3 -c -o "$1/$2/gcc/$o.o" "$1/src/$4" >> "$log" 2>&1 || { cat "$log" >&2; exit 255; }
SH
(cd "$DIR/src" && ls u*.c main.c) | xargs -P "$JOBS" -I{} sh "$DIR/compile.sh" "$DIR" debug -g {} "$QRDRIVE"
k=0
{
  echo main.c
  while [ "$k" -lt "$P" ]; do echo "u$k.c"; k=$((k + 1)); done
} | xargs -P "$JOBS" -I{} sh "$DIR/compile.sh" "$DIR" plain -O0 {} "$QRDRIVE"
# The code below 8 MB, the data of 2,000 units' tables above it; the
# sections as bench/gen_debug_program.sh places them.
cat > "$DIR/big.lcf" <<'LCF'
MEMORY {
  ROM : ORIGIN = 0x10000, LENGTH = 0x7F0000
  RAM : ORIGIN = 0x800000, LENGTH = 0x7FFF00
  VECTOR : ORIGIN = 0xFFFF00, LENGTH = 0x100
}
LCF
sed -n '/^SECTIONS {$/,/^}$/p' "$HERE/gen_debug_program.sh" >> "$DIR/big.lcf"
