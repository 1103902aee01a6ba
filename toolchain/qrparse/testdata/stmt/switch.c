/* A switch: its dispatch compares the cases last to first. */
int x, y;
void f(void)
{
    switch (x) {
    case 1: y = 1; break;
    case 2: y = 2;
    case 3: y = 3; break;
    default: y = 0;
    }
}
