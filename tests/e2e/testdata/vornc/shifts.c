/* A shift has the type of its promoted left operand alone; a comparison
   whose value is dropped under a comma. */
int x, y, n;

long longBy(int b) { return 2147483647L >> b; }
long within(long a, int b) { return a > (2147483647L >> b) ? a : a << b; }
int byUnsigned(unsigned n) { return -256 >> n; }
int bySigned(int n) { return -256 >> n; }
unsigned unsignedBySigned(int n) { return 0xFF00u >> n; }

int dropped(void) {
  int v = ((0 == x) < 0, 5);
  int w = ((x && y), 6);
  int u = ((x || !y), (x < y));
  (x && y), n++;
  (0 == x) < 0, 0;
  return v + w + u + n;
}

int main(void) {
  if (longBy(4) != 134217727L) return 1;
  if (within(3L, 4) != 48L || within(0x40000000L, 2) != 0x40000000L) return 2;
  if (byUnsigned(4) != -16 || bySigned(4) != -16) return 3;
  if (unsignedBySigned(4) != 0x0FF0u) return 4;
  x = 0;
  y = 1;
  if (dropped() != 13) return 5;
  return 0;
}
