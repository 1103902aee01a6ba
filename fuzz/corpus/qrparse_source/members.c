/* Members that are pointers, arrays, typedef names and tagged types. */
typedef long T;
struct In { char c; };
struct Out { struct In in; T t; char *s; int a[3]; };
