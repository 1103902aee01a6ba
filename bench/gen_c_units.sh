#!/bin/sh
# Writes M C units of N functions each into a folder (u0.c ... and
# main.c), the same for the same arguments.  Names "unique" (the default):
# unit k's globals and functions are named m<k>...; "repeated": as users'
# modules are, every unit has the same static tables (table, pool, names),
# the same static helper (step) and locals k, acc, buf and total in every
# function, beside its own public functions m<k>f<i>.
# Usage: bench/gen_c_units.sh folder [units] [functions] [unique|repeated]
set -eu
DIR=$1
M=${2:-50}
N=${3:-1000}
NAMES=${4:-unique}
case "$NAMES" in unique | repeated) ;; *) echo "names: unique or repeated" >&2; exit 1 ;; esac
mkdir -p "$DIR"
unit() {
  awk -v n="$N" -v k="$1" -v repeated="$2" '
function rnd(m) { state = (state * 1103515245 + 12345) % 2147483648; return int(state / 65536) % m }
BEGIN {
  state = k + 1
  p = "m" k
  if (repeated) {
    print "static int table[64];"
    print "static long pool[16];"
    print "static unsigned char names[32];"
    print "static int step(int x)"
    print "{"
    print "  int k, acc;"
    print "  acc = x;"
    print "  for (k = 0; k < 4; k++) acc += table[k + (x & 7)];"
    print "  return acc;"
    print "}"
    for (f = 0; f < n; f++) {
      if (f > 0) print "int " p "f" f - 1 "(int a, int b);"
      print "int " p "f" f "(int a, int b)"
      print "{"
      print "  int k, acc;"
      print "  unsigned char buf[8];"
      print "  long total;"
      print "  acc = " rnd(50) "; total = 0; buf[0] = (unsigned char)b;"
      print "  for (k = 0; k < a; k++) {"
      print "    if ((k & " rnd(7) + 1 ") > " rnd(4) ") acc += table[k & 63];"
      print "    else acc -= k * " rnd(9) + 1 ";"
      print "  }"
      print "  switch (b & 3) {"
      print "  case 0: total = (long)acc * " rnd(1000) + 2 "; break;"
      print "  case 1: acc ^= buf[0]; break;"
      print "  default: acc = " (f > 0 ? p "f" f - 1 "(acc, buf[0])" : "step(acc)") ";"
      print "  }"
      print "  pool[" f % 16 "] += total; names[" f % 32 "] = buf[0];"
      print "  return acc + (int)(total & " rnd(32767) ");"
      print "}"
    }
    exit
  }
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
  unit "$k" "$([ "$NAMES" = repeated ] && echo 1 || echo 0)" > "$DIR/u$k.c"
  k=$((k + 1))
done
printf 'int m0f0(int a, int b);\nint main(void) { return m0f0(1, 2) & 0; }\n' > "$DIR/main.c"
