int scale = 3;
int twice(int v) { int r = v * 2; return r * scale; }
