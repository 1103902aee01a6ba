/* A pointer made before the struct has its body points to void and
   gets a new index when the body is complete. */
struct S *p;
struct S { int a; };
