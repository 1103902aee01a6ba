/* Statics of every scope, compiled with debug information and linked. */
struct flags { unsigned ready : 1; unsigned mode : 3; };

static int counter;
static struct flags state;
int total;

static int add(int a, int b)
{
    static int calls;
    calls = calls + 1;
    return a + b + calls;
}

int main(void)
{
    counter++;
    state.mode = 2;
    total = add(counter, state.mode);
    return total;
}
