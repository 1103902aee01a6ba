/* Long and float arithmetic in minimum mode: the long routines take XIX
   and XIY, the floating ones the addresses' low words in WA, BC and DE,
   and their extern lines name the medium model. */
long mul(long a, long b) { return a * b; }
unsigned long udiv(unsigned long a, unsigned long b) { return a / b; }
long rem(long a, long b) { return a % b; }
float fmul(float a, float b) { return a * b; }
float fadd(float a, float b) { return a + b; }
int check(long x, float f)
{
    int r = 0;
    if (mul(x, 3L) == 3703702L) r = r + 1;
    if (udiv(4000000000UL, 7UL) == 571428571UL) r = r + 2;
    if (rem(x, -1000L) == 567L) r = r + 4;
    if (fmul(f, f) == 6.25f) r = r + 8;
    if (fadd(f, f) > 4.5f) r = r + 16;
    return r;
}
