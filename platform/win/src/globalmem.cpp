// Global memory blocks as handle-table objects.
#include "win/globalmem.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "win/error.h"

namespace {

struct GlobalBlock : zw::HandleObject {
  std::unique_ptr<char[]> bytes;
  SIZE_T size = 0;
  UINT flags = 0;
  int locks = 0;
};

// Guards the lock counts and the buffer swap in GlobalReAlloc, for all blocks at once.
std::mutex g_mu;

// The shared pointer keeps the block alive for the caller even if another thread frees the handle
// meanwhile.
std::shared_ptr<GlobalBlock> Get(HGLOBAL mem) {
  auto b = zw::HandleTable::instance().getAs<GlobalBlock>(static_cast<std::uint32_t>(mem), zw::Kind::Other);
  if (!b) SetLastError(ERROR_INVALID_HANDLE);
  return b;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  auto b = std::make_shared<GlobalBlock>();
  // One spare zero byte, so that a text block filled to its size still ends.
  b->bytes.reset(new (std::nothrow) char[bytes + 1]());
  if (!b->bytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return HGLOBAL();
  }
  b->size = bytes;
  b->flags = flags;
  return HGLOBAL(zw::HandleTable::instance().add(b, zw::Kind::Other));
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  auto b = Get(mem);
  if (!b) return HGLOBAL();
  std::lock_guard<std::mutex> lk(g_mu);
  if (flags & GMEM_MODIFY) return mem;
  // The old buffer stays until the copy is done, so a failed allocation leaves the block as it
  // was. Growing from 10 bytes to 16 copies 10 and leaves zeros after them; shrinking from 16 to 4
  // copies 4.
  std::unique_ptr<char[]> n(new (std::nothrow) char[bytes + 1]());
  if (!n) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return HGLOBAL();
  }
  std::memcpy(n.get(), b->bytes.get(), std::min(bytes, b->size));
  b->bytes = std::move(n);
  b->size = bytes;
  return mem;
}

// Null counts as success; a handle Get does not find is returned, with the last error set. The
// lock count is not looked at.
HGLOBAL GlobalFree(HGLOBAL mem) {
  if (!mem) return HGLOBAL();
  if (!Get(mem)) return mem;
  zw::HandleTable::instance().remove(static_cast<std::uint32_t>(mem));
  return HGLOBAL();
}

LPVOID GlobalLock(HGLOBAL mem) {
  auto b = Get(mem);
  if (!b) return nullptr;
  std::lock_guard<std::mutex> lk(g_mu);
  ++b->locks;
  return b->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL mem) {
  auto b = Get(mem);
  if (!b) return FALSE;
  std::lock_guard<std::mutex> lk(g_mu);
  if (b->locks > 0) --b->locks;
  if (b->locks > 0) return TRUE;
  // Tells this FALSE, the last lock gone, from the FALSE for a bad handle.
  SetLastError(NO_ERROR);
  return FALSE;
}

SIZE_T GlobalSize(HGLOBAL mem) {
  auto b = Get(mem);
  return b ? b->size : 0;
}

UINT GlobalFlags(HGLOBAL mem) {
  auto b = Get(mem);
  if (!b) return GMEM_INVALID_HANDLE;
  std::lock_guard<std::mutex> lk(g_mu);
  return static_cast<UINT>(b->locks & 0xFF) | (b->flags & GMEM_DDESHARE);
}

namespace zw {

HGLOBAL GlobalFromBytes(const void* bytes, SIZE_T size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!h) return h;
  // With size 0 nothing is copied or locked, so bytes may be null; the unlock below then leaves
  // the count at 0.
  if (size) std::memcpy(GlobalLock(h), bytes, size);
  GlobalUnlock(h);
  return h;
}

}  // namespace zw
