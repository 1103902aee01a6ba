/* Loops entered at their test that read a global again and again. */
struct S { int w, x; } *t;
struct S chain[4] = { {1, 2}, {0, 7}, {1, 1}, {0, 0} };
long v[9];
int s;
int steps;

int follow(int x) {
  while (t[x].w) {
    x = t[x].x;
    ++steps;
  }
  return x;
}

void spread(void) {
  while (v[s] > 5) {
    v[s + 1] = v[s] - 1;
    ++s;
  }
}

int main(void) {
  t = chain;
  if (follow(0) != 1 || steps != 2) return 1;
  v[0] = 9;
  spread();
  if (s != 4 || v[4] != 5 || v[3] != 6) return 2;
  return 0;
}
