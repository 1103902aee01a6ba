#include <cstdio>

#include "qrtrans/qrtrans.h"
#include "toolchain/crashcleanup.h"
#include "toolchain/hugeheap.h"

int main(int argc, char** argv, char** envp) {
  tc::keepHeapForTheRun();
  tc::CrashCleanupScope crash;  // a crash leaves no output temporary
  return qrtrans_main(argc, argv, envp, stdout, stderr);
}
