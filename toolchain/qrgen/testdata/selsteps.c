/* Instruction selection's choices as the assembler source shows them, one
   function each (selsteps_test.cpp compiles them and reads the assembler
   source): a test of a value just stepped uses the step's flags, except
   when the value is a volatile object, which is read again; an unsigned
   byte copied into a register and then widened is widened where it is
   copied. */
int g1;
volatile int vs;
int plain(int *q) { *q -= 2; if (*q != 0) g1 = 2; return 0; }
int through(volatile int *q) { *q -= 2; if (*q != 0) g1 = 2; return 0; }
int counted(volatile int *q) { ++*q; if (*q == 0) g1 = 1; return 0; }
int direct(void) { vs -= 3; if (vs != 0) g1 = 3; return 0; }
unsigned char uc;
unsigned long widened(void) { return uc; }
unsigned long widenedThrough(unsigned char *p) { return *p; }
