/* A product widened to long: an unsigned one is cut to its width first,
   and the value of a compound multiplication is stored into its object
   too. */
unsigned a = 40000u, b = 3;
int c = 300, n = 6, m = 6;
long r;
int main(void) {
  unsigned long u = a * b;
  long s = c * 2;
  int *p = &m;
  if (u != 54464uL) return 1;
  if (s != 600) return 2;
  r = (n *= 3);
  if (n != 18 || r != 18) return 3;
  r = (*p *= 3);
  if (m != 18 || r != 18) return 4;
  return 0;
}
