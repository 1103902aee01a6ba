class C { public: int m(); };
int C::m() { return 0; }
enum E { A, B };
struct S { int a; } s, t;
int a = { 1, 2 }, b;
