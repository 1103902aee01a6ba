/* Reduced from a generated program: code behind an endless loop, reached
   only by a jump of its own, passes arguments around a call. */
int g, h;

int add(int a, int b) { return a + b; }

void spin(int x, int y) {
  for (;;) {
  }
again:
  if (add(x && add(1, 0), y)) {
    if (g) goto again;
  } else
    h = 0;
}

int main(void) {
  h = 3;
  if (add(2, 3) != 5) return 1;
  return h != 3;
}
