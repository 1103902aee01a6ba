/* Quotients and remainders of signed chars: -128 / -1 does not fit a byte. */
signed char gx = -128, gy = -1;
int rem(signed char x, signed char y) { return x % y; }
int quo(signed char x, signed char y) { return x / y; }
int main(void) {
  signed char small = 7, neg = -2;
  if (rem(gx, gy) != 0) return 1;
  if (quo(gx, gy) != 128) return 2;
  if (gx % gy != 0 || gx / gy != 128) return 3;
  if (small / neg != -3 || small % neg != 1) return 4;
  return 0;
}
