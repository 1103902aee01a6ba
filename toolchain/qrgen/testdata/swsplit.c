/* Switches with a long run of one target: the run leaves the table for two
   range checks, and few entries left beside it become single tests. */
int g;
int run(int x)
{
    switch (x) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
        return 100;
    case 10: return 5;
    case 11: return 7;
    case 12: g = 1; break;
    case 13: return 11;
    case 14: return 13;
    case 15: return 17;
    }
    return 0;
}
int few(int x)
{
    switch (x) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
        return 100;
    case 10: return 5;
    case 11: return 7;
    case 12: return 9;
    }
    return 0;
}
int all(int x)
{
    switch (x) {
    case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
        g = 5; break;
    }
    return g;
}
