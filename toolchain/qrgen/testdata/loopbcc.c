/* Loops whose branches test only values the loop never changes: either of
   two statics, and a parameter and a static together. */
int a, b;
int either(int n, int *v) { int i, s = 0; for (i = 0; i < n; i++) { if (a == 1 || b == 2) s += v[i]; } return s; }
int both(int n, int *v, int k) { int i, s = 0; for (i = 0; i < n; i++) { if (k > 3 && a != 0) s += v[i]; s++; } return s; }
