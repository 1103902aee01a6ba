/* Long multiply, divide and remainder, signed and unsigned. */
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

static void unumber(unsigned long u)
{
    char b[12];
    int n = 0;
    do {
        b[n++] = (char)('0' + (int)(u % 10));
        u /= 10;
    } while (u);
    while (n) putchar(b[--n]);
}

static long a[] = {123456L, -789L, 2147483647L, -2147483647L, 65536L, -65537L, 1000L, 46340L};
static long b[] = {-789L, 123L, 2L, -3L, 255L, 7L, -1000L, 46340L};

long factorial(int n) { return n <= 1 ? 1L : n * factorial(n - 1); }

int main(void)
{
    int i;
    unsigned long h = 5381UL;
    for (i = 0; i < 8; i++) {
        long x = a[i], y = b[i];
        number(x / y);
        putchar(' ');
        number(x % y);
        putchar(' ');
        if (i != 2 && i != 3) number(x * (y % 1000));
        text("\n");
    }
    for (i = 0; i < 20; i++) h = (h * 33UL + (unsigned long)i) % 65521UL;
    unumber(h);
    putchar(' ');
    unumber(4000000000UL / 12345UL);
    putchar(' ');
    unumber(4000000000UL % 12345UL);
    putchar(' ');
    unumber(3000000000UL / 7UL * 5UL / 3UL);
    text("\n");
    for (i = 1; i <= 12; i++) {
        number(factorial(i));
        putchar(i < 12 ? ' ' : '\n');
    }
    return (int)(factorial(10) / 3628L);
}
