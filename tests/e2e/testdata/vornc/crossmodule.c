/* Calls across two modules: functions and a variable of the other module
   (crossmodule_f.c), which calls back into this one. */
int putchar(int);
extern int scale;
int twice(int x);
int sum_to(int n);

int bias = 1;

int offset(int x)
{
    return x + bias;
}

static void put_number(int n)
{
    if (n >= 10) put_number(n / 10);
    putchar('0' + n % 10);
}

int main(void)
{
    int r = twice(scale);
    put_number(r);
    putchar('\n');
    put_number(sum_to(4));
    putchar('\n');
    return r + sum_to(2);
}
