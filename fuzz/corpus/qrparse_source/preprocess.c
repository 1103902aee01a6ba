#define A(x) ((x)+1)
#if defined(A) && A(2) == 3
int y = A(1);
#else
#error no
#endif
#pragma section data d 0x80
