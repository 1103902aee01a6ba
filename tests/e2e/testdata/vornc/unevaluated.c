/* A division by zero in an operand that is never evaluated is no error;
   nor is a floating divisor below 1. */
#if 0 && (1 / 0)
#error not skipped
#endif
#if 1 || (1 % 0)
#else
#error not taken
#endif
#if defined(NOT_DEFINED) && 10 / NOT_DEFINED > 2
#error not skipped
#endif
int x = 0 && (1 / 0);
int y = 1 || (2 / 0);
int z = 0 ? 1 / 0 : 5;
int w = 1 ? (0 && (1 / 0)) : (1 / 0);
enum { E = 0 && 1 / 0, F = 1 || 1 % 0 };
int arr[1 || (1 / 0) ? 3 : 1 / 0];
double half = 1.0 / 0.5;

int f(int v) { return (0 && (v / 0)) + (1 ? v : v % 0); }

int main(void) {
  int v = 4;
  switch (v - 4) {
    case 0 && 1 / 0:
      v = 7;
  }
  if (x != 0 || y != 1 || z != 5 || w != 0) return 1;
  if (E != 0 || F != 1 || sizeof arr != 3 * sizeof(int)) return 2;
  if (half != 2.0 || 3.0 / 0.25 != 12.0) return 3;
  if (f(6) != 6 || v != 7) return 4;
  return 0;
}
