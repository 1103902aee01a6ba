/* $(TARGET_NAME): writes a line on the console and ends. */

int putchar(int c);

static void print(const char *text)
{
    while (*text)
        putchar(*text++);
}

int main(void)
{
    print("Hello from $(TARGET_NAME)!\n");
    return 0;
}
