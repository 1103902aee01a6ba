#include <cstdio>

#include "qrarch/qrarch.h"
#include "toolchain/crashcleanup.h"
#include "toolchain/interrupt.h"

// The library is replaced only at the end by a rename, so an interrupt
// leaves it as it was; the interrupted run is a failed one.
int main(int argc, char** argv) {
  tc::CrashCleanupScope crash;  // a crash leaves no output temporary
  tc::InterruptScope interrupt(tc::InterruptAction::kRemoveFilesAndExit, tc::InterruptStart::kKeepIgnored, 255);
  return qrarch::RunLibrarian(argc, argv, stdout, stderr);
}
