extern int scale;
int f(int x);

int result;

int main(void)
{
    result = f(scale);
    return result;
}
