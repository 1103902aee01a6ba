/* Reduced from a generated program whose result differed from the peer
   compiler's: a bit field as wide as its unit, in a unit after the first,
   was reached at its offset in bits, eight times too far, in reads, stores
   and the static initializer. */
struct T { unsigned a : 16; unsigned b : 16; };
struct T g = {1, 2};
int main(void) {
  struct T l;
  l.a = 1;
  l.b = 2;
  return (g.b != 2) + 2 * (l.b != 2);
}
