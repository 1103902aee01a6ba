/* Recursion and calls through function pointers. */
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

static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

static long ackermann(long m, long n)
{
    if (m == 0) return n + 1;
    if (n == 0) return ackermann(m - 1, 1);
    return ackermann(m - 1, ackermann(m, n - 1));
}

static int gcd(int a, int b) { return b == 0 ? a : gcd(b, a % b); }

static void hanoi(int n, int from, int to, int via, int *moves)
{
    if (n == 0) return;
    hanoi(n - 1, from, via, to, moves);
    ++*moves;
    hanoi(n - 1, via, to, from, moves);
}

static int twice(int x) { return 2 * x; }
static int square(int x) { return x * x; }
static int negate(int x) { return -x; }

static int apply(int (*f)(int), int x) { return f(x); }

typedef int (*unary)(int);
static unary pick(int k)
{
    return k == 0 ? twice : k == 1 ? square : negate;
}

struct op {
    const char *name;
    long (*fn)(long, long);
};

static long plus(long a, long b) { return a + b; }
static long minus(long a, long b) { return a - b; }
static long times(long a, long b) { return a * b; }

static struct op ops[] = {{"plus", plus}, {"minus", minus}, {"times", times}};

int main(void)
{
    int i, moves = 0;
    int (*table[3])(int);
    for (i = 0; i <= 15; i++) {
        number(fib(i));
        putchar(' ');
    }
    text("\n");
    number(ackermann(2, 3));
    putchar(' ');
    number(gcd(1071, 462));
    putchar(' ');
    hanoi(10, 1, 3, 2, &moves);
    number(moves);
    text("\n");
    table[0] = twice;
    table[1] = square;
    table[2] = negate;
    for (i = 0; i < 3; i++) {
        number(table[i](7));
        putchar(' ');
        number(apply(pick(i), 9));
        putchar(' ');
        number((*pick(2 - i))(5));
        putchar(' ');
    }
    text("\n");
    for (i = 0; i < 3; i++) {
        text(ops[i].name);
        putchar(' ');
        number(ops[i].fn(300L, 250L));
        text("\n");
    }
    return fib(10) + (table[1] == square);
}
