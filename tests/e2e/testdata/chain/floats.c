/* Float and double arithmetic, conversions and comparisons. */
float f1 = 1.5f, f2 = 0.25f, fr;
double d1 = 3.0, d2 = -0.5, dr;
long lr;
unsigned long ur;
int flags;

double scale(double x, float by) { return x * by; }

int main(void)
{
    fr = f1 + f2;
    fr = fr * f2 - f1 / f2;
    dr = d1 / d2 + scale(d1, f2);
    dr = -dr;
    lr = (long)dr;
    ur = (unsigned long)d1;
    fr = (float)lr;
    dr = ur;
    flags = (f1 < f2) | (d1 >= d2) << 1 | (dr == 0.0) << 2 | (fr != f1) << 3;
    return flags;
}
