#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "qrhex/qrhex.h"

namespace {
// Output files appear only at the end of a run, so an interrupt leaves none.
void onInterrupt(int) { _exit(192); }
}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGINT, onInterrupt);
  return qrhex::RunConverter(argc, argv, stdout, stderr);
}
