/* The rewrites of the flow optimiser, one function each (optsteps_test.cpp
   compiles them and reads the assembler source): a value computed twice
   in a block (a negation, a conversion, a sum into statics), a product
   both arms of a branch compute, an op= on a known constant, a value of a
   conditional expression copied into blocks after the branch, and a loop
   entered by two jumps to its test that is closed by falling into it. */
int g1, g2;
long l1, l2;

int neg2(int a) { int x, y; x = -a; y = -a; g1 = x; g2 = y; return 0; }
void conv2(int x) { l1 = (long)x; l2 = (long)x * 3; }
void statics(int x, int y) { g1 = x + y; g2 = x + y; }
void arms(int c, int x, int y) { if (c) g1 = x * y; else g2 = x * y; }
int fold(void) { int x; x = 5; x += 3; return x; }
int cond(int c, int a) { int x = c ? a : 7; if (a) g2 = x; return x; }
int entries(int n, int m, int k)
{
    int i = 0, s = 0;
    if (k > 5) goto test;
    i = 1;
    goto test;
body:
    s += n * m;
    i++;
test:
    if (i < k) goto body;
    return s;
}
