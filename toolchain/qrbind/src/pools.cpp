#include "qrbind/pools.h"

#include <cstdlib>
#include <cstring>

namespace qrbind {

namespace {
// Requests are rounded up so that every record in the arena is aligned for
// the pointers it holds.
constexpr std::size_t kGrain = 8;
std::size_t roundUp(std::size_t n) { return (n + kGrain - 1) / kGrain * kGrain; }
}  // namespace

Pools::Pools(std::function<void(std::size_t)> exhausted, Allocate allocate)
    : exhausted_(std::move(exhausted)), allocate_(allocate ? allocate : [](std::size_t n) { return std::malloc(n); }) {}

Pools::~Pools() {
  for (void* b : blocks_) std::free(b);
}

void* Pools::heap(std::size_t bytes, std::size_t reported) {
  void* p = allocate_(bytes);
  if (!p) {
    if (exhausted_) exhausted_(reported);
    throw std::bad_alloc();
  }
  blocks_.push_back(p);
  return p;
}

void* Pools::take(std::size_t n) {
  std::size_t size = roundUp(n == 0 ? 1 : n);
  if (size > kArenaLimit) {
    void* p = heap(size, n);
    std::memset(p, 0, size);
    return p;
  }
  if (!current_ || current_ + size > end_) {
    current_ = static_cast<char*>(heap(kArenaBlock, n));
    end_ = current_ + kArenaBlock;
  }
  void* p = current_;
  current_ += size;
  std::memset(p, 0, size);
  return p;
}

const char* Pools::copyName(std::string_view text) {
  char* p = static_cast<char*>(take(text.size() + 1));
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  p[text.size()] = 0;
  return p;
}

}  // namespace qrbind
