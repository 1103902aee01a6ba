/* Compiled by the viewer's chart tests: a program that calls its reset
   vector's function among two others. */
int level;

void VECTOR_RESET(void)
{
    level = 0;
}

int work(int v)
{
    level += v;
    return level;
}

int main(void)
{
    work(1);
    VECTOR_RESET();
    work(2);
    return 0;
}
