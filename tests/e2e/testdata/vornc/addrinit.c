/* Address constants in static data: addresses of members and elements,
   plus or minus integer constants, through pointer casts, of string
   literals, in integers and as differences. */
struct In { char c; long d; };
struct T { int a; int b[3]; struct In in; };
struct T t = {1, {2, 3, 4}, {'c', 70000L}}, tarr[2];
int arr[5] = {10, 11, 12, 13, 14};
int grid[2][3] = {{1, 2, 3}, {4, 5, 6}};
char str[] = "hello";

int *p1 = &arr[2];
int *p2 = arr + 3 - 1;
int *p3 = &t.b[1];
long *p4 = &t.in.d;
char *p5 = (char *)&t.in + 1;
int *p6 = &arr[4] - 3;
int *p7 = (int *)(char *)&arr[1];
int *p8 = &tarr[1].b[2];
int (*p9)[3] = &grid[1];
int *p10 = grid[1] + 2;
char *p11 = "abc" + 1;
const char *p12 = &"xyz"[2];
char *p13 = &str[sizeof(int) + 2];
struct In *p14 = &t.in;
long l1 = (long)&arr[1];
long l2 = (char *)&arr[4] - (char *)arr;
long l3 = 3 + (long)&t.b[1];
int *tab[] = {&arr[0], arr + 1, &t.b[2], (int *)&t.b + 1};
struct { int *p; char *q; long n; } rec = {&arr[4], str + 2, 7};

int main(void) {
  static int *sp = &arr[3];
  static const char *sq = "local" + 3;
  if (*p1 != 12 || *p2 != 12 || *p3 != 3 || *p4 != 70000L) return 1;
  if (p5 != (char *)&t.in.c + 1 || *p6 != 11 || *p7 != 11) return 2;
  if (p8 != &tarr[1].b[2] || (*p9)[1] != 5 || *p10 != 6) return 3;
  if (*p11 != 'b' || *p12 != 'z' || *p13 != 'o' || p14->c != 'c') return 4;
  if (*(int *)l1 != 11 || l2 != 8 || *(int *)(l3 - 3) != 3) return 5;
  if (*tab[0] != 10 || *tab[1] != 11 || *tab[2] != 4 || *tab[3] != 3) return 6;
  if (*rec.p != 14 || *rec.q != 'l' || rec.n != 7) return 7;
  if (*sp != 13 || *sq != 'a') return 8;
  /* A string literal in arithmetic at run time is its object's address. */
  {
    int i = 2;
    const char *q = "abcdef" + i;
    if (*q != 'c' || *("xyz" + 1) != 'y' || *("xyz" + 3 - i) != 'y') return 9;
  }
  return 0;
}
