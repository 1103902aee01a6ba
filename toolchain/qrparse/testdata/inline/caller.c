/* Calls of the library's functions (compiled with -Zf library.blt). */
int x, y;
void f(void)
{
    x = square(y);
    y = clamp(x, 100);
}
