/* The primes below 8000 by the sieve of Eratosthenes, counted over and
   over: byte stores through an index, compares and branches. */
static char flags[8000];

int main(void)
{
    int round, i, k, count = 0;
    for (round = 0; round < 1000; round++) {
        count = 0;
        for (i = 0; i < 8000; i++) flags[i] = 1;
        for (i = 2; i < 8000; i++) {
            if (flags[i]) {
                count++;
                for (k = i + i; k < 8000; k += i) flags[k] = 0;
            }
        }
    }
    return count;
}
