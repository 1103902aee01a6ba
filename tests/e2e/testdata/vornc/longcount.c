/* Reduced from a generated program: a long counted down past zero by an
   address computation. */
long g;
long h = 0x12FFFFFFL;

void down(void) {
  for (; g != -8; --g)
    ;
}

int main(void) {
  down();
  if (g != -8) return 1;
  h += 2;
  if (h != 0x13000001L) return 2;
  return 0;
}
