/* Stores and compound assignments through pointers; pointer steps. */
int *p; int x;
void f(void) { *p = x; *p += 3; p++; x = *p; }
