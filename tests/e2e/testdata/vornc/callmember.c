/* A member of a small structure a call returns. */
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
    return make(20, 22).y + make(5, 7).x - 5;
}
