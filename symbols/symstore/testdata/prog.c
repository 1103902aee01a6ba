/* Offers a typedef, bit fields, file and function statics, and a nested block. main computes 1 + 2
   = 3, adds bump()'s first result 1, and returns 4. */
struct point { int x; int y; };
typedef struct point Point;
struct flags { unsigned ready : 1; unsigned mode : 3; };

int total;
struct flags state;
static int hits;

static int add(int a, int b)
{
    int s = a + b;
    return s;
}

int bump(void)
{
    static int calls;
    calls = calls + 1;
    hits = hits + 1;
    return calls;
}

int main(void)
{
    Point p;
    p.x = 1;
    p.y = 2;
    total = add(p.x, p.y);
    state.mode = 2;
    {
        int pair[2];
        pair[0] = bump();
        pair[1] = total;
        total = pair[0] + pair[1];
    }
    return total;
}
