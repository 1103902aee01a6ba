// The model's containers: a growable pointer array (PointerArray), the
// owning array (OMgrA), the name index (PointerHash / OMgrH) and the owning
// array with a name index (OMgrAH).  Arrays grow to a multiple of 64, at
// least doubling, so that building a table of many thousand entries stays
// linear; they are trimmed once when finished.  Name indexes keep chains of
// at most the chain limit by rehashing to a prime modulus.  Index nodes come from the
// pool, keys are borrowed from the elements.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "objread/readutil.h"

namespace objread {

std::uint32_t HashName(const char* text);
// The modulus for a number of bucket lists (the largest prime below it).
std::uint32_t ModulusFor(std::int32_t lists);

// Shell sort of count elements at items: gap from count/2, halved after
// each pass; `before(a, b)` is true when a must come before b, `swap(i, j)`
// exchanges two positions.
template <class E, class Before, class Swap>
void ShellSortItems(E* items, std::int32_t count, Before before, Swap swap) {
  for (std::int32_t gap = count / 2; gap > 0; gap /= 2)
    for (std::int32_t i = 0; i + gap < count; ++i)
      for (std::int32_t j = i; j >= 0 && before(items[j + gap], items[j]); j -= gap) swap(j, j + gap);
}

// The same arrangement as ShellSortItems for values that move by copy:
// each pass's element shifts the greater ones up by the gap and lands once
// (the swaps' chain, one write a step).  True when any element moved.
template <class E, class Before>
bool ShellSortValues(E* items, std::int32_t count, Before before) {
  bool moved = false;
  for (std::int32_t gap = count / 2; gap > 0; gap /= 2)
    for (std::int32_t i = gap; i < count; ++i) {
      const E x = items[i];
      std::int32_t j = i - gap;
      if (!before(x, items[j])) continue;
      do {
        items[j + gap] = items[j];
        j -= gap;
      } while (j >= 0 && before(x, items[j]));
      items[j + gap] = x;
      moved = true;
    }
  return moved;
}

// Sorts items by a 32-bit key(item), equal keys in the order they came: a
// radix sort in three passes of 11 bits, leaving out a pass whose digit
// every key shares.
template <class E, class Key>
void RadixSortBy(std::vector<E>& items, Key key) {
  const std::size_t n = items.size();
  if (n < 2) return;
  constexpr int kBits = 11, kPasses = 3;
  constexpr std::uint32_t kBuckets = 1u << kBits, kMask = kBuckets - 1;
  std::vector<std::size_t> counts(kPasses * kBuckets, 0);
  for (const E& e : items) {
    const std::uint32_t k = key(e);
    for (int p = 0; p < kPasses; ++p) ++counts[p * kBuckets + ((k >> (p * kBits)) & kMask)];
  }
  std::vector<E> other(n);
  for (int p = 0; p < kPasses; ++p) {
    std::size_t* c = &counts[p * kBuckets];
    const int shift = p * kBits;
    if (c[(key(items[0]) >> shift) & kMask] == n) continue;
    std::size_t at = 0;
    for (std::uint32_t b = 0; b < kBuckets; ++b) {
      const std::size_t here = c[b];
      c[b] = at;
      at += here;
    }
    for (const E& e : items) other[c[(key(e) >> shift) & kMask]++] = e;
    items.swap(other);
  }
}

// A symbol table's slot holds a symbol or the mark (low bit set) of an
// assembler-local label kept in its read form, made a symbol when a
// question first reaches it; slots of other tables hold their elements.
class OISym;
inline bool IsLabelMark(const OISym* slot) { return (reinterpret_cast<std::uintptr_t>(slot) & 1) != 0; }
OISym* MakeLabelSymbol(const OISym* mark);
inline OISym* ResolveSlot(OISym* slot) { return IsLabelMark(slot) ? MakeLabelSymbol(slot) : slot; }
template <class T>
T* ResolveSlot(T* slot) {
  return slot;
}
// Deletes a slot's element (a label's symbol only when it was made).
void DeleteSlot(OISym* slot);
template <class T>
void DeleteSlot(T* slot) {
  delete slot;
}

// How many elements ahead a pass over a table's elements asks for theirs
// to be read: they lie wherever the pool cut them.
constexpr std::int32_t kAhead = 12;

// Tables and their slots are pool blocks like the records they hold: made
// without the heap's bookkeeping, and freed at once with the model.
template <class T>
class PointerArray {
 public:
  PointerArray() = default;
  PointerArray(const PointerArray&) = delete;
  PointerArray& operator=(const PointerArray&) = delete;
  virtual ~PointerArray() { FreeSlots(m_items, m_allocated); }
  static void* operator new(std::size_t size) { return PoolAlloc(size); }
  static void operator delete(void* block, std::size_t size) { PoolFree(block, size); }

