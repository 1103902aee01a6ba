/* Conversions between char, short, int and long, signed and unsigned. */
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

static long widen(signed char c) { return c; }
static long uwiden(unsigned char c) { return c; }
static long swiden(short s) { return s; }
static long uswiden(unsigned short s) { return s; }

static long values[] = {0L, 1L, -1L, 127L, 128L, 255L, 256L, -128L, -129L, 32767L, -32768L, 65535L, 65536L, 100000L, -100000L};

int main(void)
{
    int i;
    long check = 0;
    for (i = 0; i < 15; i++) {
        long v = values[i];
        signed char sc = (signed char)(v & 0x7f);
        unsigned char uc = (unsigned char)(v & 0xff);
        short sh = (short)(v & 0x7fff);
        unsigned short us = (unsigned short)(v & 0xffff);
        number(v);
        text(": ");
        number(widen(sc));
        putchar(' ');
        number(uwiden(uc));
        putchar(' ');
        number(swiden(sh));
        putchar(' ');
        number(uswiden(us));
        putchar(' ');
        number((long)(int)(v & 0x3fff) - 8192);
        text("\n");
        check += uc + sh;
    }
    {
        signed char m = -5;
        unsigned char n = 250;
        short s = -300;
        int k = m;
        long l = s;
        unsigned int w = n;
        number(k * 3);
        putchar(' ');
        number(l * 1000L);
        putchar(' ');
        number((long)(w + 5u));
        putchar(' ');
        number((long)(unsigned char)(n + 10));
        putchar(' ');
        number((long)(signed char)(m - 1));
        putchar(' ');
        number(m < n);
        putchar(' ');
        number(s < m);
        text("\n");
    }
    return (int)(check % 256);
}
