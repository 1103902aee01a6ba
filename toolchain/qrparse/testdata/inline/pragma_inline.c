/* An inline function expanded twice. */
#pragma inline twice
int twice(int a) { return a + a; }
int x, y;
void f(void)
{
    x = twice(y) + twice(x);
}
