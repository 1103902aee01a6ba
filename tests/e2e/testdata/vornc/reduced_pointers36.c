/* Reduced from the differential test's pointers set, seed 36: a constant
   unsigned char widened to a long and copied into a comparison with a
   signed long kept its unsigned type, so the comparison was unsigned at
   -O1 and above. */
typedef long int32_t;
static int32_t sub(int32_t a, int32_t b) { return a - b; }
int f(void) {
  int k;
  for (k = 0; k <= 7; k += 6) {
    unsigned char c = 0xAD;
    if (c < sub(0, c)) return 1;
  }
  return 0;
}
int main(void) { return f(); }
