/* With scale at 3, twice(5) returns 10 * 3 = 30. */
int scale = 3;
static int uses;

int twice(int v)
{
    int r = v * 2;
    uses = uses + 1;
    return r * scale;
}
