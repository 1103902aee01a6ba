/* Compiled by the viewer's tests with the run tree's qrdrive -g: the
   variables a log names (an array, a structure, a function's static) and
   two functions. */
struct pair {
    char a;
    long b;
};

long table[10];
struct pair couple;
unsigned char flag;

int bump(int v)
{
    static int calls;
    calls++;
    return v + 1;
}

int main(void)
{
    int i;
    for (i = 0; i < 10; i++)
        table[i] = bump(i);
    couple.b = table[3];
    flag = 1;
    return 0;
}
