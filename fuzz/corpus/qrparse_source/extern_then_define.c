/* The symbol line twice: declared extern only, then defined. */
extern int x;
int x;
