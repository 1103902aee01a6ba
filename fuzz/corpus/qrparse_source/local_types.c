/* Types made in a function body take local indexes, never reset. */
void f(void) { struct L { int x; } l; int i; { int j; } }
void g(void) { struct L { char c; } m; }