  void Add(T* element) {
    if (!element) return;
    if (m_count >= m_capacity) m_capacity = std::max((m_count / 64 + 1) * 64, m_count / 32 * 64);
    if (m_count >= m_allocated) {
      // The capacity is reached in doublings from 8, so that the many small
      // tables hold little.
      const std::int32_t allocated = std::min(m_capacity, std::max(8, m_allocated * 2));
      T** items = NewSlots(allocated);
      for (std::int32_t i = 0; i < m_count; ++i) items[i] = m_items[i];
      FreeSlots(m_items, m_allocated);
      m_items = items;
      m_allocated = allocated;
    }
    m_items[m_count++] = element;
    OnAdded(element);
  }
  T* GetAt(std::int32_t index) const {
    if (index < 0 || index >= m_count) return nullptr;
    T* slot = m_items[index];
    T* element = ResolveSlot(slot);
    if (element != slot) m_items[index] = element;
    return element;
  }
  std::int32_t GetCount() const { return m_count; }
  std::int32_t GetCapacity() const { return m_capacity; }
  void Swap(std::int32_t a, std::int32_t b) {
    if (!GetAt(a) || !GetAt(b)) return;
    BeforeReorder();
    T* t = m_items[a];
    m_items[a] = m_items[b];
    m_items[b] = t;
  }
  void Detach() {
    for (std::int32_t i = 0; i < m_count; ++i) m_items[i] = nullptr;
  }
  void Trim() {
    if (m_count <= 0) return;
    if (m_allocated == m_count) {  // holds no spare slot: only the capacity goes down
      m_capacity = m_count;
      return;
    }
    m_items = static_cast<T**>(PoolShrink(m_items, static_cast<std::size_t>(m_allocated) * sizeof(T*),
                                          static_cast<std::size_t>(m_count) * sizeof(T*)));
    m_capacity = m_allocated = m_count;
  }
  // Binary searches over an array in ascending order of key(element): the
  // last position whose key is <= value (-1 when none), and the first
  // position whose key is >= value (the count when none).
  template <class V, class Key>
  std::int32_t LastAtOrBelow(V value, Key key) const {
    std::int32_t lo = -1, hi = m_count - 1;
    while (lo < hi) {
      const std::int32_t mid = (lo + hi + 1) / 2;
      if (key(m_items[mid]) <= value)
        lo = mid;
      else
        hi = mid - 1;
    }
    return lo;
  }
  template <class V, class Key>
  std::int32_t LowerBound(V value, Key key) const {
    std::int32_t lo = 0, hi = m_count;
    while (lo < hi) {
      const std::int32_t mid = lo + (hi - lo) / 2;
      if (key(m_items[mid]) < value)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  // No element comes before its predecessor (for a strict weak order:
  // the array is in order).
  template <class Before>
  bool InOrder(Before before) const {
    for (std::int32_t i = 1; i < m_count; ++i)
      if (before(m_items[i], m_items[i - 1])) return false;
    return true;
  }
  // ShellSortItems over the elements.
  template <class Before>
  void ShellSort(Before before) {
    if (InOrder(before)) return;  // nothing would move
    ShellSortItems(m_items, m_count, before, [this](std::int32_t a, std::int32_t b) { Swap(a, b); });
  }

 protected:
  static T** NewSlots(std::int32_t n) { return static_cast<T**>(PoolAlloc(static_cast<std::size_t>(n) * sizeof(T*))); }
  static void FreeSlots(T** slots, std::int32_t n) {
    if (slots) PoolFree(slots, static_cast<std::size_t>(n) * sizeof(T*));
  }
  virtual void OnAdded(T*) {}
  // Before elements change places (a table that indexes its elements late
  // takes them in the order they came).
  virtual void BeforeReorder() {}
  std::int32_t m_count = 0;
  T** m_items = nullptr;
  std::int32_t m_capacity = 0;   // as the growth rule gives it
  std::int32_t m_allocated = 0;  // slots held, at most the capacity
};

template <class T>
class OMgrA : public PointerArray<T> {
 public:
  ~OMgrA() override {
    for (std::int32_t i = 0; i < this->m_count; ++i) {
      // The element ahead read while this one goes (a label's mark is none).
      if (i + kAhead < this->m_count && !(reinterpret_cast<std::uintptr_t>(this->m_items[i + kAhead]) & 1))
        __builtin_prefetch(this->m_items[i + kAhead]);
      DeleteSlot(this->m_items[i]);
    }
  }
  T* Last() const { return ResolveSlot(m_last); }
  std::int32_t m_finished = 0;

 protected:
  void OnAdded(T* element) override { m_last = element; }
  T* m_last = nullptr;
};

// A name index over elements owned elsewhere.
template <class T>
class PointerHash {
 public:
  struct Node : MemoryAllocator<Node> {
    T* element = nullptr;
    Node* next = nullptr;
    std::uint32_t hash = 0;
    const char* key = nullptr;
  };
  struct List {
    std::int32_t count = 0;
    Node* first = nullptr;
  };

  // The lists are made at the first insertion.
  PointerHash() = default;
  PointerHash(const PointerHash&) = delete;
  PointerHash& operator=(const PointerHash&) = delete;
  virtual ~PointerHash() { Reset(); }

  int Insert(T* element, const char* key) {
    if (!element || !key || !*key) return 0;
    return InsertHashed(element, key, HashName(key));
  }
  // As Insert, with HashName(key) given.
  int InsertHashed(T* element, const char* key, std::uint32_t hash) {
    IndexPending();
    return Place(element, key, hash);
  }

 protected:
  // Elements a derived table keeps to index later go in here, before the
  // index is looked at or takes another.
  virtual void IndexPending() {}
  int Place(T* element, const char* key, std::uint32_t hash) {
    if (!element || !key || !*key) return 0;
    if (m_listCount == 0) return 0;  // reset
    if (!m_lists) AllocateLists();
    Node* node = new Node;
    if (!node) return 0;
    node->element = element;
    node->hash = hash;
    node->key = key;
    for (;;) {
      List* list = ListFor(node->hash);
      if (list && (list->count == 0 || list->count < m_chainLimit)) {
        node->next = list->first;
        list->first = node;
        ++list->count;
        ++m_entries;
        return 1;
      }
      if (!Rehash()) {
        delete node;
        Reset();
        return 0;
      }
    }
  }

 public:
  T* Find(const char* name) {
    IndexPending();
    m_cursor = nullptr;
    if (!name || !*name || !m_lists) return nullptr;
    return FindHashed(name, HashName(name));
  }
  // As Find, with HashName(name) given.
  T* FindHashed(const char* name, std::uint32_t h) {
    IndexPending();
    m_cursor = nullptr;
    if (!name || !*name || !m_lists) return nullptr;
    List* list = ListFor(h);
    if (!list) return nullptr;
    for (Node* n = list->first; n; n = n->next)
      if (n->hash == h && std::strcmp(n->key, name) == 0) {
        m_cursor = n;
        m_cursorList = static_cast<std::int32_t>(list - m_lists);
        return ResolveSlot(n->element);
      }
    return nullptr;
  }

  // The next element of that name after the cursor, further down the chain.
  T* FindNext(const char* name) {
    IndexPending();
    if (!name || !*name) return nullptr;
    if (!m_cursor) return Find(name);
    const std::uint32_t h = HashName(name);
    for (Node* n = m_cursor->next; n; n = n->next)
      if (n->hash == h && std::strcmp(n->key, name) == 0) {
        m_cursor = n;
        return ResolveSlot(n->element);
      }
    m_cursor = nullptr;
    return nullptr;
  }

  void Reset() {
    if (m_lists) {
      // Nodes are pool blocks: a pool being released frees them at once.
      for (std::int32_t i = 0; i < m_listCount && !PoolReleasing(); ++i)
        for (Node* n = m_lists[i].first; n;) {
          Node* next = n->next;
          delete n;
          n = next;
        }
      delete[] m_lists;
    }
    m_lists = nullptr;
    m_listCount = 0;
    m_entries = 0;
    m_cursor = nullptr;
    m_cursorList = 0;
  }

  std::int32_t ListCount() {
    IndexPending();
    return m_listCount;
  }
  std::uint32_t Modulus() {
    IndexPending();
    return m_modulus;
  }
  std::int32_t Entries() {
    IndexPending();
    return m_entries;
  }
  std::int32_t ChainLimit() {
    IndexPending();
    return m_chainLimit;
  }

 private:
  void AllocateLists() { m_lists = new List[static_cast<size_t>(m_listCount)](); }
  List* ListFor(std::uint32_t h) {
    // h % m_modulus by a multiplication (exact for every 32-bit h).
    const auto i = static_cast<std::uint32_t>((static_cast<unsigned __int128>(m_reciprocal * h) * m_modulus) >> 64);
    return i < static_cast<std::uint32_t>(m_listCount) && m_lists ? &m_lists[i] : nullptr;
  }
  bool Grow() {
    if (m_listCount < 65536) {
      delete[] m_lists;
      m_listCount *= 2;
      m_modulus = ModulusFor(m_listCount);
      m_reciprocal = ReciprocalOf(m_modulus);
      AllocateLists();
      return true;
    }
    if (m_chainLimit >= 65535) return false;
    for (std::int32_t i = 0; i < m_listCount; ++i) m_lists[i] = List{};
    m_chainLimit *= 2;
    return true;
  }
  bool Rehash() {
    if (!m_lists) return false;
    // The nodes in list order, in a buffer kept for the next rehash.
    thread_local std::vector<Node*> nodes;
    nodes.clear();
    for (std::int32_t i = 0; i < m_listCount; ++i)
      for (Node* n = m_lists[i].first; n; n = n->next) nodes.push_back(n);
    for (;;) {
      if (!Grow()) {
        // Hand the nodes back to lists so that Reset frees them.
        m_lists[0] = List{};
        for (Node* n : nodes) {
          n->next = m_lists[0].first;
          m_lists[0].first = n;
        }
        return false;
      }
      bool full = false;
      for (Node* n : nodes) {
        List* list = ListFor(n->hash);
        if (list->count != 0 && list->count >= m_chainLimit) {
          full = true;
          break;
        }
        n->next = list->first;
        list->first = n;
        ++list->count;
      }
      if (!full) break;
      for (std::int32_t i = 0; i < m_listCount; ++i) m_lists[i] = List{};
    }
    m_cursor = nullptr;
    return true;
  }

  List* m_lists = nullptr;
  std::int32_t m_listCount = 8;
  static constexpr std::uint64_t ReciprocalOf(std::uint32_t d) { return ~std::uint64_t{0} / d + 1; }
  std::uint32_t m_modulus = 7;
  std::uint64_t m_reciprocal = ReciprocalOf(7);
  std::int32_t m_entries = 0;
  Node* m_cursor = nullptr;
  std::int32_t m_cursorList = 0;
  std::int32_t m_chainLimit = 10;
};

template <class T>
class OMgrH : public PointerHash<T> {};

// A set of names for one pass that keeps the first of each name (the names
// a name index would hold), without the index's nodes: open addressing
// over (hash, text), texts borrowed.  `hash` is HashName(name).
class NameSet {
 public:
  // True when the set holds the name.
  bool Contains(const char* name, std::uint32_t hash) const {
    if (m_slots.empty()) return false;
    for (std::size_t i = SlotOf(hash);; i = (i + 1) & (m_slots.size() - 1)) {
      const Slot& s = m_slots[i];
      if (!s.name) return false;
      if (s.hash == hash && std::strcmp(s.name, name) == 0) return true;
    }
  }
  // Puts the name in; false when it was there.
  bool Insert(const char* name, std::uint32_t hash) {
    if ((m_count + 1) * 2 > m_slots.size()) Grow();
    for (std::size_t i = SlotOf(hash);; i = (i + 1) & (m_slots.size() - 1)) {
      Slot& s = m_slots[i];
      if (!s.name) {
        s = Slot{hash, name};
        ++m_count;
        return true;
      }
      if (s.hash == hash && std::strcmp(s.name, name) == 0) return false;
    }
  }
  std::size_t Count() const { return m_count; }

 private:
  struct Slot {
    std::uint32_t hash;
    const char* name;
  };
  // HashName leaves the low bits to the last characters: mixed first.
  std::size_t SlotOf(std::uint32_t hash) const {
    return static_cast<std::size_t>((std::uint64_t{hash} * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1);
  }
  void Grow() {
    std::vector<Slot> old(m_slots.empty() ? 1024 : m_slots.size() * 2, Slot{0, nullptr});
    old.swap(m_slots);
    m_count = 0;
    for (const Slot& s : old)
      if (s.name) Insert(s.name, s.hash);
  }
  std::vector<Slot> m_slots;
  std::size_t m_count = 0;
};

// The first element, in table order, whose address ranges hold an
// address: the answer of a scan over the table, found by a binary search.
// Built once from each element's ranges (half-open, up to 2^32); the
// boundaries of all ranges cut the address space into segments, each
// with the first element that covers it.
class AddressIndex {
 public:
  struct Range {
    std::uint64_t from, to;
  };
  // rangesOf(position, ranges) appends the ranges of the element at that
  // position.
  template <class RangesOf>
  void Build(std::int32_t count, RangesOf rangesOf) {
    struct Edge {
      std::uint64_t at;
      std::int32_t position;
      bool opens;
    };
    std::vector<Edge> edges;
    std::vector<Range> ranges;
    for (std::int32_t i = 0; i < count; ++i) {
      ranges.clear();
      rangesOf(i, ranges);
      for (const Range& r : ranges)
        if (r.from < r.to) {
          edges.push_back({r.from, i, true});
          edges.push_back({r.to, i, false});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.at < b.at; });
    m_starts.clear();
    m_first.clear();
    // How many ranges of each position are open, and the open positions.
    std::vector<std::int32_t> open(static_cast<std::size_t>(count), 0);
    std::set<std::int32_t> covering;
    for (std::size_t k = 0; k < edges.size();) {
      const std::uint64_t at = edges[k].at;
      for (; k < edges.size() && edges[k].at == at; ++k) {
        std::int32_t& n = open[static_cast<std::size_t>(edges[k].position)];
        if (edges[k].opens) {
          if (n++ == 0) covering.insert(edges[k].position);
        } else if (--n == 0) {
          covering.erase(edges[k].position);
        }
      }
      const std::int32_t first = covering.empty() ? -1 : *covering.begin();
      if (!m_first.empty() && m_first.back() == first) continue;
      m_starts.push_back(at);
      m_first.push_back(first);
    }
    m_starts.shrink_to_fit();
    m_first.shrink_to_fit();
    m_built = true;
  }
  bool Built() const { return m_built; }
  void Drop() {
    m_built = false;
    m_starts.clear();
    m_first.clear();
  }
  // The position of the first element holding the address; -1 when none.
  std::int32_t Find(std::uint32_t address) const {
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), std::uint64_t{address});
    return after == m_starts.begin() ? -1 : m_first[static_cast<std::size_t>(after - m_starts.begin() - 1)];
  }

 private:
  std::vector<std::uint64_t> m_starts;  // segment starts, ascending
  std::vector<std::int32_t> m_first;    // the first element of each segment, -1 none
  bool m_built = false;
};

// An owning array with a name index over the same elements.  Elements
// give their key through Name().
template <class T>
class OMgrAH : public OMgrA<T>, public OMgrH<T> {
 public:
  ~OMgrAH() override { this->Reset(); }
  void AddByName(T* element) {
    if (!element) return;
    if (const char* name = element->Name(); name && *name) this->Insert(element, name);
    this->Add(element);
  }
  // As AddByName, with HashName(element->Name()) given.
  void AddByNameHashed(T* element, std::uint32_t hash) {
    if (!element) return;
    if (const char* name = element->Name(); name && *name) this->InsertHashed(element, name, hash);
    this->Add(element);
  }
};

}  // namespace objread
