/* Bit fields: packing, signed fields, updates and neighbours kept. */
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

struct flags {
    unsigned int a : 3;
    unsigned int b : 5;
    signed int c : 4;
    unsigned int d : 1;
    unsigned int e : 2;
};

static struct flags global = {5, 17, -3, 1, 2};

static void show(struct flags f)
{
    number(f.a);
    putchar(' ');
    number(f.b);
    putchar(' ');
    number(f.c);
    putchar(' ');
    number(f.d);
    putchar(' ');
    number(f.e);
    text("\n");
}

int main(void)
{
    struct flags f;
    int i;
    f.a = 0;
    f.b = 0;
    f.c = 0;
    f.d = 0;
    f.e = 0;
    show(global);
    f.a = 7;
    f.b = 31;
    f.c = -8;
    f.d = 1;
    f.e = 3;
    show(f);
    f.a = 9;
    f.b = 33;
    f.c = 7;
    show(f);
    for (i = 0; i < 10; i++) {
        global.a++;
        global.b += 3;
        global.c--;
        if (global.c < -7) global.c = 7;
    }
    show(global);
    global.e = global.a;
    global.d = !global.d;
    show(global);
    return global.b + f.c;
}
