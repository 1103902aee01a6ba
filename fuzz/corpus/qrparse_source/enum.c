/* An enum, its constants, and a constant used as a bound. */
enum E { A, B = 5, C };
enum E e;
int table[C];
