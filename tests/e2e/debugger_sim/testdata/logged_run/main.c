/* Adds up a series through add, then loops forever. */
int counter;
int spin;

int add(int a, int b)
{
    return a + b;
}

void main(void)
{
    int i;
    /* Leaves counter at 45. */
    for (i = 0; i < 10; i++) counter = add(counter, i);
    for (;;) spin++;
}
