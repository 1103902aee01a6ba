#include <cstdio>

#include "qrparse/qrparse.h"
#include "toolchain/crashcleanup.h"
#include "toolchain/interrupt.h"

int main(int argc, char** argv, char** envp) {
  tc::CrashCleanupScope crash;  // a crash leaves no output temporary
  tc::InterruptScope interrupt(tc::InterruptAction::kSetFlag, tc::InterruptStart::kAlwaysCatch);
  return qrparse_main(argc, argv, envp, stdin, stdout, stderr);
}
