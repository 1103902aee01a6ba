/* Packed structures: the objects after one stay where their labels say, in
   static data and in the constant copies of initialised locals. */
#pragma pack(1)
struct S { char a; long b; };
struct T { char a; short b; };
struct U { char a; char b; char c; };
#pragma pack()

struct S g = {1, 2};
long x = 5;
struct U odd = {7, 8, 9};
short y = -3;
struct S ga[3] = {{1, 10}, {2, 20}, {3, 30}};
char after = 'z';

int locals(void) {
  struct T l = {1, 2};
  struct T m = {3, 4};
  struct U n = {5, 6, 7};
  struct S o = {8, 100000L};
  return l.b + m.b + n.c + (o.b == 100000L);
}

long sum(const struct S *p, int n) {
  long s = 0;
  int i;
  for (i = 0; i < n; ++i) s += p[i].a + p[i].b;
  return s;
}

int main(void) {
  if (x != 5) return 1;
  if (g.a != 1 || g.b != 2) return 2;
  if (y != -3 || odd.c != 9) return 3;
  if (locals() != 14) return 4;
  if (sum(ga, 3) != 66 || after != 'z') return 5;
  if (sizeof(struct S) != 5 || sizeof ga != 15) return 6;
  ga[1].b = 70000L;
  if (ga[1].b != 70000L || ga[2].a != 3 || ga[0].b != 10) return 7;
  return 0;
}
