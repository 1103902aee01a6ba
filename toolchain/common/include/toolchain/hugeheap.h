// The heap of a program that lives for one run on huge pages: it grows
// ahead over a range the kernel may back with 2 MB pages (one fault each
// instead of 512).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tc {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// The heap settings of a process that lives for one run: what the heap
// frees is kept for what the run takes after it, not handed back to the
// system and cleared again when taken anew, and blocks up to 32 MB come
// from the heap and are reused in the same way.
void keepHeapForTheRun();

// Whether the kernel offers huge pages to a region that asks ("always" or
// "madvise" chosen in /sys/kernel/mm/transparent_hugepage/enabled), read
// once.
bool hugeBlocksOffered();
// Whether the kernel's setting of transparent huge pages offers them to a
// region that asks.
bool hugePagesOfferedBy(std::string_view setting);

// The heap grown at once by ahead bytes or more, whose whole huge pages are
// marked for huge pages and hand out the heap's next pieces, so that what
// the run takes from the heap after it is cleared a huge page at a time,
// not 4 KB at a time. The marked range, or an empty one where the heap
// does not grow in place at its end (another allocator, big pieces mapped
// apart, freed memory handed back).
struct HeapRange {
  std::uintptr_t start = 0, stop = 0;
};
HeapRange heapAheadOnHugePages(std::size_t ahead);

}  // namespace tc
