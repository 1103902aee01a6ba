/* A pointer to int is predefined: no pointer line. */
int *p;
unsigned char *q;
