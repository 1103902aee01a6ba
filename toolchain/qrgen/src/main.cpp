#include <cstdio>

#include "qrgen/qrgen.h"
#include "toolchain/interrupt.h"

int main(int argc, char** argv, char** envp) {
  tc::InterruptScope interrupt(tc::InterruptAction::kSetFlag, tc::InterruptStart::kAlwaysCatch);
  return qrgen_main(argc, argv, envp, stdin, stdout, stderr);
}
