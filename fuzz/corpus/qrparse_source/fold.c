/* Constant folding, reassociation and division by zero. */
unsigned u; int x, y; long l;
void f(void) { u = 40000u * 2; x = 1 << 17; l = 1L << 17; x = -7 % 2; y = (x - 3) + 5; y = (x + 1) * 3; y = x / 0; }
