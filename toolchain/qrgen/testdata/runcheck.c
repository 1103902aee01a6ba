/* Optimised code checked by running it: check() stores what element
   copies counted up and down, loops of several blocks, tail-merged arms and
   a switch on a known value compute into result[], the same at every
   level (test/run/runcheck_test.cpp runs it on the Vorn interpreter). */
int result[20];
struct pt { int x, y, z; };
struct pt ps[6], pd[6];
short ws[8], wd[8];
char ca[8], cb[8];
int tab[10];
int cnt;
int g;
void sup(void) { int i; for (i = 0; i < 6; i++) pd[i] = ps[i]; }
void wdown(void) { int i; for (i = 7; i >= 0; i--) wd[i] = ws[i]; }
void cdown(void) { int i; for (i = 7; i >= 0; i--) ca[i] = cb[i]; }
char co[7], cs[7];
long la[5], lb[5];
void codd(void) { int i; for (i = 6; i >= 0; i--) co[i] = cs[i]; }
void ldown(void) { int i; for (i = 4; i >= 0; i--) la[i] = lb[i]; }
void two(int c) { int i; for (i = 0; i < 10; i++) { if (c) cnt++; tab[i] = i * 3; } }
int sel(int c) { int i; int s = 0; for (i = 0; i < 10; i++) { tab[i] = i; if (tab[i] > c) s++; } return s; }
int tm(int c, int a, int b, int d) { int x; if (c) x = a * 3 + d; else x = b * 3 + d; return x; }
int tp(int c, int *p, int *q) { int x; if (c) { x = (*p + 1) * c; g = x; } else { x = (*q + 1) * c; g = x; } return x; }
/* k is 2 on every call, so r is 7 and the changes to g in cases 1 and 3 must not happen; g moves
   only when c is nonzero. */
int known(int c) { int k = 2; int r; if (c) g++; switch (k) { case 0: r = 5; break; case 1: r = 9; g++; break; case 2: r = 7; break; case 3: r = 1; g--; break; case 4: r = 3; break; default: r = 0; } return r; }
int a1, b1;
int either(int n, int *v) { int i, s = 0; for (i = 0; i < n; i++) { if (a1 == 1 || b1 == 2) s += v[i]; } return s; }
/* s++ runs on every pass, so a false condition still counts n: ten passes with k = 2 give 10. */
int both(int n, int *v, int k) { int i, s = 0; for (i = 0; i < n; i++) { if (k > 3 && a1 != 0) s += v[i]; s++; } return s; }
int acc(int a, int b, int n) { int s = 0; int i = 0; while (i < n) { s += a * b; i++; } return s; }
int pick(int n)
{
    int r;
    switch (n) {
    case 0: r = 5; break;
    case 1: r = 9; break;
    case 2: r = 7; break;
    case 3: r = 3; break;
    case 4: r = 11; break;
    case 5: r = 2; break;
    case 6: r = 8; break;
    case 7: r = 4; break;
    default: r = 0;
    }
    return r;
}
int heads(int c) { int x; if (c) { x = 1; cnt++; } else { x = 1; cnt--; } return x + cnt; }
int once(void) { int i = 0; do { g += i + 3; i++; } while (i < 1); return g; }
int arms(int x, int y, int c) { int a; if (c) a = x + y; else a = (x + y) * 3; return a; }
/* x is 0, so the division must stay behind the test of c; never(8, 0) skips it and answers 1. */
int never(int z, int c) { int x = 0; int y = 1; if (c) y = z / x; return y; }
struct rec { int a; int b; long c; };
struct rec ra[3];
/* Eight pointers live at once, read and written at offsets and stepped:
   more bases than registers, so some are spilled and reloaded. */
