/* Arrays and pointers: indexing, pointer arithmetic, strings, 2-D arrays. */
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

static int grid[4][5];
static long longs[6] = {1L, -2L, 30000L, -40000L, 500000L, 6L};

static int length(const char *s)
{
    const char *p = s;
    while (*p) p++;
    return (int)(p - s);
}

static void reverse(char *s)
{
    char *e = s + length(s) - 1;
    while (s < e) {
        char t = *s;
        *s++ = *e;
        *e-- = t;
    }
}

static long sum(const long *p, int n)
{
    long s = 0;
    const long *end = p + n;
    while (p != end) s += *p++;
    return s;
}

static void fill(int (*g)[5], int rows)
{
    int r, c;
    for (r = 0; r < rows; r++)
        for (c = 0; c < 5; c++) g[r][c] = r * 10 + c;
}

int main(void)
{
    char word[16];
    int i, total = 0;
    int *ip;
    char *cp;
    const char *src = "pointers";
    for (i = 0; src[i]; i++) word[i] = src[i];
    word[i] = 0;
    reverse(word);
    text(word);
    putchar(' ');
    number(length(word));
    text("\n");
    fill(grid, 4);
    for (i = 0; i < 4; i++) total += grid[i][i] + grid[i][4 - i];
    number(total);
    putchar(' ');
    ip = &grid[2][3];
    number(*ip);
    putchar(' ');
    number(ip[-2]);
    putchar(' ');
    number(*(ip + 1));
    putchar(' ');
    number((long)(ip - &grid[2][0]));
    text("\n");
    number(sum(longs, 6));
    putchar(' ');
    number(sum(longs + 2, 3));
    putchar(' ');
    number(longs[3] - longs[2]);
    text("\n");
    cp = word;
    cp += 2;
    *cp = 'X';
    cp[1]++;
    text(word);
    text("\n");
    {
        int *pointers[3];
        int x = 1, y = 2, z = 3;
        pointers[0] = &z;
        pointers[1] = &x;
        pointers[2] = &y;
        for (i = 0; i < 3; i++) *pointers[i] *= 10 + i;
        number(x);
        putchar(' ');
        number(y);
        putchar(' ');
        number(z);
        putchar(' ');
        number(pointers[1] == &x);
        number(&word[3] > &word[1]);
        text("\n");
    }
    return total;
}
