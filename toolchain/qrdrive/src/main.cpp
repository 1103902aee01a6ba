#include "qrdrive/qrdrive.h"
#include "toolchain/crashcleanup.h"
#include "toolchain/interrupt.h"

int main(int argc, char** argv) {
  // An interrupt or a termination removes the message file; the passes end with the driver.
  tc::CrashCleanupScope crash;
  tc::InterruptScope interrupt(tc::InterruptAction::kRemoveFilesAndExit, tc::InterruptStart::kKeepIgnored, 2);
  return qrdrive::Main(argc, argv, stdout, stderr, qrdrive::LibraryLinks());
}
