/* Byte differences weighted in a loop: the compiler keeps an index in one
   of the second bank's registers. */
int gh, gv;
unsigned char buf[20];

void weigh(unsigned char *p, int n) {
  int k;
  unsigned char *a = p - n, *b = p + n, *c = p;
  int h = 0, v = 0;
  for (k = 2; k <= 4; ++k) {
    h += k * (a[k] - a[-k]);
    v += k * (b[0] - c[0]);
  }
  gh = h;
  gv = v;
}

void unused(unsigned char *p, int n) {
  int k;
  unsigned char *a = p - n, *b = p + n, *c = p;
  int h = 0, v = 0;
  for (k = 2; k <= 4; ++k) {
    h += k * (a[k] - a[-k]);
    v += k * (b[0] - c[0]);
  }
}

int main(void) {
  int i;
  for (i = 0; i < 20; i++) buf[i] = (unsigned char)(i + 1);
  weigh(buf + 10, 1);
  unused(buf + 10, 1);
  if (gh != 58 || gv != 9) return 1;
  return 0;
}
