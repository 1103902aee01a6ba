/* Switches whose cases fall into several dense ranges: each range is a
   case list of one table, and a long run of one target inside a range
   leaves it for two range checks, splitting the list in two. */
int apart(int x) {
  switch (x) {
    case 1: return 11; case 2: return 12; case 3: return 13; case 4: return 14; case 5: return 15; case 6: return 16;
    case 101: return 21; case 102: return 22; case 103: return 23; case 104: return 24; case 105: return 25;
    case 106: return 26; case 107: return 27;
  }
  return -1;
}

int split(int x) {
  switch (x) {
    case 1: return 3; case 2: return 6; case 3: return 9; case 4: return 12; case 5: return 15; case 6: return 18;
    case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19: return 100;
    case 20: return 100; case 21: return 105; case 22: return 110; case 23: return 115; case 24: return 120; case 25: return 125;
  }
  return -1;
}

int main(void) {
  int i;
  for (i = -3; i < 112; i++) {
    int want = i >= 1 && i <= 6 ? 10 + i : i >= 101 && i <= 107 ? i - 80 : -1;
    if (apart(i) != want) return 1;
    want = i >= 1 && i <= 6 ? 3 * i : i >= 7 && i <= 19 ? 100 : i >= 20 && i <= 25 ? 5 * i : -1;
    if (split(i) != want) return 2;
  }
  return 0;
}
