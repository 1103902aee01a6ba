/* A counted loop of the kind compiled code spends its time in: a call,
   int and long arithmetic, a table read and a store each round. */
static int tab[64];
long total;

static int mix(int a, int b) { return (a ^ b) + (a >> 2); }

int main(void)
{
    int i;
    long r, acc = 0;
    for (i = 0; i < 64; i++) tab[i] = i * 3 + 1;
    for (r = 0; r < 60000; r++)
        for (i = 0; i < 64; i++) {
            acc += mix(tab[i], (int)r);
            tab[i] = (int)(acc & 0x3ff);
        }
    total = acc;
    return (int)(acc & 0x7fff);
}
