/* Tentative definitions of structs completed later in the file. */
struct foo x;
struct foo { int i; };
struct foo x = {10};
struct bar y;
static struct baz z;
struct bar { int j; long k; };
struct baz { char c[3]; };

int main(void) {
  y.k = 5;
  z.c[2] = 9;
  if (x.i != 10 || y.j != 0 || y.k != 5 || z.c[2] != 9) return 1;
  if (sizeof y < sizeof(int) + sizeof(long) || sizeof z < 3) return 2;
  return 0;
}
