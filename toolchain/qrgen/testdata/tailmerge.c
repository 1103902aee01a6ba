/* Tail merging at -O2 of arms that compute alike from differing
   variables: a product of one of two parameters, and a value read through
   one of two pointers and stored; and arms that differ in a constant, which
   stay apart. */
int g;
int tm(int c, int a, int b, int d) { int x; if (c) x = a * 3 + d; else x = b * 3 + d; return x; }
int tp(int c, int *p, int *q) { int x; if (c) { x = (*p + 1) * c; g = x; } else { x = (*q + 1) * c; g = x; } return x; }
int tk(int c, int a, int d) { int x; if (c) x = a * 3 + d; else x = a * 5 + d; return x; }
