/* Compiled by the execution object's simulator tests with the run tree's
   qrdrive -g -O0: a loop of calls, a call over two lines, and a chain of
   calls main -> f -> g. */
int counter;
int spin;

int add(int a, int b)
{
    return a + b;
}

int g(int x)
{
    return x + 1;
}

int f(int x)
{
    return g(x) * 2;
}

int main(void)
{
    int i;

    for (i = 0; i < 10; i++) counter = add(counter, i);
    counter = add(counter,
                  1);
    counter = f(counter);
    for (;;) spin++;
}
