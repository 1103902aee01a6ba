/* A value computed twice in one block, and a store through one pointer
   between a store and a read through another. */
struct B { int d; int a; };

int g(int a, int b) { return a * 10 + b; }
long h(long a, long b) { return a * 100 + b; }

int sumOrZero(int a, int b) {
  int c = a + b;
  if (a + b == 0) return 0;
  return c;
}
int twice(int j) { return g(j + 1, j + 1); }
long twiceLong(void) {
  int i = -16, j = 1;
  return h(i + j, i + j);
}
int storeBetween(struct B *q, int *p) {
  q->a = 1;
  *p = 8;
  return q->a;
}

int main(void) {
  struct B b;
  int x;
  if (sumOrZero(2, 3) != 5 || sumOrZero(2, -2) != 0) return 1;
  if (twice(2) != 33) return 2;
  if (twiceLong() != -1515L) return 3;
  if (storeBetween(&b, &x) != 1 || x != 8) return 4;
  if (storeBetween(&b, &b.a) != 8) return 5;
  return 0;
}
