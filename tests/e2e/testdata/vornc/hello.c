/* One line through putchar. */
int putchar(int);

int main(void)
{
    const char *s = "hello\n";
    while (*s) putchar(*s++);
    return 0;
}
