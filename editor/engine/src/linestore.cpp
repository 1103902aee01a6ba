#include "linestore.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

#include "win/firsttouch.h"
#include "win/virtualmem.h"

namespace scribe_lines {

namespace {

void FreeBlock(void* block, std::size_t room) {
  if (block && room >= GetLargePageMinimum())
    VirtualFree(block, 0, MEM_RELEASE);
  else
    std::free(block);
}

constexpr std::size_t kHeader = sizeof(std::uintptr_t);
static_assert(kHeader + sizeof(EditLine) <= kSlotBytes, "a record fits its slot");
constexpr std::uintptr_t kStoreTag = 1;
constexpr std::size_t kPage = kSlotPage;
static_assert(kPage % kSlotBytes == 0, "no slot straddles a page");

// The text and start blocks: a large one in large pages where the system
// has them (a large file's text then costs few page faults), a small one
// from the heap.  Growing past the size of a large page copies.
bool GrowBlock(void*& block, std::size_t used, std::size_t& room, std::size_t want) {
  const std::size_t large = GetLargePageMinimum();
  if (want < large) {
    void* grown = std::realloc(block, want);
    if (!grown) return false;
    block = grown;
    room = want;
    return true;
  }
  const std::size_t bytes = (want + large - 1) / large * large;
  void* grown = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE | MEM_LARGE_PAGES, PAGE_READWRITE);
  if (!grown) return false;
  if (used) std::memcpy(grown, block, used);
  FreeBlock(block, room);
  block = grown;
  room = bytes;
  return true;
}

}  // namespace

class LineStore {
 public:
  ~LineStore() {
    if (!lazy) std::free(slots);
    lazy.reset();
    FreeBlock(text, textRoom);
    FreeBlock(starts, startsRoom);
  }

  EditLine* Record(std::size_t i) const { return reinterpret_cast<EditLine*>(slots + i * kSlotBytes + kHeader); }
  // The slot index of an address of the store's slots, or count.
  std::size_t IndexOf(const EditLine* line) const {
    const char* at = reinterpret_cast<const char*>(line) - kHeader;
    if (at < slots || at >= slots + count * kSlotBytes) return count;
    const auto offset = static_cast<std::size_t>(at - slots);
    return offset % kSlotBytes == 0 ? offset / kSlotBytes : count;
  }
  bool Touched(std::size_t i) const { return !lazy || lazy->made(i * kSlotBytes); }

  // Writes the slots of one page: each record as SECEdit::NewLine makes
  // it, with its text and numbers as the file's reading gives them.
  static void Fill(const void* context, std::size_t offset, char* out, std::size_t size) {
    const auto* s = static_cast<const LineStore*>(context);
    std::memset(out, 0, size);
    const std::uintptr_t tag = reinterpret_cast<std::uintptr_t>(s) | kStoreTag;
    for (std::size_t at = 0; at + kSlotBytes <= size; at += kSlotBytes) {
      const std::size_t i = (offset + at) / kSlotBytes;
      if (i >= s->count) break;
      std::memcpy(out + at, &tag, sizeof tag);
      auto* r = reinterpret_cast<EditLine*>(out + at + kHeader);
      r->m_pNext = i + 1 < s->count ? s->Record(i + 1) : s->after;
      r->m_pPrev = i > 0 ? s->Record(i - 1) : s->before;
      char* text = s->text + s->starts[i];
      const std::size_t room = s->starts[i + 1] - s->starts[i];
      r->m_pText = text;
      r->m_length = static_cast<LONG>(static_cast<const char*>(std::memchr(text, '\0', room)) - text);
      r->m_capacity = static_cast<LONG>(room);
      r->m_lineNumber = r->m_loadNumber = r->m_logicalNumber = s->firstNumber + static_cast<LONG>(i);
      r->m_underlineStyle = 1;
      r->m_colorPairId = -1;
    }
  }

  char* text = nullptr;
  std::size_t textBytes = 0, textRoom = 0;
  std::uint32_t* starts = nullptr;
  std::size_t startsRoom = 0;  // bytes  // count + 1 entries: the last is the end
  std::size_t count = 0;
  LONG firstNumber = 1;
  // The neighbours of the first and last records in the stores before and after.
  EditLine* before = nullptr;
  EditLine* after = nullptr;
  std::unique_ptr<zw::FirstTouchMemory> lazy;
  char* slots = nullptr;  // lazy's range, or an allocation of its own
  std::atomic<std::size_t> live{0};
};

LineStore* StoreOf(const EditLine* line) {
  std::uintptr_t tag = 0;
  std::memcpy(&tag, reinterpret_cast<const char*>(line) - kHeader, sizeof tag);
  return tag & kStoreTag ? reinterpret_cast<LineStore*>(tag & ~kStoreTag) : nullptr;
}

bool HoldsText(const LineStore* store, const char* text) {
  return text >= store->text && text < store->text + store->textBytes;
}

void Release(LineStore* store, std::size_t n) {
  if (store->live.fetch_sub(n, std::memory_order_acq_rel) == n) delete store;
}

std::size_t PassUntouched(const LineStore* store, EditLine*& next, const EditLine* watch, bool& watched) {
  if (!next || !store->lazy) return 0;
  const std::size_t first = store->IndexOf(next);
  if (first >= store->count || store->Touched(first)) return 0;
  const std::size_t perChunk = store->lazy->chunkBytes() / kSlotBytes;
  std::size_t end = first;
  while (end < store->count && !store->Touched(end)) end = (end / perChunk + 1) * perChunk;
  end = std::min(end, store->count);
  const std::size_t w = watch ? store->IndexOf(watch) : store->count;
  if (w >= first && w < end) watched = true;
  next = end < store->count ? store->Record(end) : store->after;
  return end - first;
}

