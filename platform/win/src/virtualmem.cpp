#include "win/virtualmem.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>

#include "win/error.h"

namespace {

constexpr SIZE_T kLargePage = SIZE_T{2} << 20;

struct Blocks {
  std::mutex mu;
  std::map<std::uintptr_t, SIZE_T> sizes;  // by address: the mapped bytes
};

Blocks& TheBlocks() {
  static Blocks* blocks = new Blocks;  // outlives the statics that free at exit
  return *blocks;
}

}  // namespace

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect) {
  const DWORD kinds = type & ~DWORD{MEM_LARGE_PAGES};
  const bool large = (type & MEM_LARGE_PAGES) != 0;
  if (address || size == 0 || kinds != (MEM_COMMIT | MEM_RESERVE) || (large && size % kLargePage != 0) ||
      (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int prot = protect == PAGE_READWRITE ? PROT_READ | PROT_WRITE : PROT_READ;
  // A large-page block is cut to its alignment from a mapping one large
  // page longer.
  const SIZE_T mapped = large ? size + kLargePage : size;
  void* raw = mmap(nullptr, mapped, prot, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* base = static_cast<char*>(raw);
  if (large) {
    const auto at = reinterpret_cast<std::uintptr_t>(raw);
    auto* aligned = reinterpret_cast<char*>((at + kLargePage - 1) & ~(std::uintptr_t{kLargePage} - 1));
    if (aligned > base) munmap(base, static_cast<size_t>(aligned - base));
    char* end = base + mapped;
    if (end > aligned + size) munmap(aligned + size, static_cast<size_t>(end - (aligned + size)));
    base = aligned;
#ifdef MADV_HUGEPAGE
    madvise(base, size, MADV_HUGEPAGE);  // advice only: small pages serve as well
#endif
  }
  Blocks& blocks = TheBlocks();
  std::lock_guard<std::mutex> lock(blocks.mu);
  blocks.sizes[reinterpret_cast<std::uintptr_t>(base)] = size;
  return base;
}

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType) {
  if (freeType != MEM_RELEASE || size != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SIZE_T bytes = 0;
  {
    Blocks& blocks = TheBlocks();
    std::lock_guard<std::mutex> lock(blocks.mu);
    auto it = blocks.sizes.find(reinterpret_cast<std::uintptr_t>(address));
    if (it == blocks.sizes.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    bytes = it->second;
    blocks.sizes.erase(it);
  }
  munmap(address, bytes);
  return TRUE;
}

SIZE_T GetLargePageMinimum() { return kLargePage; }
