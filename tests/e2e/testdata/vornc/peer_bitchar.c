/* Reduced from a generated program whose result differed from the peer
   compiler's: a word unit after a char member began at the char's next
   byte in the initializer, but at the char itself in reads and stores, so
   a store into the field overwrote the char. */
struct S { signed char c; signed f : 15; };
struct S h = {-1, 100};
int main(void) {
  struct S m;
  m.c = -1;
  m.f = 100;
  return (h.f != 100) + 2 * (m.c != -1) + 4 * (m.f != 100) + 8 * (h.c != -1);
}
