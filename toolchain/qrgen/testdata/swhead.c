/* Switches whose cases all begin alike: the shared first code moves in
   front of the switch (and the rest becomes a table); cases that first set
   the switch's own value stay as they are. */
int g;
int marks(int n) {
    int r;
    switch (n) {
    case 0: g = 1; r = 5; break;
    case 1: g = 1; r = 9; break;
    case 2: g = 1; r = 7; break;
    case 3: g = 1; r = 3; break;
    default: g = 1; r = 0;
    }
    return r;
}
int own(int n) {
    switch (n) {
    case 0: n = 4; g = n; break;
    case 1: n = 4; g = n + 1; break;
    case 2: n = 4; g = n + 2; break;
    case 3: n = 4; g = n + 3; break;
    default: n = 4; g = 0;
    }
    return n;
}
