/* A function returning a function pointer, declared without a typedef. */
static int twice(int x) { return 2 * x; }

static int (*pick(int k))(int)
{
    return k ? twice : 0;
}

int main(void)
{
    return pick(1)(21);
}
