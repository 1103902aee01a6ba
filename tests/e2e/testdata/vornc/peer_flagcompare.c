/* Reduced from a generated program whose result differed from the peer
   compiler's: a test of one object against 0 was left to the flags of an
   operation on another object just before it, both reached through
   their addresses. */
struct {
  signed char f0;
} s = {10};
long g;
int main(void) {
  int n = 0;
  for (;;) {
    signed char z = 0;
    long *p = &g;
    *p &= z;
    if (s.f0) break;
    if (++n == 3) return 1;
  }
  return 0;
}
