/* The address of an object whose type is incomplete here, in a function
   and in static data; the other module defines it. */
extern struct S s;
extern int table[];
void *address(void) { return &s; }
struct S *typed(void) { return &s; }
int *element(void) { return &table[2]; }
void *statically = &s;
int check(void *p, void *q, int *r);

int main(void) { return check(address(), statically, element()) + (typed() != address()) * 8; }
