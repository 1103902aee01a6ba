// Reader utilities: texts that tolerate null, file-name tails, source-path
// normalisation and the small-block pool that model records and names come
// from.  The pool is process-wide and takes no lock; it is released as a
// whole with the model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mfc/cstring.h"

namespace objread {

// -1, 0 or 1 by unsigned byte order; 2 when either text is null.
int CompareTexts(const char* a, const char* b);
// Two texts, neither null, are equal.
inline bool SameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }
// Compares the part of path after its last '/' (else its last '\\') with
// name, ignoring case; 2 when either is null.
int CompareFileTails(const char* path, const char* name);
int CountChar(const char* text, char c);
// Field number (0-based) between separators; 0 when the text ends first or
// is null (result empty).  Fields of any length work.
int GetField(const char* text, char separator, int field, CString& result);

// FNV-1a over the length bytes at text: the key of the reader's own name
// sets (not the tables' HashName).
inline std::uint32_t TextKey(const char* text, std::size_t length) {
  std::uint32_t key = 2166136261u;
  for (std::size_t i = 0; i < length; ++i) key = (key ^ static_cast<unsigned char>(text[i])) * 16777619u;
  return key;
}

// Blocks of up to 192 bytes come from size classes in steps of 8; larger
// ones from the heap, recorded so that PoolRelease frees them too.
void* PoolAlloc(std::size_t size);
void PoolFree(void* block, std::size_t size);
// A block of size bytes cut to its first newSize bytes (0 < newSize <=
// size), which it keeps: a large block in place where the heap can, so that
// trimming a large table takes no second copy of it.
void* PoolShrink(void* block, std::size_t size, std::size_t newSize);
// A zeroed block of size bytes for records cut from it in turn, freed only
// by PoolRelease: a block of PoolChunkBytes or more in large pages where the
// system has them, as the pool's own chunks.
void* PoolTakeBlock(std::size_t size);
std::size_t PoolChunkBytes();
// From PoolBeginRelease until PoolRelease frees everything at once, frees
// of pool blocks do nothing (the model's teardown need not give back each
// record).
void PoolBeginRelease();
bool PoolReleasing();
void PoolRelease();

// Copies of texts, pool blocks of any length (freed with the pool without
// being read).  A null text is copied as empty.
char* DupText(const char* text);
void FreeText(char* text);
char* AllocTextBytes(int size);
// A copy of the part after the last '/' or '\\'.
char* DupFileTail(const char* path);

// Trims blanks and separators, keeps a drive ("C:\") or a leading "/" as
// the root, drops empty and "." components, folds "..", and joins with
// '\\' (with '/' when the path uses only '/').  0 for a null text.
int NormalizePath(const char* text, CString& result);

// An owned pool text, or one borrowed from another PoolText (Share).
class PoolText {
 public:
  PoolText() = default;
  explicit PoolText(const char* text) : m_text(text ? DupText(text) : nullptr) {}
  PoolText(const PoolText&) = delete;
  PoolText& operator=(const PoolText&) = delete;
  ~PoolText() { Release(); }
  void Set(const char* text) {
    char* copy = text ? DupText(text) : nullptr;
    Release();
    m_text = copy;
  }
  // A copy of the length bytes at text (not terminated).
  void Set(const char* text, std::size_t length) {
    char* copy = AllocTextBytes(static_cast<int>(length + 1));
    if (copy) {
      std::memcpy(copy, text, length);
      copy[length] = '\0';
    }
    Release();
    m_text = copy;
  }
  // A text of AllocTextBytes, which this now owns.
  void Adopt(char* text) {
    Release();
    m_text = text;
  }
  // The owner's text without a copy of its own: the owner outlives this
  // and keeps its text.  (Copies are at least 2-aligned: the low bit marks
  // a borrowed text.)
  void Share(const PoolText& owner) {
    Release();
    m_text = owner.Get() ? reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(owner.Get()) | kBorrowed) : nullptr;
  }
  const char* Get() const {
    return reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(m_text) & ~kBorrowed);
  }
  bool Empty() const { return !Get() || !*Get(); }

 private:
  static constexpr std::uintptr_t kBorrowed = 1;
  void Release() {
    if (!(reinterpret_cast<std::uintptr_t>(m_text) & kBorrowed)) FreeText(m_text);
    m_text = nullptr;
  }
  char* m_text = nullptr;
};

// Routes a record class's allocations to the pool with its own size.
template <class T>
class MemoryAllocator {
 public:
  static void* operator new(std::size_t size) { return PoolAlloc(size); }
  static void operator delete(void* block, std::size_t size) { PoolFree(block, size); }
};

}  // namespace objread
