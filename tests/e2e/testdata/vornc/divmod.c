/* Division, remainder and shifts, signed and unsigned, negative operands. */
int putchar(int);

static void text(const char *s)
{
    while (*s) putchar(*s++);
}

static void number(long v)
{
    char b[12];
    int n = 0;
    unsigned long u = v < 0 ? 0UL - (unsigned long)v : (unsigned long)v;
    if (v < 0) putchar('-');
    do {
        b[n++] = (char)('0' + (int)(u % 10));
        u /= 10;
    } while (u);
    while (n) putchar(b[--n]);
}

static int values[] = {7, -7, 100, -100, 32767, -32767, 1, 0, 12345, -9};
static int divisors[] = {2, -2, 3, -3, 7, -7, 1, -1, 10, 16};

int main(void)
{
    int i, j;
    unsigned int u;
    long acc = 0;
    for (i = 0; i < 10; i++) {
        for (j = 0; j < 10; j++) {
            int q = values[i] / divisors[j];
            int r = values[i] % divisors[j];
            acc += (long)q * 3 + r;
            if (j == i) {
                number(values[i]);
                text(" / ");
                number(divisors[j]);
                text(" = ");
                number(q);
                text(" r ");
                number(r);
                text("\n");
            }
        }
    }
    text("acc ");
    number(acc);
    text("\n");
    for (u = 1; u < 20000u; u = u * 3 + 1) {
        number((long)(u / 7u));
        putchar(' ');
        number((long)(u % 7u));
        putchar(' ');
        number((long)(u >> 3));
        putchar(' ');
        number((long)((u << 2) & 0x7fffu));
        text("\n");
    }
    for (i = 0; i < 15; i++) {
        int s = 1 << i;
        int n = -1000 >> (i % 8);
        number(s);
        putchar(' ');
        number(n);
        putchar(' ');
        number(30000 >> i);
        text("\n");
    }
    {
        long l = -100000L;
        unsigned long ul = 4000000000UL;
        number(l / 7);
        putchar(' ');
        number(l % 7);
        putchar(' ');
        number(l >> 4);
        putchar(' ');
        number((long)(ul / 3UL % 1000000UL));
        putchar(' ');
        number((long)(ul >> 20));
        putchar(' ');
        number((long)((ul % 65536UL) << 4));
        text("\n");
    }
    return (int)(acc % 200);
}
