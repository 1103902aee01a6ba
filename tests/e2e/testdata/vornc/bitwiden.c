/* Bit-fields read into wider and narrower objects: arguments, globals,
   locals and results. */
struct S { unsigned a : 12; unsigned b : 4; };
struct V { int lo : 3; int hi : 5; unsigned u : 8; };
struct S s = {1, 9};
struct V v = {-2, 11, 200};
unsigned long x;
long lx;
signed char c;

long f(unsigned long w, int k) { return (long)w + k; }
long g(long w) { return w * 3; }
long widen(void) { return s.a; }
unsigned long both(void) { return (unsigned long)s.a << 4 | s.b; }

int main(void) {
  long local;
  if (f(s.b, 1) != 10) return 1;
  x = s.b;
  if (x != 9) return 2;
  lx = v.lo;
  if (lx != -2) return 3;
  local = v.hi;
  if (local != 11) return 4;
  if (g(v.lo) != -6 || g(v.u) != 600) return 5;
  if (widen() != 1 || both() != 0x19) return 6;
  c = v.u;
  if (c != -56) return 7;
  x = v.u + s.b;
  if (x != 209) return 8;
  s.b = x;
  if (s.b != 1 || s.a != 1) return 9;
  return 0;
}
