/* Uninitialised statics read 0; initialised ones hold their values. */
int putchar(int);

static char a[100];
static long total;
static int primes[6] = {2, 3, 5, 7, 11, 13};
static long big[3] = {100000L, -70000L, 123456789L};
static const char name[] = "statics";
static char buffer[8] = "ab";
static int counter;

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

static int next(void)
{
    static int calls = 10;
    return ++calls;
}

int main(void)
{
    int i;
    int sum = 0;
    for (i = 0; i < 100; i++) sum += a[i];
    text("zero sum ");
    number(sum + total + counter);
    text("\nprimes");
    for (i = 0; i < 6; i++) {
        putchar(' ');
        number(primes[i]);
    }
    text("\nbig");
    for (i = 0; i < 3; i++) {
        putchar(' ');
        number(big[i]);
    }
    text("\n");
    text(name);
    text(" ");
    text(buffer);
    number(buffer[5]);
    text("\n");
    number(next());
    putchar(' ');
    number(next());
    text("\n");
    a[7] = 5;
    counter = 2;
    return a[7] + counter + sum;
}
