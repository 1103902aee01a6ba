/* Reduced from a generated program whose result differed from the peer
   compiler's: a store into a bit field masked and shifted its value in the
   register of a variable that lived on. */
struct S { signed b : 6; } g;
int x;
int f(int l) {
  int r;
  r = (x = l) + (g.b = l);
  return r + l;
}
int h(int l, int m) {
  g.b = l;
  x = l;
  g.b = m + 1;
  return l + m;
}
int main(void) {
  int l = 2;
  int r;
  r = (x = l) + (g.b = l);
  if ((x != 2) + 2 * (r != 4)) return 1;
  if (f(2) != 6 || x != 2) return 2;
  if (h(3, 4) != 7 || x != 3 || g.b != 5) return 3;
  return 0;
}
