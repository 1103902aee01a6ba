/* Arguments converted to the parameters' types: after a result through the
   hidden pointer, through a parameter that points to a function with a
   prototype, and to old-style float parameters. */
struct P { long a, b; };

double same(double d) { return d; }
struct P pair(long a, int b) {
  struct P r;
  r.a = a;
  r.b = a + b;
  return r;
}

long got;
void take(long a) { got = a; }
void call(void (*p)(long)) { p(6); }
long apply(long (*op)(long value, double scale), int x) { return op(x, 2); }
long times(long v, double s) { return (long)(v * s); }
void (*choose(int n))(long) { return n ? take : 0; }
void callChosen(void (*(*pick)(int))(long)) { pick(1)(70000L); }

float fx();
long double lx();
float fy(double);
int after(void);
int main(void) {
  int i = 2;
  struct P p;
  if (fx(4.0f) != 5.0f || lx(2.0) != 3.0) return 1;
  if (same(i) != 2.0) return 2;
  p = pair(i, 3);
  if (p.a != 2 || p.b != 5) return 3;
  call(take);
  if (got != 6) return 4;
  if (apply(times, 21) != 42) return 5;
  callChosen(choose);
  if (got != 70000L) return 6;
  if (fy(1.5) != 2.5f) return 7;
  if (!after()) return 8;
  return 0;
}

float fx(x) float x; { return x + 1.0f; }
long double lx(x) long double x; { return x + 1.0; }
float fy(x) float x; { return x + 1.0f; }
int after(void) { return fx(1.0f) == 2.0f && fy(2) == 3.0f; }
