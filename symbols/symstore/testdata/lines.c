/* Compiled by the tests with the run tree's qrdrive -g: lines with code,
   lines without (comments, declarations, a blank line, a statement's
   second line) and a line with several pieces of code. */
int counter;
int spin;

int add(int a, int b)
{
    return a + b;
}

int main(void)
{
    int i;

    for (i = 0; i < 10; i++) counter = add(counter, i);
    counter = add(counter,
                  1);
    for (;;) spin++;
}
