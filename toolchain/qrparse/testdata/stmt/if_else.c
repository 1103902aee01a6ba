/* if, if-else with a comparison, a constant condition and a logical one. */
int a, b, x;
void f(void)
{
    if (a < b) x = 1; else x = 2;
    if (1) x = 3; else x = 4;
    if ((a || b) && x) x = 5;
}
