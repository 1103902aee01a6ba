/* Types of conditional pointers and of bit-fields in arithmetic, and
   initializers that pass unnamed bit-fields by. */
struct { unsigned int u : 7; unsigned int w : 16; } b;
struct { signed int f : 1; } t;
struct { int a : 4; int : 4; int b : 4; } x = { 2, 3 };
struct { int a : 4; int : 0; int b : 4; int c; } y = { -2, 5, 7 };
struct { char c; int : 4; int d : 3; long l; } z = { 'q', 3, 70000L };

char *pick(int c) { return c ? "ab" : "cd"; }
int second(int c) { return (c ? "ab" : "cd")[1]; }
int quotient(int i) { return i / b.u; }
int remainder(int i) { return i % b.u; }
unsigned wide(int i) { return i / b.w; }

int main(void) {
  if (pick(1)[0] != 'a' || pick(0)[1] != 'd') return 1;
  if (second(1) != 'b' || second(0) != 'd') return 2;
  b.u = 3;
  b.w = 3;
  if (quotient(-13) != -4 || remainder(-13) != -1) return 3;
  if (wide(-13) != 21841u) return 4;
  t.f = -1;
  if ((unsigned int)t.f != 0xFFFFu || t.f != -1) return 5;
  if (x.a != 2 || x.b != 3 || sizeof x != 2) return 6;
  if (y.a != -2 || y.b != 5 || y.c != 7) return 7;
  if (z.c != 'q' || z.d != 3 || z.l != 70000L) return 8;
  return 0;
}
