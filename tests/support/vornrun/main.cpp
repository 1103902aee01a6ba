// vornrun [--part VornD2] [--steps N] prog.abs
#include <cstdio>
#include <string>
#include <vector>

#include "vornrun.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return vornrun::Main(args, stdout, stderr);
}
