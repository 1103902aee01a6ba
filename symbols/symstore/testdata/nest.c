/* Nests a block with its own array; sum(5) returns 10. */
int sum(int n)
{
    int t;
    t = n;
    {
        int k[2];
        k[0] = t;
        k[1] = n;
        t = k[0] + k[1];
    }
    return t;
}
