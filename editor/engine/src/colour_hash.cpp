// PointerHash: the word hash of the keyword groups.
#include <cstring>

#include "engine/decor.h"

namespace {

constexpr LONG kInitialBuckets = 8;
constexpr LONG kInitialChainLimit = 10;
constexpr LONG kMaxBuckets = 65536;
constexpr LONG kMaxChainLimit = 65535;

}  // namespace

PointerHash::PointerHash()
    : m_pBuckets(new PointerHashBucket[kInitialBuckets]()),
      m_bucketCount(kInitialBuckets),
      m_modulus(kInitialBuckets),
      m_entryCount(0),
      m_pLastEntry(nullptr),
      m_pLastBucket(nullptr),
      m_chainLimit(kInitialChainLimit) {}

PointerHash::~PointerHash() {
  Reset();
  // Reset leaves a bucket array of its own for the next additions.
  delete[] m_pBuckets;
}

DWORD PointerHash::HashKey(const char* key) {
  DWORD h = 0;
  for (const char* p = key; *p != '\0'; ++p) {
    h = (h << 4) + static_cast<DWORD>(static_cast<LONG>(static_cast<signed char>(*p)));
    const DWORD g = h & 0xF0000000u;
    if (g != 0) {
      h ^= g >> 24;
      h &= ~g;
    }
  }
  return h;
}

// The largest prime below each bucket count of 8 .. 65536.
LONG PointerHash::ModulusFor(LONG bucketCount) {
  static const LONG kPrimes[] = {7, 13, 31, 61, 127, 251, 509, 1021, 2039, 4093, 8191, 16381, 32749, 65521};
  LONG count = 8;
  for (const LONG prime : kPrimes) {
    if (count == bucketCount) return prime;
    count *= 2;
  }
  return 1;
}

void PointerHash::Insert(PointerHashEntry* entry, PointerHashBucket* bucket) {
  entry->m_pPrev = nullptr;
  entry->m_pNext = bucket->m_pHead;
  if (bucket->m_pHead != nullptr) bucket->m_pHead->m_pPrev = entry;
  bucket->m_pHead = entry;
  ++bucket->m_count;
}

BOOL PointerHash::Add(LONG value, const char* key) {
  if (value == 0 || key == nullptr || *key == '\0') return FALSE;
  if (m_pBuckets == nullptr) return FALSE;
  auto* entry = new PointerHashEntry{value, nullptr, nullptr, HashKey(key), key};
  LONG index = static_cast<LONG>(entry->m_hash % static_cast<DWORD>(m_modulus));
  if (index >= m_bucketCount) {
    delete entry;
    return FALSE;
  }
  while (m_pBuckets[index].m_count >= m_chainLimit) {
    if (!Rehash()) {
      delete entry;
      Reset();
      return FALSE;
    }
    index = static_cast<LONG>(entry->m_hash % static_cast<DWORD>(m_modulus));
    if (index >= m_bucketCount) {
      delete entry;
      return FALSE;
    }
  }
  Insert(entry, &m_pBuckets[index]);
  ++m_entryCount;
  return TRUE;
}

LONG PointerHash::Lookup(const char* key) {
  m_pLastEntry = nullptr;
  m_pLastBucket = nullptr;
  if (key == nullptr || m_pBuckets == nullptr) return 0;
  const DWORD hash = HashKey(key);
  const LONG index = static_cast<LONG>(hash % static_cast<DWORD>(m_modulus));
  if (index >= m_bucketCount) return 0;
  for (PointerHashEntry* e = m_pBuckets[index].m_pHead; e != nullptr; e = e->m_pNext) {
    if (e->m_hash == hash && e->m_key == key) {
      m_pLastEntry = e;
      m_pLastBucket = &m_pBuckets[index];
      return e->m_value;
    }
  }
  return 0;
}

void PointerHash::Reset() {
  if (m_pBuckets != nullptr) {
    for (LONG i = 0; i < m_bucketCount; ++i) {
      PointerHashEntry* e = m_pBuckets[i].m_pHead;
      while (e != nullptr) {
        PointerHashEntry* next = e->m_pNext;
        delete e;
        e = next;
      }
    }
    delete[] m_pBuckets;
  }
  // An empty table of the initial size, ready for new words.
  m_pBuckets = new PointerHashBucket[kInitialBuckets]();
  m_bucketCount = kInitialBuckets;
  m_modulus = kInitialBuckets;
  m_entryCount = 0;
  m_pLastEntry = nullptr;
  m_pLastBucket = nullptr;
  m_chainLimit = kInitialChainLimit;
}

BOOL PointerHash::Rehash() {
  if (m_pBuckets == nullptr) return FALSE;
  std::vector<PointerHashEntry*> entries;
  entries.reserve(static_cast<size_t>(m_entryCount));
  for (LONG i = 0; i < m_bucketCount; ++i)
    for (PointerHashEntry* e = m_pBuckets[i].m_pHead; e != nullptr; e = e->m_pNext) entries.push_back(e);
  m_pLastEntry = nullptr;
  m_pLastBucket = nullptr;

  for (;;) {
    for (PointerHashEntry* e : entries) e->m_pNext = e->m_pPrev = nullptr;
    if (m_bucketCount < kMaxBuckets) {
      delete[] m_pBuckets;
      m_bucketCount *= 2;
      m_pBuckets = new PointerHashBucket[static_cast<size_t>(m_bucketCount)]();
      m_modulus = ModulusFor(m_bucketCount);
    } else if (m_chainLimit >= kMaxChainLimit) {
      // Give up: the entries are no longer in the buckets, so free them here.
      for (PointerHashEntry* e : entries) delete e;
      for (LONG i = 0; i < m_bucketCount; ++i) m_pBuckets[i] = PointerHashBucket{0, nullptr};
      Reset();
      return FALSE;
    } else {
      m_chainLimit *= 2;
      for (LONG i = 0; i < m_bucketCount; ++i) m_pBuckets[i] = PointerHashBucket{0, nullptr};
    }
    bool placed = true;
    for (PointerHashEntry* e : entries) {
      PointerHashBucket& bucket = m_pBuckets[e->m_hash % static_cast<DWORD>(m_modulus)];
      if (bucket.m_count >= m_chainLimit) {
        placed = false;
        break;
      }
      Insert(e, &bucket);
    }
    if (placed) return TRUE;
  }
}
