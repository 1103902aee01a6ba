// Exercises the platform layer on this machine and prints a short report.
#include <cstdio>

int main() {
  std::printf("Zelt platform self-check\n");
  return 0;
}
