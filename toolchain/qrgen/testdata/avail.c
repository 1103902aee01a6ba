/* Available expressions: copies of one value feed equal products (matched
   in a second round); a value both sides of a branch compute, one of them
   after a block that jumps straight on (a sum and a quotient); and a
   quotient one path never reaches, which stays where it is. */
int g;
int copies(int x, int y, int z) { int a = x + y; int b = x + y; int c = a * z; int d = b * z; return c + d + g; }
int sum(int c, int x, int y) {
    int r, s;
    if (c) { s = 1; goto one; }
    s = 2; r = (x + y) * 2; goto done;
one: r = x + y;
done: return r + s;
}
int quot(int c, int x, int y) {
    int r, s;
    if (c) { s = 1; goto one; }
    s = 2; r = (x / y) * 2; goto done;
one: r = x / y;
done: return r + s;
}
int guarded(int c, int x, int y) {
    int r = 0, s;
    if (c) { s = 1; if (y) goto one; goto done; }
    s = 2; if (!y) goto done; r = (x / y) * 2; goto done;
one: r = x / y;
done: return r + s;
}
