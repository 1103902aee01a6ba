#include <malloc.h>
#include <unistd.h>

#include "qrbind/linker.h"
#include "toolchain/crashcleanup.h"
#include "toolchain/hugeheap.h"

int main(int argc, char** argv) {
  // The process lives for one run: what the heap frees is kept for what
  // the run takes after it, blocks up to 32 MB come from the heap, and the
  // heap grows ahead on huge pages (below the size it maps apart), so that
  // the run's records are cleared 2 MB at a time, not 4 KB at a time.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  if (tc::hugeBlocksOffered()) tc::heapAheadOnHugePages(std::size_t{24} << 20);
  tc::CrashCleanupScope crash;  // a crash leaves no output temporary
  return qrbind::RunLinker(argc, argv, environ);
}
