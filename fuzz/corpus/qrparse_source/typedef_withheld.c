/* Typedefs of an incomplete struct are written when it is completed. */
typedef struct N *PN;
typedef struct N NT;
struct N { PN next; NT *self; };
PN head;
