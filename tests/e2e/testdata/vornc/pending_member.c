/* A member of a small structure a call returns (not yet compiled: the
   front end asks for the address of the call's value). */
struct point {
    int x, y;
};

static struct point make(int x, int y)
{
    struct point p;
    p.x = x;
    p.y = y;
    return p;
}

int main(void)
{
    return make(20, 22).y;
}
