/* while tested at the top and the bottom, for with break and continue, do. */
int i, n, s;
void f(void)
{
    while (i < n) i += 1;
    for (i = 0; i < n; i += 1) { if (i == 3) continue; if (s > 100) break; s += i; }
    do s -= 1; while (s > 0);
}
