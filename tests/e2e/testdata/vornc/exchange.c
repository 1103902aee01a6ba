/* Values exchanged through a local, for every size. */
float fm, fl;
double dm, dl;
long lm, ll;
int im, il;
char cm, cl;

void swapDouble(double m, double l) { double o = l; l = m; m = o; dm = m; dl = l; }
void swapFloat(float m, float l) { float o = l; l = m; m = o; fm = m; fl = l; }
void swapLong(long m, long l) { long o = l; l = m; m = o; lm = m; ll = l; }
void swapInt(int m, int l) { int o = l; l = m; m = o; im = m; il = l; }
void swapChar(char m, char l) { char o = l; l = m; m = o; cm = m; cl = l; }
void swapUnused(double m, double l) { double o = l; l = m; m = o; }

int main(void) {
  swapDouble(1.0, 2.0);
  if (dm != 2.0 || dl != 1.0) return 1;
  swapFloat(3.0f, 4.0f);
  if (fm != 4.0f || fl != 3.0f) return 2;
  swapLong(5L, 70000L);
  if (lm != 70000L || ll != 5L) return 3;
  swapInt(7, -8);
  if (im != -8 || il != 7) return 4;
  swapChar('a', 'b');
  if (cm != 'b' || cl != 'a') return 5;
  swapUnused(1.0, 2.0);
  return 0;
}
