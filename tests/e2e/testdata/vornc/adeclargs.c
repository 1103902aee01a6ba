/* Register-argument functions: structures larger than a register among the
   first three parameters go on the stack, smaller ones and scalars in
   registers, the fourth parameter on the stack. */
struct Big { int a, b, c; };
struct Small { int a, b; };

int __adecl firstBig(struct Big s, int x) { return s.a + s.b * 2 + s.c * 3 + x; }
long __adecl middleBig(char c, struct Big s, long l) { return c + s.c + l; }
int __adecl lastBig(int x, long y, struct Big s) { return x + (int)y + s.b; }
int __adecl small(struct Small s, char c, long l, int d) { return s.a - s.b + c + (int)l + d; }

struct Big big = {1, 2, 3};
struct Small pair = {10, 4};

int main(void) {
  if (firstBig(big, 5) != 19) return 1;
  if (middleBig('a', big, 100000L) != 'a' + 3 + 100000L) return 2;
  if (lastBig(7, 8L, big) != 17) return 3;
  if (small(pair, 3, 4L, 5) != 18) return 4;
  return 0;
}
