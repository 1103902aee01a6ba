/* Moves between registers of different sizes after allocation: a char
   widened, an int narrowed, a long product's low word, a long widened, and
   a long quotient through the run-time routine. */
long lg;
int widen(char c, int k) { int w = c; return w + k; }
char narrow(int x, int y) { char c = x; return c + y; }
int low(long v, int y) { int w = (int)v; return w * y; }
long wlong(int x) { long v = x; return v + lg; }
long quot(long a, long b) { long x = a + b; long y = a - b; return x / y + 1; }
