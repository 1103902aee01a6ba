#include "toolchain/hugeheap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tc {

namespace {

bool readHugePageSetting() {
  std::FILE* fp = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
  if (!fp) return false;
  char text[128] = {};
  const std::size_t n = std::fread(text, 1, sizeof text - 1, fp);
  std::fclose(fp);
  return hugePagesOfferedBy(std::string_view(text, n));
}

}  // namespace

void keepHeapForTheRun() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

bool hugePagesOfferedBy(std::string_view setting) {
  // The chosen word is bracketed: "always [madvise] never".
  const std::size_t open = setting.find('[');
  const std::size_t close = setting.find(']', open);
  if (open == std::string_view::npos || close == std::string_view::npos) return false;
  const std::string_view chosen = setting.substr(open + 1, close - open - 1);
  return chosen == "always" || chosen == "madvise";
}

bool hugeBlocksOffered() {
  static const bool offered = readHugePageSetting();
  return offered;
}

HeapRange heapAheadOnHugePages(std::size_t ahead) {
  const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  void* piece = std::malloc(ahead + kHugePage);
  if (!piece) return {};
  const auto at = reinterpret_cast<std::uintptr_t>(piece);
  const auto grown = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  std::free(piece);
  // The piece came from the heap's end, grown in place, and stays there
  // once freed.
  if (at > end || grown < at + ahead + kHugePage || reinterpret_cast<std::uintptr_t>(::sbrk(0)) != grown) return {};
  const std::uintptr_t start = (end + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  const std::uintptr_t stop = grown & ~std::uintptr_t{kHugePage - 1};
  if (stop <= start || ::madvise(reinterpret_cast<void*>(start), stop - start, MADV_HUGEPAGE) != 0) return {};
  // The heap hands out its next pieces from where the freed one began: the
  // part before the first huge page is held (and never touched), so that
  // they start at it. A piece of start - at bytes ends 16 before it, where
  // the next one's header goes.
  static void* held = nullptr;
  if (!held && start - at >= 64) {
    held = std::malloc(start - at - 8);
    if (held != piece) {
      std::free(held);
      held = nullptr;
    }
  }
  return {start, stop};
}

}  // namespace tc
