#!/bin/sh
# Writes a large C89 translation unit to standard output, the same for the
# same arguments: globals, arrays, structures, and n functions with loops,
# branches, switches, arithmetic of three widths, pointers and calls.
# Every global name begins with prefix (none by default), so that units of
# other prefixes can be assembled together.
# Usage: bench/gen_c89_unit.sh [functions] [seed] [prefix]
set -eu
N=${1:-400}
SEED=${2:-1}
PREFIX=${3:-}
awk -v n="$N" -v seed="$SEED" -v p="$PREFIX" '
function rnd(k) { state = (state * 1103515245 + 12345) % 2147483648; return int(state / 65536) % k }
function expr(depth,   k) {
  k = rnd(depth > 2 ? 4 : 9)
  if (k == 0) return "a"
  if (k == 1) return "b"
  if (k == 2) return "i"
  if (k == 3) return rnd(100)
  if (k == 4) return "(" expr(depth + 1) " + " expr(depth + 1) ")"
  if (k == 5) return "(" expr(depth + 1) " * " rnd(9) + 1 ")"
  if (k == 6) return "(" expr(depth + 1) " & " rnd(255) ")"
  if (k == 7) return p "g_tab[" rnd(16) "]"
  return "(" expr(depth + 1) " >> " rnd(4) ")"
}
BEGIN {
  state = seed
  print "/* generated C89 unit */"
  print "struct pt { int x; int y; long z; };"
  print "int " p "g_tab[16];"
  print "long " p "g_sum;"
  print "struct pt " p "g_pt;"
  print "int " p "helper(int a, int b);"
  for (f = 0; f < n; f++) {
    print "int " p "f" f "(int a, int b)"
    print "{"
    print "  int i, s;"
    print "  long acc;"
    print "  unsigned char c;"
    print "  s = 0; acc = 0; c = " rnd(200) ";"
    print "  for (i = 0; i < a; i++) {"
    print "    if (" expr(0) " > " rnd(50) ")"
    print "      s += " expr(0) ";"
    print "    else"
    print "      s -= " expr(0) ";"
    print "    acc += (long)s * " rnd(1000) + 2 ";"
    print "  }"
    print "  switch (b & 7) {"
    for (k = 0; k < 8; k++) print "  case " k ": s ^= " expr(1) "; break;"
    print "  default: s = " p "helper(s, c);"
    print "  }"
    print "  while (s > " rnd(1000) ") s = s / " rnd(7) + 2 ";"
    print "  " p "g_pt.x = s; " p "g_pt.z = acc;"
    print "  " p "g_sum += acc + " p "g_pt.y;"
    print "  return s + (int)(acc & " rnd(32767) ");"
    print "}"
  }
  print "int " p "helper(int a, int b) { return a + b; }"
}'
