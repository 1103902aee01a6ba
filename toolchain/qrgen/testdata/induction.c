/* Induction variables at -O3: loops of several blocks whose stores and
   loads step pointers, element copies that become one block move
   (structures counting up, words, bytes and longs counting down), a
   count-down copy of an odd number of bytes that stays a loop, and an
   address computed only on some passes. */
struct pt { int x, y, z; };
struct pt ps[6], pd[6];
short ws[8], wd[8];
char ca[8], cb[8];
int tab[10];
int cnt;
void sup(void) { int i; for (i = 0; i < 6; i++) pd[i] = ps[i]; }
void wdown(void) { int i; for (i = 7; i >= 0; i--) wd[i] = ws[i]; }
void cdown(void) { int i; for (i = 7; i >= 0; i--) ca[i] = cb[i]; }
char co[7], cs[7];
long la[5], lb[5];
void codd(void) { int i; for (i = 6; i >= 0; i--) co[i] = cs[i]; }
void ldown(void) { int i; for (i = 4; i >= 0; i--) la[i] = lb[i]; }
void two(int c) { int i; for (i = 0; i < 10; i++) { if (c) cnt++; tab[i] = 0; } }
int sel(int c) { int i; int s = 0; for (i = 0; i < 10; i++) { tab[i] = i; if (tab[i] > c) s++; } return s; }
int arm(int c) { int i; int s = 0; for (i = 0; i < 10; i++) { if (c) s += tab[i]; } return s; }
