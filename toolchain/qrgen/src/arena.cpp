#include "arena.h"

#include <cstdlib>
#include <cstring>

namespace qrgen {

unsigned char* Arenas::newChunk() { return static_cast<unsigned char*>(std::calloc(1, kChunkBytes)); }

void Arenas::start() {
  for (Arena& a : arenas_) {
    if (!a.chunks.empty()) continue;
    unsigned char* c = newChunk();
    if (!c) fail_(140);
    a.chunks.push_back(c);
    a.used = kChunkHeader;
  }
}

void* Arenas::alloc(int arena, std::size_t size) {
  Arena& a = arenas_[arena];
  if (((size + 3) & ~static_cast<std::size_t>(3)) > kChunkPayload) fail_(optimising ? 142 : 130);
  size = (size + kArenaAlign - 1) & ~(kArenaAlign - 1);
  if (a.chunks.empty() || a.used + size > kChunkBytes) {
    unsigned char* c = newChunk();
    if (!c) fail_(optimising ? 142 : 140);
    a.chunks.push_back(c);
    a.used = kChunkHeader;
  }
  a.touched = true;
  void* p = a.chunks.back() + a.used;
  a.used += size;
  return p;
}

void* Arenas::pointers(int arena, std::size_t count) {
  if (((count * 4 + 3) & ~static_cast<std::size_t>(3)) > kChunkPayload) fail_(optimising ? 142 : 130);
  const std::size_t size = count * sizeof(void*);
  if (size <= kChunkPayload) return alloc(arena, size);
  Arena& a = arenas_[arena];
  void* block = std::calloc(1, size);
  if (!block) fail_(optimising ? 142 : 140);
  a.blocks.push_back(block);
  a.touched = true;
  return block;
}

char* Arenas::strdup(int arena, std::string_view text) {
  char* p = static_cast<char*>(alloc(arena, text.size() + 1));
  std::memcpy(p, text.data(), text.size());
  return p;
}

void Arenas::reset(int arena) {
  Arena& a = arenas_[arena];
  ++a.generation;
  for (void* b : a.blocks) std::free(b);
  a.blocks.clear();
  if (!a.touched || a.chunks.empty()) return;
  std::size_t used = a.chunks.size() == 1 ? a.used : kChunkBytes;
  for (std::size_t i = 1; i < a.chunks.size(); ++i) std::free(a.chunks[i]);
  a.chunks.resize(1);
  std::memset(a.chunks[0] + kChunkHeader, 0, used - kChunkHeader);
  a.used = kChunkHeader;
  a.touched = false;
}

void Arenas::freeAll() {
  for (Arena& a : arenas_) {
    for (unsigned char* c : a.chunks) std::free(c);
    a.chunks.clear();
    for (void* b : a.blocks) std::free(b);
    a.blocks.clear();
    a.used = kChunkHeader;
    a.touched = false;
  }
}

}  // namespace qrgen
