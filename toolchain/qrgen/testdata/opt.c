/* The flow optimiser's passes at -O1 to -O3: values computed twice, a static read twice, a
   static stored then read on every path, both arms of a branch, a counted store loop, a
   switch of constants, a loop with an invariant product, and an element copy. */
int g;
int tab[10];
int src[8];
void f(void);
void k(void);
int twice(int x, int y) { int a = x + y; int b = x + y; return a - b + g + g; }
int arms(int x, int y, int c) { int a; if (c) a = x + y; else a = (x + y) * 3; return a; }
int heads(int c) { int x; if (c) { x = 1; f(); } else { x = 1; k(); } return x; }
void clear(void) { int i; for (i = 0; i < 10; i++) tab[i] = 0; }
int pick(int n) {
    int r;
    switch (n) {
    case 0: r = 5; break;
    case 1: r = 9; break;
    case 2: r = 7; break;
    case 3: r = 3; break;
    case 4: r = 11; break;
    case 5: r = 2; break;
    case 6: r = 8; break;
    case 7: r = 4; break;
    default: r = 0;
    }
    return r;
}
int sum(int a, int b, int n) { int s = 0; int i; for (i = 0; i < n; i++) s += a * b; return s; }
void copy(void) { int i; for (i = 0; i < 8; i++) tab[i] = src[i]; }
int stat(int c) { int a; g = c; if (c) a = g + 1; else a = g * 3; return a + g; }
