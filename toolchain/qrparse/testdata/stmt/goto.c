/* A user label and goto. */
int x;
void f(void)
{
again:
    x -= 1;
    if (x) goto again;
}
