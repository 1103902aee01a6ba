/* C-convention calls: arguments last first, the size, a struct result. */
struct big { long a, b; };
struct big make(int);
int add(int, long);
struct big r;
int x;
void f(void)
{
    x = add(x, 5L);
    r = make(x);
}
