/* Reduced from a generated program whose result differed from the peer
   compiler's: the value of an assignment to a bit field was its whole
   storage unit instead of the field read back. */
struct S { signed b : 6; } g;
struct U { unsigned a : 3; unsigned b : 5; } u;
int main(void) {
  int r, s, t;
  r = (g.b = 2);
  s = (g.b = 40);  /* -24 in 6 bits */
  t = (u.b = 33) + (u.a = 9);
  return (r != 2) + 2 * (s != -24) + 4 * (t != 2) + 8 * (u.b != 1);
}
