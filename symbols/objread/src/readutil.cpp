#include "objread/readutil.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "win/virtualmem.h"

namespace objread {

int CompareTexts(const char* a, const char* b) {
  if (!a || !b) return 2;
  const int c = std::strcmp(a, b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {
const char* FileTail(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash) return slash + 1;
  const char* back = std::strrchr(path, '\\');
  return back ? back + 1 : path;
}
}  // namespace

int CompareFileTails(const char* path, const char* name) {
  if (!path || !name) return 2;
  const CString tail(FileTail(path));
  const int c = tail.CompareNoCase(name);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CountChar(const char* text, char c) {
  int n = 0;
  if (text)
    for (; *text; ++text)
      if (*text == c) ++n;
  return n;
}

int GetField(const char* text, char separator, int field, CString& result) {
  result.Empty();
  if (!text || field < 0) return 0;
  const char* p = text;
  for (int i = 0; i < field; ++i) {
    const char* next = std::strchr(p, separator);
    if (!next) return 0;
    p = next + 1;
  }
  const char* end = std::strchr(p, separator);
  result = CString(p, static_cast<int>(end ? end - p : std::strlen(p)));
  return 1;
}

// ---- pool ----

namespace {
constexpr std::size_t kStep = 8;
constexpr std::size_t kLargest = 192;         // a function record is among the small blocks
constexpr std::size_t kChunkBytes = 2 << 20;  // one large page
constexpr std::size_t kClasses = kLargest / kStep;
// The least cut a large block takes in place.
constexpr std::size_t kInPlaceCut = 4096;

// A large block is preceded by its links, so that freeing one takes
// constant time however many are held.
struct alignas(16) LargeNode {
  LargeNode* prev;
  LargeNode* next;
};

// Small blocks are cut from the current chunk in turn; a freed block goes
// to its class's free list and is taken again first.  Chunks come fresh
// from the system, so untouched blocks cost nothing: the first from the
// heap, the others (a large model's) in large pages where the system has
// them, so that a large model costs few page faults.
struct Chunk {
  void* bytes;
  bool paged;  // from VirtualAlloc
};

struct Pool {
  void* freeLists[kClasses] = {};
  bool classMade[kClasses] = {};
  std::vector<Chunk> chunks;
  std::uint8_t* cut = nullptr;
  std::uint8_t* cutEnd = nullptr;
  LargeNode* large = nullptr;
  bool releasing = false;
};

// Constant-initialised: no guard on each block taken.
constinit Pool objreadPool;

inline Pool& ThePool() { return objreadPool; }

std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }

// A fresh chunk to cut from; false when the system has none.  Apart from
// the blocks' path, which stays short.
[[gnu::noinline]] bool NewChunk(Pool& pool) {
  bool paged = !pool.chunks.empty();
  auto* chunk = paged ? static_cast<std::uint8_t*>(VirtualAlloc(
                            nullptr, kChunkBytes, MEM_COMMIT | MEM_RESERVE | MEM_LARGE_PAGES, PAGE_READWRITE))
                      : nullptr;
  if (!chunk) {
    paged = false;
    chunk = static_cast<std::uint8_t*>(std::calloc(1, kChunkBytes));
  }
  if (!chunk) return false;
  pool.chunks.push_back(Chunk{chunk, paged});
  pool.cut = chunk;
  pool.cutEnd = chunk + kChunkBytes;
  return true;
}

void* TakeSmall(std::size_t cls) {
  Pool& pool = ThePool();
  pool.classMade[cls] = true;
  if (void* block = pool.freeLists[cls]) {
    void* next;
    std::memcpy(&next, block, sizeof next);
    pool.freeLists[cls] = next;
    std::memset(block, 0, sizeof next);
    return block;
  }
  const std::size_t blockSize = (cls + 1) * kStep;
  if (static_cast<std::size_t>(pool.cutEnd - pool.cut) < blockSize && !NewChunk(pool)) return nullptr;
  void* block = pool.cut;
  pool.cut += blockSize;
  return block;
}

[[gnu::noinline]] void* TakeLarge(std::size_t size) {
  auto* node = static_cast<LargeNode*>(std::malloc(sizeof(LargeNode) + size));
  if (!node) return nullptr;
  Pool& pool = ThePool();
  node->prev = nullptr;
  node->next = pool.large;
  if (pool.large) pool.large->prev = node;
  pool.large = node;
  return node + 1;
}

void GiveSmall(void* block, std::size_t cls) {
  Pool& pool = ThePool();
  // A block of a class not taken since the last release is stale.
  if (pool.releasing || !pool.classMade[cls]) return;
  void* next = pool.freeLists[cls];
  std::memcpy(block, &next, sizeof next);
  pool.freeLists[cls] = block;
}
}  // namespace

void* PoolAlloc(std::size_t size) {
  if (size == 0) return nullptr;
  if (size <= kLargest) return TakeSmall(ClassOf(size));
  return TakeLarge(size);
}

void PoolFree(void* block, std::size_t size) {
  if (!block || size == 0) return;
  if (size <= kLargest) {
    GiveSmall(block, ClassOf(size));
    return;
  }
  Pool& pool = ThePool();
  if (pool.releasing) return;
  LargeNode* node = static_cast<LargeNode*>(block) - 1;
  if (node->prev)
    node->prev->next = node->next;
  else
    pool.large = node->next;
  if (node->next) node->next->prev = node->prev;
  std::free(node);
}

void* PoolShrink(void* block, std::size_t size, std::size_t newSize) {
  if (!block || newSize >= size) return block;
  if (newSize <= kLargest || size - newSize < kInPlaceCut) {
    // A small block, or a small cut: a block of its own, as the heap keeps
    // small tails in lists of their sizes that outlive the pool.
    void* fitted = PoolAlloc(newSize);
    if (!fitted) {
      if (newSize > kLargest) return block;  // large either way: it stays as it was
      throw std::bad_alloc();
    }
    std::memcpy(fitted, block, newSize);
    PoolFree(block, size);
    return fitted;
  }
  LargeNode* node = static_cast<LargeNode*>(block) - 1;
  auto* moved = static_cast<LargeNode*>(std::realloc(node, sizeof(LargeNode) + newSize));
  if (!moved) return block;  // the block stays as it was, larger
  if (moved != node) {
    if (moved->prev)
      moved->prev->next = moved;
    else
      ThePool().large = moved;
    if (moved->next) moved->next->prev = moved;
  }
  return moved + 1;
}

void* PoolTakeBlock(std::size_t size) {
  if (size == 0) return nullptr;
  void* block = size >= kChunkBytes
                    ? VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE | MEM_LARGE_PAGES, PAGE_READWRITE)
                    : nullptr;
  const bool paged = block != nullptr;
  if (!block) block = std::calloc(1, size);
  if (!block) return nullptr;
  ThePool().chunks.push_back(Chunk{block, paged});
  return block;
}

std::size_t PoolChunkBytes() { return kChunkBytes; }

void PoolBeginRelease() { ThePool().releasing = true; }

bool PoolReleasing() { return ThePool().releasing; }

void PoolRelease() {
  Pool& pool = ThePool();
  for (LargeNode* node = pool.large; node;) {
    LargeNode* next = node->next;
    std::free(node);
    node = next;
  }
  pool.large = nullptr;
  for (const Chunk& chunk : pool.chunks)
    if (chunk.paged)
      VirtualFree(chunk.bytes, 0, MEM_RELEASE);
    else
      std::free(chunk.bytes);
  pool.chunks.clear();
  pool.cut = pool.cutEnd = nullptr;
  for (std::size_t i = 0; i < kClasses; ++i) {
    pool.freeLists[i] = nullptr;
    pool.classMade[i] = false;
  }
  pool.releasing = false;
}

// ---- texts ----

// Texts of every length are pool blocks: a pool being released frees them
// without reading them.
char* AllocTextBytes(int size) {
  if (size < 0) return nullptr;
  const auto n = static_cast<std::size_t>(size);
  return static_cast<char*>(PoolAlloc(n ? n : 1));
}

char* DupText(const char* text) {
  if (!text) text = "";
  const std::size_t n = std::strlen(text) + 1;
  char* copy = AllocTextBytes(static_cast<int>(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

void FreeText(char* text) {
  if (!text || PoolReleasing()) return;
  PoolFree(text, std::strlen(text) + 1);
}

char* DupFileTail(const char* path) {
  if (!path) return DupText("");
  const char* tail = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') tail = p + 1;
  return DupText(tail);
}

// ---- paths ----

int NormalizePath(const char* text, CString& result) {
  result.Empty();
  if (!text) return 0;
  std::string s(text);
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  auto trim = [&](auto pred) {
    size_t a = 0, b = s.size();
    while (a < b && pred(s[a])) ++a;
    while (b > a && pred(s[b - 1])) --b;
    s = s.substr(a, b - a);
  };
  trim([&](char c) { return isBlank(c) || c == '\\'; });
  std::string prefix;
  char sep = '\\';
  if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':') {
    prefix = s.substr(0, 2) + "\\";
    s.erase(0, 2);
    while (!s.empty() && s[0] == '\\') s.erase(0, 1);
  } else if (!s.empty() && s[0] == '/') {
    prefix = "/";
    sep = '/';
    while (!s.empty() && s[0] == '/') s.erase(0, 1);
  }
  if (prefix != "/" && s.find('/') != std::string::npos && s.find('\\') == std::string::npos && prefix.empty())
    sep = '/';
  while (!s.empty() && (s.back() == '/' || s.back() == '\\')) s.pop_back();

  std::vector<std::string> kept;
  size_t pos = 0;
  while (pos <= s.size()) {
    size_t end = s.find_first_of("\\/", pos);
    if (end == std::string::npos) end = s.size();
    std::string part = s.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!kept.empty() && kept.back() != "..")
        kept.pop_back();
      else
        kept.push_back(part);
      continue;
    }
    kept.push_back(part);
  }
  std::string joined = prefix;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i) joined += sep;
    joined += kept[i];
  }
  result = CString(joined);
  return 1;
}

}  // namespace objread
