/* Types named before the struct below them has its body, and a struct
   result through the hidden pointer.  Exits with the number of the first
   check that fails. */
typedef struct { long a, b; } Pair;

Pair make(long a) {
  Pair r;
  r.a = a;
  r.b = a + 1;
  return r;
}

struct S;
typedef struct S T;
typedef const T CT;
struct W { struct S *s; CT *c; };
extern struct S early;

int same(T *p, struct W *w) { return p != 0 && w->s == p && w->c == p; }
int isNull(T *p) { return p == 0; }

struct S { long a, b; };

void setEarly(void) { early.a = 3; }
int step(T *p) { return (int)(p + 1 - p) + (int)sizeof(T) + (int)sizeof(CT); }

struct Never;
struct HoldsNever { struct Never *n; };
int hasNever(struct HoldsNever *h) { return h->n != 0; }

T table[2];
struct S early;

int main(void) {
  struct W w;
  struct HoldsNever h;
  Pair p = make(7);
  if (p.a != 7 || p.b != 8) return 1;
  w.s = table;
  w.c = table;
  if (!same(table, &w) || isNull(table) || !isNull(0)) return 2;
  if (step(table) != 17) return 3;
  if ((char *)(w.s + 1) - (char *)w.s != 8 || (char *)(w.c + 1) - (char *)w.c != 8) return 4;
  w.s[1].b = 5;
  if (table[1].b != 5) return 5;
  setEarly();
  if (early.a != 3) return 6;
  h.n = 0;
  if (hasNever(&h)) return 7;
  return 0;
}
