/* Reduced from a generated program: a bit test whose operand became a
   constant, the bit clear and set. */
long r;
unsigned long u;

unsigned long clear(void) {
  long a = 4, b = 0;
  unsigned long *p = &u;
  (b |= 0, a & 1) && (*p = 7);
  r = b;
  return u;
}

unsigned long set(void) {
  long a = 5, b = 2;
  unsigned long *p = &u;
  (b |= 1, a & 1) && (*p = 9);
  r = b;
  return u;
}

int main(void) {
  u = 3;
  if (clear() != 3 || r != 0) return 1;
  if (set() != 9 || r != 3) return 2;
  return 0;
}
