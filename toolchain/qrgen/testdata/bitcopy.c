/* Bit-field copies between containers of one width: one bit through the
   carry flag, wider fields by a mask and a shift. */
struct bits { unsigned char a : 1, b : 1, c : 3, d : 2; } s, t;
struct words { unsigned int lo : 3, mid : 6, hi : 7; } u, v;
void onebit(void) { s.a = t.b; }
void samebyte(void) { s.d = s.b; }
void field(void) { s.c = t.c; }
void down(void) { u.lo = v.hi; }
void up(void) { u.hi = v.mid; }
void inplace(struct words *p) { p->mid = p->lo; }