int spread(struct rec *p, struct rec *q, int *u, int *v, char *s, char *t, long *l, long *m)
{
    int i, n = 0;
    for (i = 0; i < 3; i++) {
        /* p stays on one record while the other pointers step, so p->b feeds the running total
           back into the next pass. With p and q both starting at ra, as check() calls it, n goes
           34, 4495, 17810. */
        n += p->b + q->a + *u + *v + s[1] + t[2] + (int)(*l >> 4) + (int)(m[1] & 7);
        p->b = n;
        q->c += i;
        q++; u++; v++; s++; t++;
        *l++ += 3;
        m++;
    }
    /* ra[2].c is read by name after q has raised it by 2 to 104: 17810 + 10 + 104 is 17924. */
    return n + ra[1].b + (int)ra[2].c;
}
int check(void)
{
    int i, s;
    int u = 4, v = 6;
    for (i = 0; i < 6; i++) { ps[i].x = i; ps[i].y = i * 2; ps[i].z = i * 3; }
    for (i = 0; i < 8; i++) { ws[i] = i * 5 + 1; cb[i] = i + 40; }
    sup(); wdown(); cdown();
    s = 0;
    for (i = 0; i < 6; i++) s += pd[i].x + pd[i].y + pd[i].z;
    result[0] = s;
    s = 0;
    /* The weight i + 1 ties each value to its position, so two different elements swapped by the
       copy would change the sum of 876. */
    for (i = 0; i < 8; i++) s += wd[i] * (i + 1);
    result[1] = s;
    s = 0;
    for (i = 0; i < 8; i++) s += ca[i] * (i + 1);
    result[2] = s;
    cnt = 0;
    two(1);
    s = 0;
    for (i = 0; i < 10; i++) s += tab[i];
    result[3] = s + cnt * 100;
    result[4] = sel(4);
    /* The factor 100 keeps both arms' answers apart in one slot: 17 + 23 * 100 is 2317. */
    result[5] = tm(1, 5, 7, 2) + tm(0, 5, 7, 2) * 100;
    result[6] = tp(1, &u, &v) + tp(0, &u, &v) * 100;
    g = 0;
    result[7] = known(1) * 10 + g;
    for (i = 0; i < 10; i++) tab[i] = i + 1;
    a1 = 0; b1 = 2;
    result[8] = either(10, tab) + either(4, tab) * 100;
    a1 = 1;
    result[9] = both(10, tab, 5) + both(10, tab, 2) * 100;
    result[10] = acc(3, 4, 5) + acc(3, 4, 0) * 100;
    s = 0;
    /* The range -1 to 9 reaches the default on both sides of the cases; the remainder keeps s at
       3008 or less, and it ends as 1047. */
    for (i = -1; i < 10; i++) s = s % 1000 * 3 + pick(i);
    result[11] = s;
    cnt = 5;
    /* Both calls change cnt and return it, so this one must finish first: cnt goes 5, 6, 5 and the
       slot gets 7 * 100 + 6. */
    s = heads(1);
    result[12] = s * 100 + heads(0);
    g = 4;
    result[13] = once();
    result[14] = arms(2, 3, 1) + arms(2, 3, 0) * 100;
    result[15] = never(8, 0);
    /* co is cleared, as la is below, so only the copies can fill them. */
    for (i = 0; i < 7; i++) { cs[i] = i * 7 + 3; co[i] = 0; }
    lb[0] = 9;
    for (i = 1; i < 5; i++) lb[i] = lb[i - 1] + 70001L;
    for (i = 0; i < 5; i++) la[i] = 0;
    codd(); ldown();
    s = 0;
    for (i = 0; i < 7; i++) s += co[i] * (i + 1);
    result[16] = s;
    s = 0;
    /* Shift and mask keep ten bits of each long, so the weighted sum cannot pass 15345; here it is
       4927. */
    for (i = 0; i < 5; i++) s += (int)((la[i] >> 3) & 1023) * (i + 1);
    result[17] = s;
    result[18] = 12345;
    for (i = 0; i < 3; i++) { ra[i].a = i + 1; ra[i].b = 10 * i; ra[i].c = 100 + i; }
    result[19] = spread(ra, ra, tab, tab + 2, cs, co, la, lb);
    return 0;
}
