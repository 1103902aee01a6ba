/* Word products in minimum mode: XIX to XIZ are the only 32-bit
   registers there. */
int mul(int a, int b) { return a * b; }
unsigned umul(unsigned a, unsigned b) { return a * b; }
int sq(int a) { return a * a; }
int mac(int a, int b, int c) { return a * b + c * a; }
/* Word quotients and remainders: the dividend is widened in XIX. */
int quo(int a, int b) { return a / b; }
unsigned urem(unsigned a, unsigned b) { return a % b; }
