/* Calls whose frames matter: tail calls that pass a local's address down,
   and pointer differences with a call's result. */
int a[4];
long wide[3];

int *next(int *x) { return x + 1; }
long *nextLong(long *x) { return x + 2; }

int viaLocal(int v, int *y) {
  int x = v;
  if (v == 0) return *y;
  return viaLocal(v - 1, &x);
}
int viaMember(int v, int *y) {
  struct { int p, q; } s;
  s.q = v;
  if (v == 0) return *y;
  return viaMember(v - 1, &s.q);
}
int viaArray(int v, int *y) {
  int arr[2];
  arr[1] = v;
  if (v == 0) return *y;
  return viaArray(v - 1, arr + 1);
}
int sum(int v, int acc) { return v == 0 ? acc : sum(v - 1, acc + v); }

int main(void) {
  int z = 9;
  int *p;
  long *q;
  if (viaLocal(3, &z) != 1 || viaMember(3, &z) != 1 || viaArray(3, &z) != 1) return 1;
  if (sum(100, 0) != 5050) return 2;
  p = next(a);
  if (p - a != 1 || a - p != -1) return 3;
  q = nextLong(wide);
  if (q - wide != 2 || nextLong(wide) - wide != 2) return 4;
  if (next(next(a)) - next(a) != 1) return 5;
  return 0;
}
