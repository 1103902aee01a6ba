/* Variadic functions defined and called, also in the Debug configuration
   (their debug description). */
int first(int b, ...) { return b; }
long second(const char *s, long l, ...) { return *s + l; }
static char third(char c, ...) { return c + 1; }

int main(void) {
  if (first(3) != 3 || first(4, 5, 6L) != 4) return 1;
  if (second("a", 2L, 3) != 'a' + 2) return 2;
  if (third('x', "y", 1.5) != 'y') return 3;
  return 0;
}
