/* Assignments to bit-fields whose stored, truncated values are passed on to g. */
struct S { unsigned a:3; unsigned b:4; int c:5; } v;
int g, x;
void f(void) { g = (v.b = x); }
void k(void) { g = (v.c *= g); }
