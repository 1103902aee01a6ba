#include "qrexpand/qrexpand.h"
#include "toolchain/crashcleanup.h"

int main(int argc, char** argv, char** envp) {
  tc::CrashCleanupScope crash;  // a crash leaves no output temporary
  return qrexpand_main(argc, argv, envp);
}
