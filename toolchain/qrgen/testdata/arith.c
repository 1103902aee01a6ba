/* A hand-written unit for the allocator end to end: products, quotients and
   remainders of each width, loops over arrays, calls whose results live
   across the next call, and shifts by a variable count. */
int mul(int a, int b) { return a * b; }
int divi(int a, int b) { return a / b; }
int rem(int a, int b) { return a % b; }
unsigned char bmul(unsigned char x, unsigned char y) { return x * y; }
long lmul(long a, long b) { return a * b; }
int sum(int *p, int n) { int s = 0; int i; for (i = 0; i < n; i++) s += p[i]; return s; }
char buf[10];
void fill(char c) { int i; for (i = 0; i < 10; i++) buf[i] = c + i; }
int calls(int x) { return mul(x, x + 1) + divi(x, 3); }
int shift(int x, int n) { return (x << n) | (x >> 2); }
