#include <cstdio>

#include "qrprep/qrprep.h"
#include "toolchain/crashcleanup.h"

int main(int argc, char** argv, char** envp) {
  tc::CrashCleanupScope crash;  // a crash leaves no output temporary
  return qrprep_main(argc, argv, envp, stdout, stderr);
}
