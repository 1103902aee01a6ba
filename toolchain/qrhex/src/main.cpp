#include <cstdio>

#include "qrhex/qrhex.h"
#include "toolchain/crashcleanup.h"
#include "toolchain/interrupt.h"

// Output files appear only at the end of a run, so an interrupt leaves none.
int main(int argc, char** argv) {
  tc::CrashCleanupScope crash;  // a crash leaves no output temporary
  tc::InterruptScope interrupt(tc::InterruptAction::kRemoveFilesAndExit, tc::InterruptStart::kKeepIgnored, 192);
  return qrhex::RunConverter(argc, argv, stdout, stderr);
}
