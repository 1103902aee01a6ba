/* Loops whose branches test only values the loop never changes: either of
   two statics, and a parameter and a static together; and a while loop
   whose invariant product moves out of its body. */
int a, b;
int either(int n, int *v) { int i, s = 0; for (i = 0; i < n; i++) { if (a == 1 || b == 2) s += v[i]; } return s; }
int both(int n, int *v, int k) { int i, s = 0; for (i = 0; i < n; i++) { if (k > 3 && a != 0) s += v[i]; s++; } return s; }
int acc(int a, int b, int n) { int s = 0; int i = 0; while (i < n) { s += a * b; i++; } return s; }
