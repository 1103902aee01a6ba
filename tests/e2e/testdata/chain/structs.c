/* Structures, pointers and a switch. */
struct point { int x; int y; };
struct box { struct point lo, hi; char tag; };

struct box boxes[3];
struct box *widest;
int kinds[4];

int width(const struct box *b) { return b->hi.x - b->lo.x; }

void grow(struct point *p, int by) { p->x += by; p->y += by; }

int classify(int w)
{
    switch (w) {
    case 0: return 0;
    case 1: case 2: return 1;
    case 10: return 2;
    default: return 3;
    }
}

int main(void)
{
    int i, best = -1;
    struct box *b;
    for (i = 0; i < 3; i++) {
        b = &boxes[i];
        b->lo.x = i; b->lo.y = i;
        b->hi = b->lo;
        grow(&b->hi, i * 5);
        b->tag = (char)('a' + i);
        kinds[classify(width(b))]++;
        if (width(b) > best) { best = width(b); widest = b; }
    }
    return widest->tag;
}
