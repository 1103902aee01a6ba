/* Memory-form packs checked by running: an array element one off the
   index (a static's and a local array's address take the constant), a
   member of an indexed structure, a long pointer read and stepped, a near
   static's address as an operand, compared either way round, subtracted
   from and passed, pointer sums kept in pointers, a far array indexed
   unsigned, stores through a copied pointer that then steps, and a
   pointer plus a negative index returned.
   check() stores what they compute into result[], the same at every level
   (test/run/runcheck_test.cpp runs it on the Vorn interpreter). */
int result[20];
char ca[12];
struct two { char a, b; };
struct two tw[5];
int __near ns;
int __near nt[3];
char __near nc[4];
long la[6];
int wv[6];
int pw[4];
int sumidx(int i) { return ca[i + 1] * 10 + ca[i - 1]; }
int local(int i)
{
    char lb[8];
    int k;
    for (k = 0; k < 8; k++) lb[k] = k * 3 + 1;
    return lb[i + 2] * 10 - lb[i - 1];
}
int member(char i) { return tw[i].b * 10 + tw[i].a; }
int member2(int i, int j) { return tw[i].b + tw[j].a * 100; }
long walk(long *p, int n)
{
    long s = 0;
    long *q = p;
    while (n-- > 0) s += *q++;
    return s;
}
long walk2(long *p, int n)
{
    long s = 0;
    long *q = p, *r;
    while (n-- > 0) { r = q++; s = s * 2 + *r; }
    return s;
}
int *addrn(void) { return &ns; }
int isns(int *p) { return &ns == p; }
int above(int *p) { return p > &ns; }
int branch(int *p) { if (p == &ns) return 7; return 3; }
int deref(int *p) { return *p; }
int viaarg(void) { ns = 41; return deref(&ns); }
int nearsum(void) { int *p = &ns; return *p + nt[1]; }
int cdist(char *p) { return nc - p; }
int sumptr(int *p, int i) { int *q; int *r; q = p + 3; r = q - 1; return *q * 10 + *r + q[i]; }
int farun(unsigned int u) { return ca[u] * 10 + ca[u + 2]; }
void put2(int *x, int y) { int *p; p = x; *p = y; x++; *x = y + 1; }
void put3(int *x, int y) { int *p; p = x; *p = y; x += 1; *x = y + 2; }
char *back(char *p, int i) { return p + i; }
int check(void)
{
    int i;
    long v = 10000L;
    for (i = 0; i < 12; i++) ca[i] = i * 2 + 1;
    for (i = 0; i < 5; i++) { tw[i].a = i + 1; tw[i].b = i * 5 + 2; }
    for (i = 0; i < 6; i++) { la[i] = v; v += 10001L; }
    nt[0] = 5; nt[1] = 6; nt[2] = 7;
    for (i = 0; i < 6; i++) wv[i] = i * i + 3;
    result[0] = sumidx(1) + sumidx(5) * 2;
    result[1] = local(1) + local(5);
    result[2] = member(0) + member(4) * 3;
    result[3] = member2(1, 3) + member2(2, 0);
    result[4] = (int)(walk(la, 6) >> 3);
    result[5] = (int)(walk(la + 2, 3) & 0x7fff);
    result[6] = (int)(walk2(la, 4) & 0x7fff);
    result[7] = addrn() == &ns;
    result[8] = isns(&ns) * 10 + isns(nt);
    result[9] = above(&ns + 1) * 10 + above(&ns);
    result[10] = branch(&ns) * 10 + branch(nt + 2);
    result[11] = viaarg();
    result[12] = nearsum();
    result[13] = cdist(nc + 3) * 10 + cdist(nc + 1);
    result[14] = farun(3) * 2 + farun(8);
    result[15] = sumptr(wv, 1) + sumptr(wv, -2) * 2;
    put3(pw, 9);
    put2(pw + 2, 4);
    result[16] = pw[0] * 100 + pw[1];
    result[17] = pw[2] * 10 + pw[3];
    result[18] = *back(ca + 5, -2) * 10 + *back(ca, 4);
    return 0;
}
