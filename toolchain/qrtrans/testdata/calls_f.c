int scale = 3;

int f(int x)
{
    int y = x * 2;
    return y + 1;
}
