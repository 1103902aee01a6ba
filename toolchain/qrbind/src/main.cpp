#include <unistd.h>

#include "qrbind/linker.h"
#include "toolchain/crashcleanup.h"
#include "toolchain/hugeheap.h"

int main(int argc, char** argv) {
  // The heap grows ahead on huge pages (below the size it maps apart), so
  // that the run's records are cleared 2 MB at a time, not 4 KB at a time.
  tc::keepHeapForTheRun();
  if (tc::hugeBlocksOffered()) tc::heapAheadOnHugePages(std::size_t{24} << 20);
  tc::CrashCleanupScope crash;  // a crash leaves no output temporary
  qrbind::LinkIo io;
  io.endsProcess = true;
  return qrbind::RunLinker(argc, argv, environ, io);
}
