/* An endless loop. */
int main(void)
{
    for (;;);
}
