/* Start-up code of $(TARGET_NAME) */
#define  __USE_HEAP     0

extern int main(void);

void _start(void)
{
    main();
    for (;;) {
    }
}
