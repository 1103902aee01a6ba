// Arenas: chains of zeroed 4096-byte blocks from which records are taken
// and which are released only as a whole.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qrparse {

class Reporter;

class Arenas {
 public:
  static constexpr int kCount = 8;
  static constexpr std::size_t kBlockSize = 4096;
  static constexpr std::size_t kLargest = 4092;  // what a block holds after its link word

  explicit Arenas(Reporter& reporter);

  // Zeroed memory; fatal 130 for a request above kLargest.
  void* allocArea(int arena, std::size_t size);
  const char* saveString(int arena, std::string_view text);
  // Frees every block but the oldest, which is zeroed for reuse.
  void resetArea(int arena);
  void freeAreas();

  template <class T>
  T* make(int arena) {
    static_assert(std::is_trivially_destructible_v<T>, "arena records are never destroyed");
    return new (allocArea(arena, sizeof(T))) T();
  }

 private:
  struct Chain {
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    std::vector<std::unique_ptr<char[]>> texts;  // texts too long for a block
    std::size_t used = 0;                        // in the newest block
  };
  void newBlock(Chain& chain);

  Reporter& reporter_;
  std::array<Chain, kCount> chains_;
};

}  // namespace qrparse
