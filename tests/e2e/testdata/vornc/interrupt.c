/* An interrupt function entered through SWI 3 (its vector in interrupt_vec.asm). */
int putchar(int);

volatile int hits;

void __interrupt onswi(void)
{
    hits++;
    putchar('!');
}

int main(void)
{
    __asm(" swi 3");
    __asm(" swi 3");
    putchar('\n');
    return hits;
}
