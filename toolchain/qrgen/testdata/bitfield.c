/* Bit-field stores: byte, word and long units, signed and unsigned
   fields, constants, and a field copied from another. */
struct flags { unsigned char lo : 3; unsigned char hi : 5; };
struct wide { unsigned int a : 4; int b : 7; unsigned int c : 5; };
struct big { unsigned long x : 12; unsigned long y : 20; };
struct flags f;
struct wide w;
struct big g;
void setlo(unsigned char v) { f.lo = v; }
void sethi(int v) { f.hi = v; }
void setb(struct wide *p, int v) { p->b = v; }
void setall(void) { w.a = 15; w.c = 3; }
void sety(unsigned long v) { g.y = v; }
void copy(struct wide *p) { p->c = p->a; }
int getb(struct wide *p) { return p->b; }
