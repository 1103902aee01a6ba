#include <unistd.h>

#include "qrbind/linker.h"
#include "toolchain/crashcleanup.h"

int main(int argc, char** argv) {
  tc::CrashCleanupScope crash;  // a crash leaves no output temporary
  return qrbind::RunLinker(argc, argv, environ);
}
