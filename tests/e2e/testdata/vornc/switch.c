/* Switch statements, dense and sparse, with fall-through and default. */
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

static int dense(int k)
{
    switch (k) {
    case 0: return 10;
    case 1: return 11;
    case 2:
    case 3: return 23;
    case 4: return 14;
    case 5: k += 100;
    case 6: return k + 1;
    case 7: return 17;
    case 8: return 18;
    case 9: return 19;
    default: return -1;
    }
}

static long sparse(long k)
{
    switch (k) {
    case -30000L: return 1;
    case -5: return 2;
    case 0: return 3;
    case 77: return 4;
    case 1000: return 5;
    case 31000: return 6;
    case 100000L: return 7;
    case 2000000000L: return 8;
    default: return 0;
    }
}

static int letters(char c)
{
    switch (c) {
    case 'a': case 'e': case 'i': case 'o': case 'u': return 1;
    case ' ': return 2;
    default: return 0;
    }
}

static long keys[] = {-30000L, -5L, 0L, 77L, 1000L, 31000L, 100000L, 2000000000L, 3L, -1L, 999L};

int main(void)
{
    int i, v = 0;
    const char *s = "a quick brown fox";
    for (i = -2; i < 12; i++) {
        number(dense(i));
        putchar(' ');
    }
    text("\n");
    for (i = 0; i < 11; i++) {
        number(sparse(keys[i]));
        putchar(' ');
    }
    text("\n");
    while (*s) v = v * 3 % 1000 + letters(*s++);
    number(v);
    text("\n");
    return dense(5);
}
