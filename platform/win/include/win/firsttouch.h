// Memory made on first touch: a range that holds nothing until a thread
// reads or writes it.  The first access to each chunk of the range has the
// range's filler write that chunk's bytes, a page at a time, and the access
// then goes on as if the bytes had been there all along; later accesses
// cost nothing extra.  For large tables of records that callers reach by
// pointer (a file's line list) and of which they look at few.
//
// The filler runs inside the fault, on the thread that touched the chunk,
// with the fault's signal blocked: it may read memory and compute, nothing
// more (no allocation, no lock, no call into the layer), and must not read
// the range itself.  Two threads touching one chunk at once wait for one
// fill.  A system call given an untouched address fails with EFAULT, so
// such memory is only handed to code, never to the system.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace zw {

class FirstTouchMemory {
 public:
  // Writes the bytes [offset, offset + size) of the range (one page) to out.
  using Filler = void (*)(const void* context, std::size_t offset, char* out, std::size_t size);

  // A range of at least `bytes`; null when the system gives none (no room,
  // or faults cannot be caught in this process): the caller then makes the
  // bytes itself.  `context` is handed to the filler and must outlive the
  // range.
  static std::unique_ptr<FirstTouchMemory> Create(std::size_t bytes, Filler filler, const void* context);
  ~FirstTouchMemory();
  FirstTouchMemory(const FirstTouchMemory&) = delete;
  FirstTouchMemory& operator=(const FirstTouchMemory&) = delete;

  char* base() const { return base_; }
  std::size_t size() const { return size_; }
  // The bytes of one chunk: the unit in which the range is made.
  std::size_t chunkBytes() const { return chunk_; }
  // Whether the chunk that holds `offset` was made (without touching it).
  bool made(std::size_t offset) const {
    return offset < size_ && states_[offset / chunk_].load(std::memory_order_acquire) == kMade;
  }
  // The fault handler's part (internal).
  bool handle(const void* address);

 private:
  enum : unsigned char { kEmpty = 0, kFilling = 1, kMade = 2 };
  FirstTouchMemory() = default;
  bool fill(std::size_t chunk);

  char* base_ = nullptr;
  std::size_t size_ = 0;
  std::size_t chunk_ = 0;
  int fd_ = -1;
  int slot_ = -1;
  Filler filler_ = nullptr;
  const void* context_ = nullptr;
  std::unique_ptr<std::atomic<unsigned char>[]> states_;
};

}  // namespace zw
