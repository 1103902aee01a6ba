/* Shifts by a variable count make labels of their own; the functions
   after them carry the front end's labels. */
int shl(int a, int n) { return a << n; }
long lshr(long a, int n) { return a >> n; }
int pick(int x) { if (x > 3) return 1; return 2; }
int count(int n) { int s = 0; while (n > 0) { s += n; n--; } return s; }
