/* Structs: assignment, arguments by value, small and large results. */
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

struct point {
    int x, y;
};

struct box {
    struct point lo, hi;
    long area;
    char tag[6];
};

static struct point make(int x, int y)
{
    struct point p;
    p.x = x;
    p.y = y;
    return p;
}

static struct point add(struct point a, struct point b)
{
    a.x += b.x;
    a.y += b.y;
    return a;
}

static struct box grow(struct box b, int by)
{
    b.hi.x += by;
    b.hi.y += by;
    b.area = (long)(b.hi.x - b.lo.x) * (b.hi.y - b.lo.y);
    b.tag[0] = 'g';
    return b;
}

static void show(const struct box *b)
{
    number(b->lo.x);
    putchar(',');
    number(b->lo.y);
    putchar(' ');
    number(b->hi.x);
    putchar(',');
    number(b->hi.y);
    putchar(' ');
    number(b->area);
    putchar(' ');
    text(b->tag);
    text("\n");
}

struct pair {
    char c;
    long l;
};

static struct pair swapped(struct pair p)
{
    struct pair q;
    q.c = (char)(p.l & 0x7f);
    q.l = p.c * 1000L;
    return q;
}

int main(void)
{
    struct point p = make(3, -4), q;
    struct box b, c;
    struct pair pr;
    q = p;
    q.x = 10;
    p = add(p, q);
    number(p.x);
    putchar(' ');
    number(p.y);
    putchar(' ');
    number(q.x);
    putchar(' ');
    number(q.y);
    text("\n");
    b.lo = make(1, 2);
    b.hi = make(101, 302);
    b.area = 0;
    b.tag[0] = 'b';
    b.tag[1] = 'o';
    b.tag[2] = 'x';
    b.tag[3] = 0;
    c = grow(b, 50);
    show(&b);
    show(&c);
    c = b;
    c.tag[1] = 'i';
    show(&c);
    show(&b);
    pr.c = 65;
    pr.l = 70000L + 66;
    pr = swapped(pr);
    number(pr.c);
    putchar(' ');
    number(pr.l);
    text("\n");
    p = add(make(20, 1), make(22, 2));
    return p.x;
}