// The texts of records never looked at lie one after another in the block as
// read, each ended by at least one NUL, so a pattern found in the span of
// such records lies in one line's text and one not found is in none.
EditLine* PassUntouchedFrom(const EditLine* line, EditLine* next, std::string_view pattern, const EditLine* stop) {
  if (!line || !next || pattern.empty()) return next;
  const LineStore* store = StoreOf(line);
  if (!store || !store->lazy) return next;
  const std::size_t first = store->IndexOf(next);
  if (first >= store->count) return next;
  const std::size_t perChunk = store->lazy->chunkBytes() / kSlotBytes;
  const std::size_t s = stop ? store->IndexOf(stop) : store->count;
  // A chunk at a time, so that a search that finds its pattern soon looks
  // no further.
  std::size_t at = first;
  while (at < store->count && at != s && !store->Touched(at)) {
    std::size_t end = std::min((at / perChunk + 1) * perChunk, store->count);
    if (s > at && s < end) end = s;
    const std::uint32_t from = store->starts[at];
    const std::string_view texts(store->text + from, store->starts[end] - from);
    const std::size_t hit = texts.find(pattern);
    if (hit != std::string_view::npos) {
      const auto offset = static_cast<std::uint32_t>(from + hit);
      const std::uint32_t* k = std::upper_bound(store->starts + at, store->starts + end, offset) - 1;
      return store->Record(static_cast<std::size_t>(k - store->starts));
    }
    at = end;
  }
  return at < store->count ? store->Record(at) : store->after;
}

LineStoreBuilder::LineStoreBuilder(std::size_t expectedBytes, std::size_t maxStoreBytes)
    : expected_(expectedBytes), max_(std::max<std::size_t>(maxStoreBytes, 64)) {
  parts_.emplace_back();
}

LineStoreBuilder::~LineStoreBuilder() {
  for (Part& p : parts_) {
    FreeBlock(p.text, p.room);
    FreeBlock(p.starts, p.startsRoom * sizeof(std::uint32_t));
  }
}

bool LineStoreBuilder::Grow(std::size_t capacity) {
  if (capacity > max_) return false;
  Part* p = &parts_.back();
  if (p->used + capacity > max_) {
    // The block is full: the lines go on in a store of their own.
    parts_.emplace_back();
    p = &parts_.back();
  }
  if (p->used + capacity > p->room) {
    // Room for the file at once (the lines' NULs and a little more),
    // then half as much again each time.
    std::size_t room = p->room ? p->room + p->room / 2 : expected_ + expected_ / 16 + 4096;
    room = std::min(std::max(room, p->used + capacity), max_);
    void* text = p->text;
    if (!GrowBlock(text, p->used, p->room, room)) return false;
    p->text = static_cast<char*>(text);
  }
  if (p->count + 1 >= p->startsRoom) {
    const std::size_t entries = p->startsRoom ? p->startsRoom + p->startsRoom / 2 : expected_ / 24 + 64;
    std::size_t bytes = p->startsRoom * sizeof(std::uint32_t);
    void* starts = p->starts;
    if (!GrowBlock(starts, p->count * sizeof(std::uint32_t), bytes, entries * sizeof(std::uint32_t))) return false;
    p->starts = static_cast<std::uint32_t*>(starts);
    p->startsRoom = bytes / sizeof(std::uint32_t);
  }
  return true;
}

EditLine* LineStoreBuilder::Finish(bool lazy) {
  std::vector<LineStore*> stores;
  LONG number = 1;
  bool failed = false;
  for (Part& p : parts_) {
    if (p.count == 0) continue;
    auto* s = new LineStore;
    s->text = p.text;
    s->textBytes = p.used;
    s->textRoom = p.room;
    s->starts = p.starts;
    s->startsRoom = p.startsRoom * sizeof(std::uint32_t);
    s->starts[p.count] = static_cast<std::uint32_t>(p.used);
    s->count = p.count;
    s->firstNumber = number;
    number += static_cast<LONG>(p.count);
    s->live.store(p.count, std::memory_order_relaxed);
    p = Part();
    stores.push_back(s);
    const std::size_t bytes = s->count * kSlotBytes;
    if (lazy) s->lazy = zw::FirstTouchMemory::Create(bytes, &LineStore::Fill, s);
    if (s->lazy) {
      s->slots = s->lazy->base();
    } else {
      s->slots = static_cast<char*>(std::malloc((bytes + kPage - 1) / kPage * kPage));
      if (!s->slots) failed = true;
    }
  }
  if (failed || stores.empty()) {
    for (LineStore* s : stores) delete s;
    return nullptr;
  }
  for (std::size_t k = 0; k + 1 < stores.size(); ++k) {
    stores[k]->after = stores[k + 1]->Record(0);
    stores[k + 1]->before = stores[k]->Record(stores[k]->count - 1);
  }
  // Records made at once where there is no first-touch memory.
  for (LineStore* s : stores)
    if (!s->lazy)
      for (std::size_t offset = 0; offset < s->count * kSlotBytes; offset += kPage)
        LineStore::Fill(s, offset, s->slots + offset, kPage);
  lines_ = 0;
  return stores.front()->Record(0);
}

}  // namespace scribe_lines
