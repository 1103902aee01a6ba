#include "bigblocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace qrtrans {

namespace {

constexpr std::size_t kBigBlock = kHugePage / 2;
// The heap blocks an arena starts with, and how much it takes so before
// its blocks are huge pages.
constexpr std::size_t kFirstBlock = std::size_t{64} << 10;
constexpr std::size_t kHeapPart = std::size_t{512} << 10;
constexpr std::size_t kLargestBlock = std::size_t{64} << 20;
// The heap a run grows on huge pages once it takes its first big block;
// with a huge page more, below the size the program's heap maps apart.
constexpr std::size_t kHeapAhead = std::size_t{24} << 20;

std::size_t roundToHugePages(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

std::size_t hugePartOf(std::size_t bytes) {
  const std::size_t whole = bytes & ~(kHugePage - 1);
  return bytes - whole >= kBigBlock ? whole + kHugePage : whole;
}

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

void* takeBlock(std::size_t bytes) {
  if (bytes < kBigBlock || !hugeBlocksOffered()) return ::operator new(bytes);
  static const bool heapAhead = heapAheadOnHugePages(kHeapAhead).stop != 0;
  (void)heapAhead;
  const std::size_t size = roundToHugePages(bytes);
  if (size < bytes) throw std::bad_alloc();
  // Mapped a huge page larger, then cut to the aligned part.
  void* raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto at = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t start = (at + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  if (start > at) ::munmap(raw, start - at);
  const std::size_t tail = at + size + kHugePage - (start + size);
  if (tail) ::munmap(reinterpret_cast<void*>(start + size), tail);
  // A huge page is cleared whole when first touched: the part of the block
  // past its last whole huge page is one only when the block fills half of
  // it or more.
  const std::size_t huge = hugePartOf(bytes);
  if (huge) ::madvise(reinterpret_cast<void*>(start), huge, MADV_HUGEPAGE);
  if (huge < size) ::madvise(reinterpret_cast<void*>(start + huge), size - huge, MADV_NOHUGEPAGE);
  return reinterpret_cast<void*>(start);
}

void giveBlock(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes < kBigBlock || !hugeBlocksOffered()) {
    ::operator delete(block);
    return;
  }
  ::munmap(block, roundToHugePages(bytes));
}

void BlockArena::grow(std::size_t bytes) {
  std::size_t size = kFirstBlock;
  if (total_ >= kHeapPart) size = total_ < kLargestBlock ? roundToHugePages(total_) : kLargestBlock;
  if (size < bytes) size = bytes;
  blocks_.reserve(blocks_.size() + 1);
  void* base = takeBlock(size);
  blocks_.push_back(Block{base, size});
  total_ += size;
  next_ = static_cast<char*>(base);
  left_ = size;
}

void BlockArena::release() noexcept {
  for (const Block& b : blocks_) giveBlock(b.base, b.bytes);
  blocks_.clear();
  total_ = 0;
  next_ = nullptr;
  left_ = 0;
}

}  // namespace qrtrans
