#include <cstdio>

#include "qrmapout/qrmapout.h"
#include "toolchain/crashcleanup.h"
#include "toolchain/interrupt.h"

// Listings appear only when complete and the temporary file on disk is
// registered with the interrupt, so Ctrl+C leaves neither; it ends the run
// with the status of a fatal one.
int main(int argc, char** argv) {
  tc::CrashCleanupScope crash;  // a crash leaves no output temporary
  tc::InterruptScope interrupt(tc::InterruptAction::kRemoveFilesAndExit, tc::InterruptStart::kKeepIgnored, 255);
  return qrmapout::RunLister(argc, argv, stdout, stderr);
}
