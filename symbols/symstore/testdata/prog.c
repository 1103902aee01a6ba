struct point { int x; int y; };
typedef struct point Point;
struct flags { unsigned ready : 1; unsigned mode : 3; };
int total;
struct flags state;
static int add(int a, int b) { int s = a + b; return s; }
int bump(void) { static int calls; calls = calls + 1; return calls; }
int main(void) { Point p; p.x = 1; p.y = 2; total = add(p.x, p.y); state.mode = 2; { int inner = bump(); total = total + inner; } return total; }
