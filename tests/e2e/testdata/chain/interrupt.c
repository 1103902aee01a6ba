/* An interrupt handler beside ordinary code. */
volatile unsigned int ticks;
volatile unsigned char pending;

void __interrupt timer(void)
{
    ticks++;
    if (ticks % 100 == 0) pending = 1;
}

int main(void)
{
    while (!pending)
        ;
    return (int)ticks;
}
