/* Quotients and remainders of signed chars: -128 / -1 does not fit a byte;
   nor does a quotient of a wider dividend by a byte, kept in a byte. */
signed char gx = -128, gy = -1;
int gi = 1000;
signed char gc = 3;
unsigned int gu = 1000;
unsigned char guc = 3;
long gl = -32768L;
int gm = -1;
int rem(signed char x, signed char y) { return x % y; }
int quo(signed char x, signed char y) { return x / y; }
int main(void) {
  signed char small = 7, neg = -2;
  signed char r, q;
  unsigned char ur;
  int wide;
  if (rem(gx, gy) != 0) return 1;
  if (quo(gx, gy) != 128) return 2;
  if (gx % gy != 0 || gx / gy != 128) return 3;
  if (small / neg != -3 || small % neg != 1) return 4;
  r = gx % gy;
  q = gx / gy;
  if (r != 0 || q != -128) return 5;
  r = gi % gc;
  q = gi / gc;
  if (r != 1 || q != 77) return 6;
  ur = gu % guc;
  if (ur != 1) return 7;
  wide = gl % gm;
  if (wide != 0) return 8;
  wide = gl / gm;
  if (wide != -32768) return 9;
  return 0;
}
