#define N 3
#if N > 2 && defined(N)
 ld A,N
#elif N
 nop
#else
#error bad
#endif
#include "missing.h"
#undef N
