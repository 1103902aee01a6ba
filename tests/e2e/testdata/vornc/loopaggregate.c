/* Structure and union copies read through a pointer to const data inside
   loops: the loop cannot change them, yet none is held in a temporary. */
struct L1 { unsigned long f0; };
struct L2 { long a; long b; };
struct C1 { char c; };
struct C2 { char c, d; };
union U { unsigned long a; int b; };

struct L1 g1;
struct L2 g2;
struct C1 g3;
struct C2 g4;
union U g5;

void copy1(const struct L1 *p, int n) { while (n--) g1 = *p; }
void copy2(const struct L2 *p, int n) { while (n--) g2 = *p; }
void copy3(const struct C1 *p, int n) { while (n--) g3 = *p; }
void copy4(const struct C2 *p, int n) { while (n--) g4 = *p; }
void copy5(const union U *p, int n) { while (n--) g5 = *p; }
struct L1 last(const struct L1 *p, int n) {
  struct L1 r;
  r.f0 = 0;
  while (n--) r = *p;
  return r;
}
unsigned long sum(const struct L1 *p, int n) {
  unsigned long s = 0;
  struct L1 t;
  while (n--) {
    t = *p;
    s += t.f0;
  }
  return s;
}

int main(void) {
  static const struct L1 a = {0x12345678UL};
  static const struct L2 b = {-7L, 0x7FFF0001L};
  static const struct C1 c = {'x'};
  static const struct C2 d = {'p', 'q'};
  union U e;
  e.a = 0xA5A5C3C3UL;
  copy1(&a, 3);
  if (g1.f0 != 0x12345678UL) return 1;
  copy2(&b, 2);
  if (g2.a != -7L || g2.b != 0x7FFF0001L) return 2;
  copy3(&c, 4);
  if (g3.c != 'x') return 3;
  copy4(&d, 1);
  if (g4.c != 'p' || g4.d != 'q') return 4;
  copy5(&e, 5);
  if (g5.a != 0xA5A5C3C3UL) return 5;
  if (last(&a, 2).f0 != 0x12345678UL || last(&a, 0).f0 != 0) return 6;
  if (sum(&a, 3) != 3 * 0x12345678UL) return 7;
  return 0;
}
