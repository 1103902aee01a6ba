/* An adecl call of five arguments: 4 and 5 first, then 1 to 3. */
void __adecl h(int, int, int, int, int);
int a;
void f(void)
{
    h(a, 2, 3, 4, 5);
}
