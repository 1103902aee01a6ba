/* A word product converted to a long and also used as a word: the word
   result is still set from the low half of the product. */
int ga = 300;

long sum(int a, int b) {
  int r;
  long y;
  r = a * b;
  y = r;
  return y + r;
}

long keep(int a, int b) {
  int r = a * b;
  long y = (long)r;
  ga = r;
  return y;
}

long wide(int a, int b) { return (long)(a * b); }

int main(void) {
  if (sum(3, 4) != 24) return 1;
  if (sum(-5, 7) != -70) return 2;
  if (keep(ga, 2) != 600 || ga != 600) return 3;
  if (wide(-120, 3) != -360) return 4;
  return 0;
}
