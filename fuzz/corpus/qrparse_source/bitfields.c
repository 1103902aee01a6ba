/* Bit fields share a unit only with fields of the same kind. */
struct B { int a:3; int b:5; short c:2; unsigned d:16; };
