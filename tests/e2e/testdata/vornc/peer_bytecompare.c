/* Reduced from a generated program whose result differed from the peer
   compiler's: a test of an unsigned char's bits against a negative
   constant was narrowed to a byte compare, the constant -3 becoming 253. */
int f(unsigned char c) { return (c & 0) <= -3; }
int g(unsigned char c) { return (c & 1) > -3; }
int h(unsigned char c) { return (c | 0) != -1; }
int k(unsigned char c) { return (c & 0xF0) == 0x50; }
int main(void) { return (f(5) != 0) + 2 * (g(5) != 1) + 4 * (h(255) != 1) + 8 * (k(0x5A) != 1); }
