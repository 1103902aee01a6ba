/* A builtin library of two functions (compiled with -Xb). */
int square(int a) { return a * a; }
int clamp(int v, int hi) { if (v > hi) return hi; return v; }
