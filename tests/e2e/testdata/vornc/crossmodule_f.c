/* The other module of crossmodule.c. */
int offset(int x);
extern int bias;
int scale = 5;

int twice(int x)
{
    int y = x * 2;
    return offset(y);
}

int sum_to(int n)
{
    int s = 0;
    while (n > 0) s += n--;
    return s + bias;
}
