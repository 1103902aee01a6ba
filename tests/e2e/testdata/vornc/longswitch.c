/* Dense switches on long, unsigned long and char values: jump tables. */
int got;

void g(int v) { got = v; }

void onLong(long x) {
  switch (x) {
    case 0: g(1); break;
    case 1: g(2); break;
    case 2: g(3); break;
    case 3: g(4); break;
    case 4: g(5); break;
    case 5: g(6); break;
  }
}

int onUnsigned(unsigned long x) {
  switch (x) {
    case 10: return 1;
    case 11: return 2;
    case 12: return 3;
    case 13: return 4;
    case 14: return 5;
    case 15: return 6;
    case 16: return 7;
    default: return 0;
  }
}

int onChar(signed char c) {
  switch (c) {
    case -2: return 1;
    case -1: return 2;
    case 0: return 3;
    case 1: return 4;
    case 2: return 5;
    case 3: return 6;
    default: return 0;
  }
}

int main(void) {
  long i;
  for (i = 0; i < 6; i++) {
    got = 0;
    onLong(i);
    if (got != i + 1) return 1;
  }
  got = 0;
  onLong(0x10000L);
  onLong(-1L);
  onLong(0x10002L);
  if (got) return 2;
  if (onUnsigned(12) != 3 || onUnsigned(16) != 7 || onUnsigned(0x1000CUL) != 0 || onUnsigned(9) != 0) return 3;
  if (onChar(-2) != 1 || onChar(3) != 6 || onChar(4) != 0 || onChar(-3) != 0) return 4;
  return 0;
}
