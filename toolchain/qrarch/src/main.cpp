#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "qrarch/qrarch.h"

namespace {
// The library is replaced only at the end by a rename, so an interrupt
// leaves it as it was; the interrupted run is a failed one.
void onInterrupt(int) { _exit(255); }
}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGINT, onInterrupt);
  return qrarch::RunLibrarian(argc, argv, stdout, stderr);
}
