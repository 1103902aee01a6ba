#!/bin/sh
# Builds a program as a user's project is built for debugging: M C units
# of N functions each, each compiled by qrdrive -g, linked by qrdrive -g
# into prog.abs in the folder (with a memory map that holds all the code).
# Usage: bench/gen_debug_program.sh folder qrdrive [units] [functions] [jobs]
set -eu
DIR=$1
QRDRIVE=$2
M=${3:-50}
N=${4:-1000}
JOBS=${5:-4}
mkdir -p "$DIR/tmp"
cd "$DIR"
# Unit k: a structure type, globals, and N functions with locals of three
# widths, a loop, a branch, a switch and calls, named m<k>f<i>.
unit() {
  awk -v n="$N" -v k="$1" '
function rnd(m) { state = (state * 1103515245 + 12345) % 2147483648; return int(state / 65536) % m }
BEGIN {
  state = k + 1
  p = "m" k
  print "struct " p "pt { int x; int y; long z; unsigned char tag; };"
  print "int " p "g_tab[16];"
  print "long " p "g_sum;"
  print "struct " p "pt " p "g_pt;"
  for (f = 0; f < n; f++) {
    if (f > 0) print "int " p "f" f - 1 "(int a, int b);"
    print "int " p "f" f "(int a, int b)"
    print "{"
    print "  int i, s;"
    print "  long acc;"
    print "  unsigned char c;"
    print "  s = " rnd(50) "; acc = 0; c = (unsigned char)b;"
    print "  for (i = 0; i < a; i++) {"
    print "    if ((i & " rnd(7) + 1 ") > " rnd(4) ") s += " p "g_tab[i & 15];"
    print "    else s -= i * " rnd(9) + 1 ";"
    print "  }"
    print "  switch (b & 3) {"
    print "  case 0: acc = (long)s * " rnd(1000) + 2 "; break;"
    print "  case 1: s ^= c; break;"
    print "  default: s = " (f > 0 ? p "f" f - 1 "(s, c)" : "s + c") ";"
    print "  }"
    print "  " p "g_pt.x = s; " p "g_pt.z = acc;"
    print "  " p "g_sum += acc + " p "g_pt.y;"
    print "  return s + (int)(acc & " rnd(32767) ");"
    print "}"
  }
}'
}
k=0
while [ "$k" -lt "$M" ]; do
  unit "$k" > "u$k.c"
  k=$((k + 1))
done
printf 'int m0f0(int a, int b);\nint main(void) { return m0f0(1, 2) & 0; }\n' > main.c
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
