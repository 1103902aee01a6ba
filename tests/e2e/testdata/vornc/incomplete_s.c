struct S { int a; long b; };
struct S s = {1, 2};
int table[4] = {5, 6, 7, 8};
int check(void *p, void *q, int *r) { return (p != (void *)&s) + (q != (void *)&s) * 2 + (*r != 7) * 4; }
