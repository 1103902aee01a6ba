/* The last output has no line feed. */
int putchar(int);

static void text(const char *s)
{
    while (*s) putchar(*s++);
}

int main(void)
{
    text("first\n");
    text("tail");
    return 3;
}
