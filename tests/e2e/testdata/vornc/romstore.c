/* A store through a pointer into ROM. */
int main(void)
{
    volatile char *rom = (volatile char *)0xFE0000L;
    *rom = 1;
    return 0;
}
