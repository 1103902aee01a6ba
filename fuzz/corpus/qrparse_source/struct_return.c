/* A struct result is written through the hidden first parameter. */
struct S { long a; long b; } s;
struct S f(int a) { return s; }
