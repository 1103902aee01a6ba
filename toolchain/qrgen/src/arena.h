// The seven arenas everything of the code generator is allocated from:
// chains of 64 KiB zero-filled chunks, reset as wholes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string_view>
#include <vector>

namespace qrgen {

constexpr int kArenaCount = 7;
constexpr std::size_t kChunkSize = 65536;
// The largest request a chunk takes (what it holds behind a 4-byte link word).
constexpr std::size_t kChunkPayload = kChunkSize - 4;
// Every object is placed at this alignment; a chunk's header takes one such
// unit and its bytes are enough for kChunkPayload behind it.
constexpr std::size_t kArenaAlign = alignof(std::max_align_t);
constexpr std::size_t kChunkHeader = kArenaAlign;
constexpr std::size_t kChunkBytes = (kChunkHeader + kChunkPayload + kArenaAlign - 1) & ~(kArenaAlign - 1);

class Arenas {
 public:
  // fail(number) reports the fatal message of a failed allocation and does
  // not return.
  explicit Arenas(std::function<void(int)> fail) : fail_(std::move(fail)) {}
  ~Arenas() { freeAll(); }
  Arenas(const Arenas&) = delete;
  Arenas& operator=(const Arenas&) = delete;

  // Allocates one zero-filled chunk per arena.
  void start();
  // size bytes, zero-filled and aligned for any object; a size over
  // kChunkPayload once raised to a multiple of 4 is fatal.
  void* alloc(int arena, std::size_t size);
  // A zero-filled table of count pointers.  Its limit is that of count
  // 4-byte entries, the width the request limit was set for; a table of
  // this host's wider pointers that outgrows a chunk gets a block of its
  // own, freed with the arena's chunks.
  template <class T>
  T** table(int arena, std::size_t count) {
    return static_cast<T**>(pointers(arena, count));
  }
  template <class T>
  T* make(int arena) {
    return new (alloc(arena, sizeof(T))) T();
  }
  char* strdup(int arena, std::string_view text);
  // Frees every chunk but the oldest, which is cleared for reuse.
  void reset(int arena);
  void freeAll();
  // Chunks the arena holds (tests).
  std::size_t chunks(int arena) const { return arenas_[arena].chunks.size(); }
  // How many times the arena was reset: pointers into it taken at another
  // generation are stale.
  std::uint32_t generation(int arena) const { return arenas_[arena].generation; }

  // While set, a failed allocation is 142 (naming the function) instead of
  // 130 or 140.
  bool optimising = false;

 private:
  void* pointers(int arena, std::size_t count);
  struct Arena {
    std::vector<unsigned char*> chunks;  // oldest first
    std::vector<void*> blocks;           // tables too large for a chunk
    std::size_t used = kChunkHeader;
    bool touched = false;
    std::uint32_t generation = 0;
  };
  unsigned char* newChunk();
  Arena arenas_[kArenaCount];
  std::function<void(int)> fail_;
};

}  // namespace qrgen
