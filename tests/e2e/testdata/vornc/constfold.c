/* Arithmetic with constant operands that the optimiser rewrites: division
   by the largest unsigned long (never a negation) and by -1. */
unsigned long u = 5, top = 0xFFFFFFFFUL;
long s = 9;
unsigned long byTop(unsigned long x) { return x / 0xFFFFFFFFUL; }
unsigned long byTopAssign(unsigned long x) { x /= 0xFFFFFFFFUL; return x; }
long byMinusOne(long x) { return x / -1L; }

int main(void) {
  if (byTop(u) != 0) return 1;
  if (byTop(top) != 1) return 2;
  if (byTopAssign(u) != 0) return 3;
  if (byTopAssign(top) != 1) return 4;
  if (byMinusOne(s) != -9) return 5;
  return 0;
}
