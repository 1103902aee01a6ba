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
