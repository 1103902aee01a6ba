/* Static data: strings, padding, counts from the initializer, bit fields. */
static char a[5] = "abc";
static char s[] = "abc";
static int v[4] = {1, 2};
struct bits { int x : 3; int y : 3; } b = {1, 2};
int g = 7, *gp = &g;
char *msg = "hi";
