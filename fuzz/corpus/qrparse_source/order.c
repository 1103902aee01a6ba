/* Evaluation order by weight, a postfix step, a compound assignment. */
int a, b, c, d, z, x, y;
void f(void) { z = a * b + c * d; y = x++; z += y; }
