/* A long product of two widened operands kept in a variable: the run-time
   routine gets both operands. */
int mix(int a, char b) { long s = (long)a * b; char t = (char)s; return t + a; }
