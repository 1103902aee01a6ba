// The record pools: a shared arena of 4096-byte blocks for small requests
// and name texts, the heap for larger ones, and blocks of whole records for
// the four record kinds.  Nothing is returned before the pools go.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

#include "qrbind/records.h"

namespace qrbind {

class Pools {
 public:
  static constexpr std::size_t kArenaBlock = 4096;
  static constexpr std::size_t kArenaLimit = 1024;  // larger requests go to the heap one by one

  using Allocate = void* (*)(std::size_t);
  // exhausted(bytes) is called when the heap refuses memory; it must not
  // return (the linker reports fatal 131 there).
  explicit Pools(std::function<void(std::size_t)> exhausted, Allocate allocate = nullptr);
  ~Pools();
  Pools(const Pools&) = delete;
  Pools& operator=(const Pools&) = delete;

  // n bytes from the arena (or the heap above kArenaLimit), zeroed.
  void* take(std::size_t n);
  // A copy of the text with its terminating zero.
  const char* copyName(std::string_view text);
  // A cleared record of any kind from the arena.
  template <class T>
  T* arenaRecord() {
    static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= 8);
    return new (take(sizeof(T))) T{};
  }

  InputSection* newSection() { return sections_.take(*this); }
  PublicSymbol* newPublic() { return publics_.take(*this); }
  ExternalSymbol* newExternal() {
    ExternalSymbol* e = externals_.take(*this);
    e->outputIndex = 0xFFFFFFFFu;
    return e;
  }
  LocalName* newLocalName() { return localNames_.take(*this); }

 private:
  template <class T, std::size_t PerBlock>
  struct RecordPool {
    static_assert(std::is_trivially_destructible_v<T>);
    T* block = nullptr;
    std::size_t used = PerBlock;
    T* take(Pools& p) {
      if (used == PerBlock) {
        block = static_cast<T*>(p.heap(sizeof(T) * PerBlock, sizeof(T)));
        used = 0;
      }
      return new (block + used++) T{};
    }
  };

  void* heap(std::size_t bytes, std::size_t reported);

  std::function<void(std::size_t)> exhausted_;
  Allocate allocate_;
  std::vector<void*> blocks_;
  char* current_ = nullptr;
  char* end_ = nullptr;
  RecordPool<InputSection, 32> sections_;
  RecordPool<PublicSymbol, 128> publics_;
  RecordPool<ExternalSymbol, 128> externals_;
  RecordPool<LocalName, 128> localNames_;
};

}  // namespace qrbind
