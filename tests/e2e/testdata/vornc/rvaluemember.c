/* Members of struct values that are no objects (a condition's, an
   assignment's and a comma's) and of register structs. */
struct N { char c; };
struct S { int d; int e; struct N n; };
struct S a = {1, 2, {5}}, b = {3, 4, {8}};

struct S make(int v) {
  struct S r;
  r.d = v;
  r.e = v + 1;
  r.n.c = (char)(v + 2);
  return r;
}

int cond(int c) { return (c ? a : b).d; }
int assigned(void) {
  struct S t;
  int e = (t = a).e;
  return e + t.d;
}
int comma(int c) {
  int k = 0;
  int d = (k = c, b).d;
  return d + (c ? a : make(c)).n.c + k;
}
int param(register struct S p) { return p.d + p.e; }
int local(void) {
  register struct S q;
  q = b;
  q.e = 7;
  return q.d + q.e;
}

int main(void) {
  if (cond(1) != 1 || cond(0) != 3) return 1;
  if (assigned() != 3) return 2;
  if (comma(0) != 5 || comma(1) != 9) return 3;
  if (param(a) != 3) return 4;
  if (local() != 10) return 5;
  if ((cond(1) ? make(4) : a).n.c != 6) return 6;
  return 0;
}
