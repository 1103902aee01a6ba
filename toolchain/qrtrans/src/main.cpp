#include <malloc.h>

#include <cstdio>

#include "qrtrans/qrtrans.h"
#include "toolchain/crashcleanup.h"

int main(int argc, char** argv, char** envp) {
  // The process lives for one run: what the heap frees is kept for what
  // the run takes after it, not handed back to the system and cleared
  // again when taken anew. Blocks up to the largest the heap takes on its
  // own come from it and are reused in the same way.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  tc::CrashCleanupScope crash;  // a crash leaves no output temporary
  return qrtrans_main(argc, argv, envp, stdout, stderr);
}
