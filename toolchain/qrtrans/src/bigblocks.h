// Memory for the run's large pools and tables: big blocks are whole 2 MB
// pages, aligned to them and marked so that the kernel may back them with
// huge pages (one fault each instead of 512); small ones come from the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "toolchain/hugeheap.h"

namespace qrtrans {

using tc::hugeBlocksOffered;
using tc::hugePagesOfferedBy;
using tc::kHugePage;

// A block of at least bytes; those of kHugePage / 2 and more are mapped
// aligned to huge pages, and their first hugePartOf(bytes) bytes are huge
// pages when offered. giveBlock takes the same size back.
void* takeBlock(std::size_t bytes);
// The whole huge pages of a block of bytes, and the one it ends in when
// it holds half a huge page or more of the block, as a block of that size
// would be.
std::size_t hugePartOf(std::size_t bytes);
void giveBlock(void* block, std::size_t bytes) noexcept;

using tc::heapAheadOnHugePages;
using tc::HeapRange;

// A vector's allocator that asks for its big buffers as big blocks.
template <class T>
struct BigBlockAllocator {
  using value_type = T;
  BigBlockAllocator() = default;
  template <class U>
  BigBlockAllocator(const BigBlockAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(takeBlock(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { giveBlock(p, n * sizeof(T)); }
  friend bool operator==(const BigBlockAllocator&, const BigBlockAllocator&) { return true; }
};

template <class T>
using BigVector = std::vector<T, BigBlockAllocator<T>>;
using BigString = std::basic_string<char, std::char_traits<char>, BigBlockAllocator<char>>;

// Pieces handed out in order from blocks that grow with the pool: the
// first blocks are small, so that a small run touches no more than it
// used to, the later ones whole huge pages. Pieces are never given back
// one by one; release gives back all blocks. Pieces are aligned to 16, or
// to the power of two takeAligned asks for.
class BlockArena {
 public:
  BlockArena() = default;
  BlockArena(const BlockArena&) = delete;
  BlockArena& operator=(const BlockArena&) = delete;
  ~BlockArena() { release(); }
  void* take(std::size_t bytes) {
    bytes = (bytes + 15) & ~std::size_t{15};
    if (bytes > left_) grow(bytes);
    void* p = next_;
    next_ += bytes;
    left_ -= bytes;
    return p;
  }
  void* takeAligned(std::size_t bytes, std::size_t align) {
    std::size_t pad = -reinterpret_cast<std::uintptr_t>(next_) & (align - 1);
    if (pad + ((bytes + 15) & ~std::size_t{15}) > left_) {
      grow(bytes + align);
      pad = -reinterpret_cast<std::uintptr_t>(next_) & (align - 1);
    }
    next_ += pad;
    left_ -= pad;
    return take(bytes);
  }
  void release() noexcept;

 private:
  void grow(std::size_t bytes);
  struct Block {
    void* base;
    std::size_t bytes;
  };
  std::vector<Block> blocks_;
  std::size_t total_ = 0;  // bytes of all blocks
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

// Items in blocks of a fixed count taken from an arena: a table that grows
// one item at a time without copying what it holds or making room ahead,
// and whose items keep their place. New items are value-initialized;
// clear destroys them. A table has an arena of its own or takes its
// blocks from one it shares with the run's other tables and pools, so
// that all of them fill the same blocks; clear then keeps its blocks for
// the items added after, as the shared arena gives back nothing before it
// goes.
template <class T>
class BlockTable {
  static_assert((alignof(T) & (alignof(T) - 1)) == 0 && alignof(T) <= 4096, "blocks align to the item");
  static constexpr std::size_t shiftFor(std::size_t size) {
    std::size_t shift = 0;
    while ((size << (shift + 1)) <= (std::size_t{32} << 10)) ++shift;
    return shift;
  }
  static constexpr std::size_t kShift = shiftFor(sizeof(T));

 public:
  // Items of a block: a block is 16 to 32 KB (one item where that is larger).
  static constexpr std::size_t kBlockItems = std::size_t{1} << kShift;
  BlockTable() = default;
  explicit BlockTable(BlockArena& shared) : arena_(&shared) {}
  BlockTable(const BlockTable&) = delete;
  BlockTable& operator=(const BlockTable&) = delete;
  ~BlockTable() { clear(); }
  T& push_back() {
    if ((count_ & (kBlockItems - 1)) == 0 && (count_ >> kShift) == blocks_.size()) addBlock();
    T* item = new (&blocks_[count_ >> kShift][count_ & (kBlockItems - 1)]) T();
    ++count_;
    return *item;
  }
  // The item at index, the table grown to hold it.
  T& grownTo(std::size_t index) {
    while (count_ <= index) push_back();
    return (*this)[index];
  }
  T& operator[](std::size_t i) { return blocks_[i >> kShift][i & (kBlockItems - 1)]; }
  const T& operator[](std::size_t i) const { return blocks_[i >> kShift][i & (kBlockItems - 1)]; }
  T& back() { return (*this)[count_ - 1]; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // Items in the order they were added.
  template <class Item>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = Item*;
    using reference = Item&;
    Iterator() = default;
    Iterator(T* const* blocks, std::size_t index) : blocks_(blocks), index_(index) {}
    reference operator*() const { return blocks_[index_ >> kShift][index_ & (kBlockItems - 1)]; }
    pointer operator->() const { return &**this; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++index_;
      return was;
    }
    friend bool operator==(const Iterator& x, const Iterator& y) { return x.index_ == y.index_; }

   private:
    T* const* blocks_ = nullptr;
    std::size_t index_ = 0;
  };
  Iterator<T> begin() { return {blocks_.data(), 0}; }
  Iterator<T> end() { return {blocks_.data(), count_}; }
  Iterator<const T> begin() const { return {blocks_.data(), 0}; }
  Iterator<const T> end() const { return {blocks_.data(), count_}; }
  void clear() noexcept {
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (std::size_t i = 0; i < count_; ++i) (*this)[i].~T();
    count_ = 0;
    if (arena_ != &ownArena_) return;
    blocks_.clear();
    ownArena_.release();
  }

 private:
  [[gnu::noinline]] void addBlock() {
    blocks_.reserve(blocks_.size() + 1);
    constexpr std::size_t bytes = kBlockItems * sizeof(T);
    if constexpr (alignof(T) <= 16)
      blocks_.push_back(static_cast<T*>(arena_->take(bytes)));
    else
      blocks_.push_back(static_cast<T*>(arena_->takeAligned(bytes, alignof(T))));
  }
  BlockArena ownArena_;
  BlockArena* arena_ = &ownArena_;
  std::vector<T*> blocks_;  // past size() / kBlockItems: kept by clear for the items after
  std::size_t count_ = 0;
};

}  // namespace qrtrans
