/* Compiled by the viewer's chart and snapshot tests: a program that calls
   its reset vector's function among two others, and an array of four
   two-byte elements. */
int level;
short halves[4];

void VECTOR_RESET(void)
{
    level = 0;
}

int work(int v)
{
    level += v;
    halves[v] = (short)level;
    return level;
}

int main(void)
{
    work(1);
    VECTOR_RESET();
    work(2);
    return 0;
}
