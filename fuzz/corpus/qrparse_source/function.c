/* Parameters, an automatic, a sum into a temporary and the return. */
int f(int a) { int b; b = a + 1; return b; }
int g(void) { int c; c = 2; return c; }
