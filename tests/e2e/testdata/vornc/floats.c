/* Float and double arithmetic and conversions with exact results. */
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

/* A value with four binary places, as sixteenths. */
static void fixed(double d)
{
    number((long)(d * 16.0));
    putchar('/');
    putchar('1');
    putchar('6');
}

static float fhalf(float f) { return f / 2.0f; }
static double dscale(double d, int k) { return d * k; }

int main(void)
{
    float fa = 1.5f, fb = 2.25f, fc;
    double da = 10.0, db = 4.0, dc;
    long l;
    int i;
    fc = fa * fb;
    fixed(fc);
    putchar(' ');
    fixed(fa + fb);
    putchar(' ');
    fixed(fa - fb);
    putchar(' ');
    fixed(fb / fa);
    text("\n");
    dc = da / db;
    fixed(dc);
    putchar(' ');
    fixed(da * db - 0.5);
    putchar(' ');
    fixed(-da + db);
    putchar(' ');
    fixed(dscale(0.375, 12));
    text("\n");
    fixed(fhalf(7.0f));
    putchar(' ');
    fixed((double)fa * da);
    putchar(' ');
    fixed((float)dc);
    text("\n");
    number((long)7.75);
    putchar(' ');
    number((long)-7.75);
    putchar(' ');
    number((int)3.5f);
    putchar(' ');
    number((long)-123456.0);
    putchar(' ');
    number((long)(float)100000L);
    putchar(' ');
    l = 3000000L;
    number((long)((double)l * 2.0));
    putchar(' ');
    number((long)((unsigned long)3000000000.0 / 1000UL));
    text("\n");
    number(fa < fb);
    number(fa > fb);
    number(da == 10.0);
    number(db != 4.0);
    number(-fa < 0.0f);
    number(dc >= 2.5);
    number(0.0 == -0.0);
    text("\n");
    dc = 1.0;
    for (i = 0; i < 20; i++) dc = dc * 2.0;
    number((long)dc);
    putchar(' ');
    fc = 1.0f;
    for (i = 0; i < 10; i++) fc = fc / 2.0f;
    fixed(fc * 16384.0f);
    putchar(' ');
    {
        int k = 17;
        unsigned int u = 40000u;
        float f = k;
        double d = u;
        fixed(f / 4);
        putchar(' ');
        number((long)d);
        putchar(' ');
        number((long)(d / 16.0));
    }
    text("\n");
    return (int)(fa * 4.0f + db);
}
