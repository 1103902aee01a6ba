/*
 * Finds and creates symbols and sections by name. Symbol lookups hash the name and probe an
 * open-addressed index whose slots point into the symbol table, while sections go through a
 * standard map. A deleted symbol keeps its slot, so probes still pass over it, but lookups treat
 * it as absent and the next creation under that name takes the slot over.
 */
#include "symbols.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qrtrans {

namespace {

// Up to eight bytes of a name as a little-endian word.
std::uint64_t wordOf(const char* p, std::size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    if (count == 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      return w;
    }
  }
  std::uint64_t w = 0;
  for (std::size_t i = 0; i < count; ++i) w |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  return w;
}

}  // namespace

std::uint64_t nameHash(std::string_view name) {
  const std::size_t n = name.size();
  const char* p = name.data();
  const std::uint64_t lo = wordOf(p, std::min<std::size_t>(n, 8));
  const std::uint64_t hi = n > 8 ? wordOf(p + 8, std::min<std::size_t>(n - 8, 8)) : 0;
  std::uint64_t h = nameWordsHash(lo, hi, n);
  // Bytes past 16 are folded in eight at a time: a 20-byte name gets one more round, over its last
  // 4 bytes.
  for (std::size_t i = 16; i < n; i += 8) h = nameWordsHash(h ^ wordOf(p + i, std::min<std::size_t>(n - i, 8)), 0, n);
  return h;
}

// Needs a non-empty index, whose size is a power of two so that the mask wraps the probe. The loop
// ends because the index is kept at most half full, leaving a free slot to stop at.
SymbolTable::IndexSlot& SymbolTable::slotFor(std::string_view name, std::uint64_t hash) {
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
    IndexSlot& slot = index_[i];
    if (!slot.entry || (slot.hash == hash && slot.entry->name == name)) return slot;
  }
}

void SymbolTable::growIndex() {
  std::vector<IndexSlot> old(index_.empty() ? 1024 : 2 * index_.size());
  old.swap(index_);
  // Positions depend on the mask, so each used slot is probed for anew; the stored hash saves
  // rehashing the name.
  for (const IndexSlot& s : old)
    if (s.entry) slotFor(s.entry->name, s.hash) = s;
}

SymbolEntry* SymbolTable::lookupSymbol(const std::string& name) {
  if (index_.empty()) return nullptr;
  SymbolEntry* s = slotFor(name, nameHash(name)).entry;
  return !s || s->kind == kSymDeleted ? nullptr : s;
}

SectionEntry* SymbolTable::lookupSection(const std::string& name) {
  auto it = sectionIndex_.find(name);
  return it == sectionIndex_.end() ? nullptr : it->second;
}

SymbolEntry* SymbolTable::newSymbol(std::string_view name, int kind) {
  SymbolEntry* s = &symbols_.push_back();
  s->name = name;
  s->kind = name == "$" ? kSymLocation : kind;
  // Taken after the push, so the first symbol has order 1.
  s->order = symbols_.size();
  return s;
}

SymbolEntry* SymbolTable::enter(std::string_view name, std::uint64_t hash, int kind) {
  // Room first: the slot found stays where it is.
  if (2 * (indexUsed_ + 1) > index_.size()) growIndex();
  IndexSlot& slot = slotFor(name, hash);
  SymbolEntry* s = newSymbol(name, kind);
  // A name already in the index reuses its slot, and the older symbol stays in the table.
  if (!slot.entry) ++indexUsed_;
  slot = IndexSlot{hash, s};
  return s;
}

SymbolEntry* SymbolTable::createSymbol(const std::string& name, int kind) { return enter(name, nameHash(name), kind); }

SymbolEntry* SymbolTable::symbolNamed(const std::string& name, int kind) {
  return symbolNamed(std::string_view(name), nameHash(name), kind);
}

SymbolEntry* SymbolTable::symbolNamed(std::string_view name, std::uint64_t hash, int kind) {
  if (!index_.empty()) {
    SymbolEntry* s = slotFor(name, hash).entry;
    // A live symbol is returned with the kind it has; the kind passed in is ignored.
    if (s && s->kind != kSymDeleted) return s;
  }
  return enter(name, hash, kind);
}

SectionEntry* SymbolTable::createSection(const std::string& name, unsigned attributes) {
  sections_.emplace_back();
  SectionEntry* s = &sections_.back();
  s->name = name;
  s->number = static_cast<int>(sections_.size()) - 1;
  s->attributes = attributes;
  sectionIndex_[name] = s;
  return s;
}

unsigned symbolHash(const std::string& name) {
  unsigned h = 0;
  // Bytes from 0x80 up count as negative and the sum wraps: "AB" gives 65 * 4 + 66 = 326, a lone
  // 0xFF gives 4294967295 and so bucket 295.
  for (char c : name) h = h * 4 + static_cast<unsigned>(static_cast<int>(static_cast<signed char>(c)));
  return h % 1000;
}

const std::vector<SymbolEntry*>& SymbolTable::chainOrder() {
  if (chain_.size() == symbols_.size()) return chain_;
  // A counting sort by bucket; the table holds the symbols in creation
  // order, so walking it backwards puts the newest of a bucket first.
  constexpr std::size_t kBuckets = 1000;
  std::vector<std::uint16_t> bucket(symbols_.size());
  std::vector<std::uint32_t> start(kBuckets + 1, 0);
  for (std::size_t i = 0; i < symbols_.size(); ++i) {
    bucket[i] = static_cast<std::uint16_t>(symbolHash(symbols_[i].name));
    ++start[bucket[i] + 1];
  }
  // Counts become start positions: buckets 5, 2, 5 give bucket 2 position 0 and bucket 5 positions
  // 1 and 2.
  for (std::size_t b = 0; b < kBuckets; ++b) start[b + 1] += start[b];
  chain_.assign(symbols_.size(), nullptr);
  for (std::size_t i = symbols_.size(); i-- > 0;) chain_[start[bucket[i]]++] = &symbols_[i];
  return chain_;
}

std::size_t SymbolTable::symbolCount() const {
  std::size_t n = 0;
  for (const auto& s : symbols_)
    if (s.kind != kSymDeleted) ++n;
  return n;
}

}  // namespace qrtrans
