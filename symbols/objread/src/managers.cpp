// The per-kind managers: sort states, extra name indexes, look-ups and the
// once-per-load finish.
#include <algorithm>
#include <cstring>
#include <vector>

#include "objread/decode.h"
#include "objread/model.h"
#include "objread/types.h"
#include "objread/readutil.h"

namespace objread {

// Shifts four bits per character and keeps 28 bits: "ab" gives 0x61, then 0x610 + 0x62 = 0x672.
// Null and empty texts give 0. The look-ups below compute it once and hand it to several indexes,
// so a name must hash alike everywhere.
std::uint32_t HashName(const char* text) {
  std::uint32_t h = 0;
  if (!text) return h;
  for (const char* p = text; *p; ++p) {
    // Going through signed char makes a byte such as 0xE4 count as -28 whether or not the
    // platform's char is signed; the sum wraps as unsigned.
    h = (h << 4) + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    // The shift binds tighter than the exclusive or: 0x12345678 yields 0x10, giving 0x12345668
    // and, masked, 0x02345668. With the top bits clear, the next shift by four loses nothing.
    h = (h ^ (h & 0xF0000000u) >> 24) & 0x0FFFFFFFu;  // the top four bits folded in, then cleared
  }
  return h;
}

// Gives the largest prime below the number of lists, so a remainder stays within them. The default
// serves 65536 but also catches every unlisted number, so a smaller table must have one of the
// listed sizes.
std::uint32_t ModulusFor(std::int32_t lists) {
  switch (lists) {
    case 8:
      return 7;
    case 16:
      return 13;
    case 32:
      return 31;
    case 64:
      return 61;
    case 128:
      return 127;
    case 256:
      return 251;
    case 512:
      return 509;
    case 1024:
      return 1021;
    case 2048:
      return 2039;
    case 4096:
      return 4093;
    case 8192:
      return 8191;
    case 16384:
      return 16381;
    case 32768:
      return 32749;
    default:
      return 65521;
  }
}

namespace {}  // namespace

// ---- modules and sources ----

int OIMMod::Names(CStringArray& names) const {
  // A missing name is added as an empty text, so each entry keeps the place of its module. The
  // array is appended to, not cleared.
  for (std::int32_t i = 0; i < m_count; ++i) names.Add(m_items[i]->Name() ? m_items[i]->Name() : "");
  return m_count > 0;
}

// The first module in table order wins.
OIMod* OIMMod::ScanByAddress(DWORD address) const {
  for (std::int32_t i = 0; i < m_count; ++i)
    if (m_items[i]->m_sections && m_items[i]->m_sections->FindByAddress(address)) return m_items[i];
  return nullptr;
}

namespace {
// The addresses a module's section look-up answers for.  That answer
// changes only at a section's start or end: each piece between two of
// them is asked once.
void ModuleRanges(const OIMod& module, std::vector<AddressIndex::Range>& ranges) {
  const OIMSec* sections = module.m_sections;
  if (!sections) return;
  std::vector<std::uint64_t> bounds;
  for (std::int32_t i = 0; i < sections->GetCount(); ++i) {
    const OISec* s = sections->GetAt(i);
    // An empty section contains no address and would only add a useless bound.
    if (s->m_size == 0) continue;
    bounds.push_back(s->m_start);
    // Summed in 64 bits: a section at 0xFFFFFF00 of size 0x100 ends at 0x100000000, which a DWORD
    // would wrap to 0.
    bounds.push_back(std::uint64_t{s->m_start} + s->m_size);
  }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    // The piece's first address answers for all of it. Sections 0x100-0x200 and 0x180-0x280 give
    // the pieces 0x100, 0x180 and 0x200, each covered and joined to the one before, so one range
    // 0x100-0x280 results. A gap between sections adds nothing.
    if (!sections->FindByAddress(static_cast<DWORD>(bounds[k]))) continue;
    if (!ranges.empty() && ranges.back().to == bounds[k])
      ranges.back().to = bounds[k + 1];
    else
      ranges.push_back({bounds[k], bounds[k + 1]});
  }
}
}  // namespace

// Before Finish the table is scanned, as modules and sections may still come. Afterwards an index
// is built at the first question and again whenever it is not current for the count.
OIMod* OIMMod::FindByAddress(DWORD address) const {
  if (!m_finished) return ScanByAddress(address);
  if (!m_addresses.Current(m_count))
    m_addresses.Build(m_count, [this](std::int32_t i, std::vector<AddressIndex::Range>& ranges) {
      ModuleRanges(*m_items[i], ranges);
    });
  const std::int32_t at = m_addresses.index.Find(address);
  return at >= 0 ? m_items[at] : nullptr;
}

// The modules are finished before m_finished is set, since that flag moves FindByAddress from
// scanning to the index. A second call does nothing.
void OIMMod::Finish(int) {
  if (m_finished) return;
  for (std::int32_t i = 0; i < m_count; ++i) m_items[i]->Finish(0);
  Trim();
  m_finished = 1;
}

int OIMSrc::Names(CStringArray& names) const {
  for (std::int32_t i = 0; i < m_count; ++i) names.Add(m_items[i]->Name() ? m_items[i]->Name() : "");
  return m_count > 0;
}

void OIMSrc::Finish(int flags) {
  if (m_finished) return;
  for (std::int32_t i = 0; i < m_count; ++i) m_items[i]->Finish(flags);
  Trim();
  m_finished = 1;
}

// ---- symbols ----

OIMSym::~OIMSym() {
  delete m_second;
  // Symbols, their texts and register lists are pool blocks: a pool being
  // released frees them without a visit.
  if (PoolReleasing()) m_count = 0;
}

// Only appends. The name indexes learn of the symbol at the next FindByName, through IndexPending,
// so loading pays nothing for names nobody asks for.
void OIMSym::Add(OISym* symbol) {
  if (!symbol) return;
  const char* name = symbol->Name();
  AddHashed(symbol, name && *name ? symbol->NameHash() : 0);
}

void OIMSym::AddHashed(OISym* symbol, std::uint32_t nameHash) {
  if (!symbol) return;
  (void)nameHash;  // the symbol's own, which it keeps
  OMgrA<OISym>::Add(symbol);
}

// A slot holds either a symbol or a mark that stands for a label in Roots().labels. A mark must
// not be dereferenced, so code reading m_items goes through these Slot functions or tests
// IsLabelMark first.
const char* OIMSym::SlotName(const OISym* slot) {
  return IsLabelMark(slot) ? Roots().labels->NameOf(slot) : slot->Name();
}

std::uint32_t OIMSym::SlotHash(OISym* slot) {
  return IsLabelMark(slot) ? Roots().labels->HashOf(slot) : slot->NameHash();
}

DWORD OIMSym::SlotAddress(const OISym* slot) {
  return IsLabelMark(slot) ? Roots().labels->AddressOf(slot) : static_cast<DWORD>(slot->m_location);
}

// A label counts as addressed without being asked.
bool OIMSym::SlotAddressed(const OISym* slot) { return IsLabelMark(slot) || slot->HasAddress(); }

void OIMSym::IndexPending() {
  // Each symbol goes into both name indexes, in the order the symbols came.
  auto place = [this](OISym* symbol) {
    if (!symbol) return;
    if (IsLabelMark(symbol)) {
      // A label's second name is its name.
      const char* name = Roots().labels->NameOf(symbol);
      // Made at first need; a table without second names keeps it null, and FindByName tests for
      // that.
      if (!m_second) m_second = new OMgrH<OISym>;
      m_second->Insert(symbol, name);
      Place(symbol, name, Roots().labels->HashOf(symbol));
      return;
    }
    if (const char* second = symbol->SecondName(); second && *second) {
      if (!m_second) m_second = new OMgrH<OISym>;
      m_second->Insert(symbol, second);
    }
    const char* name = symbol->Name();
    if (name && *name) Place(symbol, name, symbol->NameHash());
  };
  // Slots set aside by BeforeReorder came before any added since, so they go in first. Indexing
  // from the sorted array instead would change the order in which symbols of one name are entered.
  if (!m_arrival.empty()) {
    for (OISym* symbol : m_arrival) place(symbol);
    m_arrival.clear();
    m_arrival.shrink_to_fit();
  }
  for (; m_indexed < m_count; ++m_indexed) place(m_items[m_indexed]);
}

// Must run before m_items is rearranged. Slots not yet indexed are saved in their order of
// arrival: with five symbols and two indexed, the last three are saved and m_indexed becomes 5.
// The address index holds positions, which the new order makes stale, so it is dropped.
void OIMSym::BeforeReorder() {
  m_arrival.insert(m_arrival.end(), m_items + m_indexed, m_items + m_count);
  m_indexed = m_count;
  m_addresses.index.Drop();
}

OISym* OIMSym::FindByName(const char* name) {
  if (!name || !*name) return nullptr;
  const std::uint32_t hash = HashName(name);
  // Comes before the test of m_second, which this call may create.
  IndexPending();
  if (m_second) {
    // Second names take precedence over the symbol's own name; the one hash serves both indexes.
    if (OISym* s = m_second->FindHashed(name, hash)) return s;
    // The link form differs from the name only where the name has a '?'.
    if (EncodedNames() && (name[0] == '_' || name[0] == '?') && std::strchr(name, '?'))
      if (OISym* s = m_second->Find(LinkForm(name))) return s;
  }
  return FindHashed(name, hash);
}

// One name may stand for several values, so the walk goes on through all symbols of that name
// until kind and value both match.
OISym* OIMSym::FindConstant(const char* name, int value) {
  for (OISym* s = Find(name); s; s = FindNext(name))
    if (s->m_kind == 17 && s->m_location == value) return s;
  return nullptr;
}

OISym* OIMSym::FindNamedValue(const char* name, const char* text) {
  for (OISym* s = Find(name); s; s = FindNext(name))
    if (s->m_kind == 16 && SameText(s->ValueText(), text)) return s;
  return nullptr;
}

OISym* OIMSym::FindByAddress(DWORD address) const {
  // Three ways to the answer: a sorted table is searched by halves, an unfinished one is scanned
  // because it may still grow, and a finished one that could not be sorted uses the address index.
  if (m_sort == kSortByAddress) {
    const std::int32_t at = FirstPositionOf(address);
    // GetAt rather than m_items[at], since the slot may be a label's mark and the caller needs a
    // symbol.
    return at >= 0 ? GetAt(at) : nullptr;
  }
  if (!m_finished) return ScanByAddress(address);
  if (!m_addresses.Current(m_count))
    m_addresses.Build(m_count, [this](std::int32_t i, std::vector<AddressIndex::Range>& ranges) {
      const OISym* s = m_items[i];
      // Each symbol covers a single address. The end is 64 bits wide so that 0xFFFFFFFF + 1 does
      // not wrap.
      if (SlotAddressed(s)) ranges.push_back({SlotAddress(s), std::uint64_t{SlotAddress(s)} + 1});
    });
  const std::int32_t at = m_addresses.index.Find(address);
  return at >= 0 ? GetAt(at) : nullptr;
}

OISym* OIMSym::ScanByAddress(DWORD address) const {
  for (std::int32_t i = 0; i < m_count; ++i)
    if (SlotAddressed(m_items[i]) && SlotAddress(m_items[i]) == address) return GetAt(i);
  return nullptr;
}

// Gives -1 both for an absent address and for a table not sorted by address. Among equal addresses
// it gives the first, from which NamesAt walks on.
std::int32_t OIMSym::FirstPositionOf(DWORD address) const {
  if (m_sort != kSortByAddress) return -1;
  const std::int32_t lo = LowerBound(address, [](const OISym* s) { return SlotAddress(s); });
  return lo < m_count && SlotAddress(m_items[lo]) == address ? lo : -1;
}

int OIMSym::NamesAt(DWORD address, CStringArray& names) const {
  std::int32_t at = FirstPositionOf(address);
  if (at < 0) return 0;
  int n = 0;
  // With addresses 0x10, 0x20, 0x20, 0x30, asking for 0x20 starts at position 1 and adds two
  // names.
  for (; at < m_count && SlotAddress(m_items[at]) == address; ++at, ++n) {
    const char* name = SlotName(m_items[at]);
    names.Add(name ? name : "");
  }
  return n > 0;
}

int OIMSym::Names(CStringArray& names) const {
  for (std::int32_t i = 0; i < m_count; ++i) {
    const char* name = SlotName(m_items[i]);
    names.Add(name ? name : "");
  }
  return m_count > 0;
}

void OIMSym::Sort(int flags) { SortFinishing(flags, false); }

// Sorts by address and, if asked, finishes each symbol on the way, so a large table is walked
// once. The low 15 bits of the flags name the order; kSortReset forgets an earlier one.
void OIMSym::SortFinishing(int flags, bool finish) {
  if (flags & kSortReset) m_sort = kSortNone;
  // A label's symbol (made or not) has nothing to finish.
  auto finishSlot = [flags](OISym* slot) {
    if (!IsLabelMark(slot)) slot->Finish(flags);
  };
  if ((flags & 0x7FFF) != kSortByAddress || m_sort == kSortByAddress) {
    // No sorting to do here, but the symbols must still be finished.
    for (std::int32_t i = 0; finish && i < m_count; ++i) finishSlot(m_items[i]);
    return;
  }
  // Only tables of addressed symbols sort; at the first other kind the sort
  // stops and the table stays unsorted (as far as it came).  A table of
  // addressed symbols already in order is left as it is.  With every
  // symbol addressed, each address goes beside its position (8 bytes a
  // symbol) in the pass that checks the order, one look at each symbol:
  // with the addresses distinct any sort gives the order (a radix sort);
  // with repeats the shell sort runs over these keys, the address in the
  // high half the only part compared, and so leaves the equals where the
  // shell sort over the symbols leaves them.
  struct Entry {
    DWORD address;
    bool addressed;
    OISym* symbol;
  };
  bool inOrder = true, allAddressed = true;
  std::vector<std::uint64_t> keys(static_cast<std::size_t>(m_count));
  DWORD previous = 0;
  std::int32_t looked = 0;
  const LabelStore* labels = Roots().labels;  // read only for a mark
  // Ends just after the first symbol without an address. If that is the third of five, looked is 3
  // and the loop after this one finishes positions 3 and 4, so each symbol is finished exactly
  // once.
  for (; looked < m_count && allAddressed; ++looked) {
    const std::int32_t i = looked;
    OISym* s = m_items[i];
    // Asks for a later symbol's memory early; a mark points at no symbol, so it is passed over.
    if (i + kAhead < m_count && !IsLabelMark(m_items[i + kAhead])) __builtin_prefetch(m_items[i + kAhead]);
    const DWORD address = SlotAddress(s, labels);
    allAddressed = SlotAddressed(s);
    inOrder = inOrder && allAddressed && (i == 0 || address >= previous);
    previous = address;
    // Address 0x2000 at position 3 gives 0x0000200000000003. The low half later tells which slot
    // the key came from.
    keys[static_cast<std::size_t>(i)] = std::uint64_t{address} << 32 | static_cast<std::uint32_t>(i);
    if (finish) finishSlot(s);  // while the symbol is at hand (a finish moves no address)
  }
  for (std::int32_t i = looked; finish && i < m_count; ++i) finishSlot(m_items[i]);
  bool stopped = false, moved = false;
  auto placeKeys = [this, &keys] {
    std::vector<OISym*> order(keys.size());
    // The cast drops the address and leaves the old position. The new order is gathered in a
    // separate array because writing into m_items directly would overwrite slots still to be read,
    // and BeforeReorder also needs them in the old order.
    for (std::size_t i = 0; i < keys.size(); ++i) order[i] = m_items[static_cast<std::uint32_t>(keys[i])];
    BeforeReorder();
    std::copy(order.begin(), order.end(), m_items);
  };
  if (!inOrder && allAddressed) {
    std::vector<std::uint64_t> sorted = keys;
    RadixSortBy(sorted, [](std::uint64_t k) { return static_cast<std::uint32_t>(k >> 32); });
    bool distinct = true;
    // Once sorted, equal addresses are neighbours, so comparing each with the one before finds any
    // repeat.
    for (std::size_t i = 1; i < sorted.size() && distinct; ++i) distinct = sorted[i] >> 32 != sorted[i - 1] >> 32;
    if (distinct) {
      keys.swap(sorted);
    } else {
      std::vector<std::uint64_t>().swap(sorted);
      // Works on keys, still in table order, and not on the radix-sorted copy: where equal
      // addresses end up depends on the order the shell sort starts from.
      moved = ShellSortValues(keys.data(), m_count, [](std::uint64_t a, std::uint64_t b) { return a >> 32 < b >> 32; });
    }
    if (distinct || moved) placeKeys();
  } else if (!inOrder) {
    // Some symbol has no address, so the keys are incomplete and their memory is given back before
    // the entries are made.
    std::vector<std::uint64_t>().swap(keys);
    std::vector<Entry> e(static_cast<std::size_t>(m_count));
    for (std::int32_t i = 0; i < m_count; ++i) {
      OISym* s = m_items[i];
      e[static_cast<std::size_t>(i)] = {SlotAddress(s), SlotAddressed(s), s};
    }
    for (std::int32_t gap = m_count / 2; gap > 0 && !stopped; gap /= 2)
      for (std::int32_t i = 0; i + gap < m_count && !stopped; ++i)
        for (std::int32_t j = i; j >= 0; j -= gap) {
          Entry& a = e[static_cast<std::size_t>(j)];
          Entry& b = e[static_cast<std::size_t>(j + gap)];
          // Meeting an entry without an address ends all three loops. Exchanges made up to then
          // stay and are written back below.
          if (!a.addressed || !b.addressed) {
            stopped = true;
            break;
          }
          if (b.address >= a.address) break;
          std::swap(a, b);
          moved = true;
        }
    if (moved) {
      BeforeReorder();
      for (std::int32_t i = 0; i < m_count; ++i) m_items[i] = e[static_cast<std::size_t>(i)].symbol;
    }
  }
  // m_sort stays unset, so FindByAddress does not search by halves a table that is only partly
  // ordered.
  if (stopped) return;
  // A lone symbol is never compared with another, so the loops above cannot notice that it has no
  // address.
  if (m_count == 1 && !SlotAddressed(m_items[0])) return;
  m_sort = kSortByAddress;
}

void OIMSym::Finish(int flags) {
  if (m_finished) return;
  SortFinishing(flags, true);
  Trim();
  m_finished = 1;
}

// ---- functions ----

OIMFun::~OIMFun() {
  delete m_decoded;
  delete m_link;
}

void OIMFun::Add(OIFun* function) {
  // A new function may carry the name last missed, so the remembered miss no longer holds.
  m_missKnown = false;
  if (!function) return;
  this->PointerArray<OIFun>::Add(function);
}

// Brings the decoded, link and plain name indexes up to date for functions added since the last
// call. The first two are made only when a function has such a name.
void OIMFun::IndexPending() {
  for (; m_indexed < m_count; ++m_indexed) {
    OIFun* function = m_items[m_indexed];
    if (!function) continue;
    if (!function->m_decodedName.Empty()) {
      if (!m_decoded) m_decoded = new OMgrH<OIFun>;
      m_decoded->Insert(function, function->m_decodedName.Get());
    }
    // A function's name is most often its link name too: hashed once.
    const char* link = function->m_linkName.Get();
    const std::uint32_t linkHash = link && *link ? HashName(link) : 0;
    if (link && *link) {
      if (!m_link) m_link = new OMgrH<OIFun>;
      m_link->InsertHashed(function, link, linkHash);
    }
    const char* name = function->Name();
    // linkHash is nonzero only if the link name has text, so strcmp is not reached with a null
    // link. When the texts differ, or the hash happens to be 0, the name is hashed itself.
    if (name && *name) Place(function, name, linkHash && std::strcmp(name, link) == 0 ? linkHash : HashName(name));
  }
}

namespace {
// FNV-1a over a text, never 0 (the free slot), in one pass that also
// tells whether the text holds a '?'.
std::uint32_t NameKey(const char* text, bool* question = nullptr) {
  std::uint32_t key = 2166136261u;
  bool seen = false;
  for (const char* p = text; *p; ++p) {
    key = (key ^ static_cast<unsigned char>(*p)) * 16777619u;
    seen |= *p == '?';
  }
  if (question) *question = seen;
  // 0 marks a free slot in the key set, so a key of 0 becomes 1. Sharing a key costs only a full
  // look-up, not a wrong answer.
  return key ? key : 1;
}

// Whether a text ends in "()", as every decoded C function name does.
bool EndsInCall(const char* text) {
  const std::size_t n = std::strlen(text);
  return n >= 2 && text[n - 2] == '(' && text[n - 1] == ')';
}
}  // namespace

void OIMFun::InsertKey(std::uint32_t key) {
  // With 64 slots, 32 keys fit; the 33rd gives 66 > 64 and the set grows to 256. Sizes of 64 times
  // a power of four let a mask replace the remainder, and the free half guarantees that each probe
  // ends.
  if (2 * (m_keyCount + 1) > m_keys.size()) {  // at most half full; four times the room, fewer moves
    std::vector<std::uint32_t> keys(std::max<std::size_t>(64, 4 * m_keys.size()), 0);
    const std::size_t mask = keys.size() - 1;
    for (const std::uint32_t k : m_keys)
      if (k) {
        // The old keys are distinct, so moving them needs no comparison and leaves m_keyCount
        // unchanged.
        std::size_t at = k & mask;
        while (keys[at] != 0) at = (at + 1) & mask;
        keys[at] = k;
      }
    m_keys = std::move(keys);
  }
  const std::size_t mask = m_keys.size() - 1;
  std::size_t at = key & mask;
  for (; m_keys[at] != 0; at = (at + 1) & mask)
    if (m_keys[at] == key) return;
  m_keys[at] = key;
  ++m_keyCount;
}

void OIMFun::InsertKeysOf(const OIFun& function, const std::uint32_t* nameKey) {
  const char* name = function.Name();
  const char* link = function.m_linkName.Get();
  const char* decoded = function.m_decodedName.Get();
  if (name && *name) InsertKey(nameKey ? *nameKey : NameKey(name));
  // Compares pointers, not texts. Equal texts at different places merely produce the same key
  // again, which InsertKey ignores.
  if (link && *link && link != name) InsertKey(NameKey(link));
  // A decoded name ending in "()" needs no key: such a name is asked in full.
  if (decoded && *decoded && !EndsInCall(decoded)) InsertKey(NameKey(decoded));
}

void OIMFun::KeyPending() {
  // m_keyed runs separately from m_indexed: the key set can be current while the name indexes
  // still wait.
  for (; m_keyed < m_count; ++m_keyed)
    if (const OIFun* function = m_items[m_keyed]) InsertKeysOf(*function, nullptr);
}

// A false answer is certain; true means only that the full look-up must decide, since different
// names can share a key. A miss leaves its key behind for AddMissed.
bool OIMFun::MayHold(const char* name) {
  bool question = false;
  const std::uint32_t key = NameKey(name, &question);
  // A name the link form may change is looked up in full, and so is one
  // ending in "()" (whose decoded names the set leaves out).
  if (question && (name[0] == '_' || name[0] == '?') && EncodedNames()) return true;
  if (EndsInCall(name)) return true;
  KeyPending();
  // An empty vector has no slot to probe, and its size would give no usable mask.
  if (!m_keys.empty()) {
    const std::size_t mask = m_keys.size() - 1;
    for (std::size_t at = key & mask; m_keys[at] != 0; at = (at + 1) & mask)
      if (m_keys[at] == key) return true;
  }
  m_missKey = key;
  m_missKnown = true;
  return false;
}

// Adds the function whose name FindByName has just failed to find, reusing the key computed then.
// It must be that same name, because the key is entered unchecked.
void OIMFun::AddMissed(OIFun* function) {
  // Read before Add, which clears m_missKnown. The key set must also cover the whole table, or the
  // shortcut would skip functions still waiting for their keys.
  const bool known = m_missKnown && m_keyed == m_count;
  const std::uint32_t key = m_missKey;
  Add(function);
  if (!known || !function || m_count != m_keyed + 1) return;
  InsertKeysOf(*function, &key);  // the name's key known
  ++m_keyed;
}

OIFun* OIMFun::FindByName(const char* name) {
  // Cleared at the start, so that AddMissed can use only the key of the latest look-up.
  m_missKnown = false;
  // A certain miss returns before IndexPending, so a run of names not in the table builds no
  // indexes.
  if (m_quickMisses && name && *name && !MayHold(name)) return nullptr;
  IndexPending();
  if (!name || !*name) return nullptr;
  const std::uint32_t hash = HashName(name);
  // The decoded name goes first, then the link name and its link form, and the plain name last.
  if (m_decoded)
    if (OIFun* f = m_decoded->FindHashed(name, hash)) return f;
  if (m_link) {
    if (OIFun* f = m_link->FindHashed(name, hash)) return f;
    // The link form differs from the name only where the name has a '?'.
    if (EncodedNames() && (name[0] == '_' || name[0] == '?') && std::strchr(name, '?'))
      if (OIFun* f = m_link->Find(LinkForm(name))) return f;
  }
  return FindHashed(name, hash);
}

OIFun* OIMFun::FindByAddress(DWORD address) const {
  if (address == kNoAddress) return nullptr;
  if (m_sort == kSortByAddress) {
    // The search picks the last function that starts at or below the address, and only that one is
    // asked whether it contains it. A result of -1 means the address lies before every function.
    const std::int32_t lo = LastAtOrBelow(address, [](const OIFun* e) { return e->m_start; });
    return lo >= 0 && m_items[lo]->Contains(address) ? m_items[lo] : nullptr;
  }
  for (std::int32_t i = 0; i < m_count; ++i)
    if (m_items[i]->Contains(address)) return m_items[i];
  return nullptr;
}

int OIMFun::Names(CStringArray& names, int plain, int attribute) const {
  if (m_count == 0) return 0;
  // Only these four attribute values filter; any other takes every function. The result says that
  // the table is not empty, even if the filter let nothing through.
  const bool filter = attribute == 3 || attribute == 8 || attribute == 70 || attribute == 71;
  for (std::int32_t i = 0; i < m_count; ++i) {
    const OIFun* f = m_items[i];
    if (filter && f->m_attribute != attribute) continue;
    const char* name = plain || f->m_decodedName.Empty() ? f->m_name.Get() : f->m_decodedName.Get();
    names.Add(name ? name : "");
  }
  return 1;
}

void OIMFun::Sort(int flags) {
  if (flags & kSortReset) m_sort = kSortNone;
  if ((flags & 0x7FFF) != kSortByAddress || m_sort == kSortByAddress) return;
  ShellSort([](const OIFun* a, const OIFun* b) { return a->m_start < b->m_start; });
  m_sort = kSortByAddress;
}

void OIMFun::Finish(int) { FinishWith(true); }

void OIMFun::FinishOfFinished() { FinishWith(false); }

// Does the finishing for both callers; with false the functions themselves are left alone and only
// the table is ordered and trimmed.
void OIMFun::FinishWith(bool functions) {
  if (m_finished) return;
  // Each function finished in the pass that checks the address order (a
  // finish moves no address); a table out of order sorts after it.
  bool inOrder = m_sort == kSortByAddress;
  if (!inOrder) {
    inOrder = true;
    for (std::int32_t i = 0; i < m_count; ++i) {
      if (i + kAhead < m_count) PrefetchFunction(m_items[i + kAhead], functions);
      if (functions) m_items[i]->Finish(0);
      // Compares neighbouring starts only, which is enough to prove the whole table in order.
      // Equal starts count as ordered.
      if (i > 0 && m_items[i]->m_start < m_items[i - 1]->m_start) inOrder = false;
    }
    if (inOrder) m_sort = kSortByAddress;  // as the sort leaves a table in order
    // Returns at once if the line above has marked the table as sorted.
    Sort(kSortByAddress);
  } else {
    for (std::int32_t i = 0; functions && i < m_count; ++i) {
      if (i + kAhead < m_count) PrefetchFunction(m_items[i + kAhead], true);
      m_items[i]->Finish(0);
    }
  }
  Trim();
  m_finished = 1;
}

void OIMFun::Relocate(DWORD from, DWORD length, std::int32_t delta) {
  for (std::int32_t i = 0; i < m_count; ++i) m_items[i]->Relocate(from, length, delta);
}

// ---- sections ----

OISec* OIMSec::FindByName(const char* name) const {
  for (std::int32_t i = 0; i < m_count; ++i)
    if (SameText(m_items[i]->Name(), name)) return m_items[i];
  return nullptr;
}

OISec* OIMSec::FindByAddress(DWORD address) const {
  if (m_sort == kSortByAddress) {
    // As for functions, one candidate is tested in a sorted table; otherwise the first section
    // that contains the address answers.
    const std::int32_t lo = LastAtOrBelow(address, [](const OISec* e) { return e->m_start; });
    return lo >= 0 && m_items[lo]->Contains(address) ? m_items[lo] : nullptr;
  }
  for (std::int32_t i = 0; i < m_count; ++i)
    if (m_items[i]->Contains(address)) return m_items[i];
  return nullptr;
}

OISec* OIMSec::FindByIndex(int index) const {
  for (std::int32_t i = 0; i < m_count; ++i)
    if (m_items[i]->m_index == index) return m_items[i];
  return nullptr;
}

int OIMSec::NamesByKind(CStringArray& names, int code) const {
  int n = 0;
  for (std::int32_t i = 0; i < m_count; ++i) {
    const int kind = m_items[i]->m_kind;
    bool take;
    switch (code) {
      case 's':
        take = kind == 1;
        break;
      case 't':
        take = kind == 2;
        break;
      case 'u':
        take = kind == 1 || kind == 2;
        break;
      case 'v':
        take = kind == 3;
        break;
      case 'w':
        take = kind == 4;
        break;
      // A code other than the five letters takes every section, whatever its kind.
      default:
        take = true;
    }
    if (!take) continue;
    names.Add(m_items[i]->Name() ? m_items[i]->Name() : "");
    ++n;
  }
  return n > 0;
}

int OIMSec::Indexes(CDWordArray& indexes) const {
  for (std::int32_t i = 0; i < m_count; ++i) indexes.Add(static_cast<DWORD>(m_items[i]->m_index));
  return m_count > 0;
}

void OIMSec::Sort(int flags) {
  if (flags & kSortReset) m_sort = kSortNone;
  if ((flags & 0x7FFF) != kSortByAddress || m_sort == kSortByAddress) return;
  ShellSort([](const OISec* a, const OISec* b) { return a->m_start < b->m_start; });
  m_sort = kSortByAddress;
}

void OIMSec::Finish(int flags) {
  if (m_finished) return;
  Sort(flags);
  // Each section orders its own areas, whatever order the flags ask for the table.
  for (std::int32_t i = 0; i < m_count; ++i) m_items[i]->SortAreas();
  Trim();
  m_finished = 1;
}

// ---- types ----

namespace {
// Starts at the type's first pointer type and does not test the type itself, which the callers
// below have already compared.
OITyp* InPointerChain(OITyp* type, int index) {
  for (OITyp* p = type->m_pointer; p; p = p->m_pointer)
    if (p->m_index == index) return p;
  return nullptr;
}
}  // namespace

OITyp* OIMTyp::FindByIndex(int index) const {
  if (m_sort == kSortByIndex) {
    std::int32_t lo = 0, hi = m_count - 1;
    while (lo <= hi) {
      // Written this way, the sum cannot overflow as lo + hi could.
      const std::int32_t mid = lo + (hi - lo) / 2;
      if (m_items[mid]->m_index == index) return m_items[mid];
      if (m_items[mid]->m_index < index)
        lo = mid + 1;
      else
        hi = mid - 1;
    }
    // Pointer types hang on their base types and have no place of their own in the table, so the
    // search by halves cannot see them. Only after it fails, and only with pointerTypes set, are
    // all chains walked.
    for (std::int32_t i = 0; Roots().pointerTypes && i < m_count; ++i)
      if (OITyp* p = InPointerChain(m_items[i], index)) return p;
    return nullptr;
  }
  const bool chains = Roots().pointerTypes != 0;
  // Unsorted, each type is followed at once by its own chain, so the first match in table order
  // wins.
  for (std::int32_t i = 0; i < m_count; ++i) {
    if (m_items[i]->m_index == index) return m_items[i];
    if (OITyp* p = chains ? InPointerChain(m_items[i], index) : nullptr) return p;
  }
  return nullptr;
}

OITyp* OIMTyp::FindByName(const char* name) const {
  for (std::int32_t i = 0; i < m_count; ++i)
    if (SameText(m_items[i]->Name(), name)) return m_items[i];
  return nullptr;
}

void OIMTyp::Sort(int flags) {
  if (flags & kSortReset) m_sort = kSortNone;
  if ((flags & 0x7FFF) != kSortByIndex || m_sort == kSortByIndex) return;
  ShellSort([](const OITyp* a, const OITyp* b) { return a->m_index < b->m_index; });
  m_sort = kSortByIndex;
}

void OIMTyp::Finish(int flags) {
  if (m_finished) return;
  Sort(flags);
  Trim();
  // Bit-field members take their widths from their types once the table is sorted.
  if ((flags & 0x7FFF) == kSortByIndex) MemberPass(*this);
  m_finished = 1;
}

// ---- statements ----

namespace {
// The pointer arrays' shell sort (PointerArray::ShellSort) of positions:
// the same comparisons, so the same order among equal keys.
template <class Before>
void ShellSortPositions(std::vector<std::int32_t>& items, Before before) {
  const auto count = static_cast<std::int32_t>(items.size());
  bool inOrder = true;
  for (std::int32_t i = 1; i < count && inOrder; ++i) inOrder = !before(items[i], items[i - 1]);
  if (inOrder) return;
  // The gaps halve down to 1: ten items use 5, 2 and 1. The sort is not stable, so these gaps and
  // comparisons must stay those of the pointer arrays if equal keys are to end up in the same
  // order.
  for (std::int32_t gap = count / 2; gap > 0; gap /= 2)
    for (std::int32_t i = 0; i + gap < count; ++i)
      for (std::int32_t j = i; j >= 0 && before(items[j + gap], items[j]); j -= gap)
        std::swap(items[j], items[j + gap]);
}
}  // namespace

StatementTable::~StatementTable() {
  // A statement holds nothing of its own: while the pool is released as a
  // whole, its blocks need no destructor.
  if (!PoolReleasing())
    for (auto& [position, statement] : m_made) delete statement;
}

// The table stores plain records and makes an OIStm only when one is asked for. The table keeps
// it, so later calls for that position return the same object; the source matters only at the
// first.
OIStm* StatementTable::Get(std::int32_t position, OISrc* source) {
  if (position < 0 || position >= GetCount()) return nullptr;
  // The subscript enters a null pointer for a new position, and the reference lets the lines below
  // fill it in place.
  OIStm*& made = m_made[position];
  if (!made) {
    const StatementRecord& r = At(position);
    made = new OIStm(r.address, r.line, r.column);
    made->m_length = r.length;
    made->m_source = source;
  }
  return made;
}

// Copies address, line and length from changed records into statements already handed out, so that
// their holders see the new values. Column and source stay as they were.
void StatementTable::Renew() {
  for (auto& [position, statement] : m_made) {
    const StatementRecord& r = At(position);
    statement->m_address = r.address;
    statement->m_line = r.line;
    statement->m_length = r.length;
  }
}

// order[k] is the old position of the record that goes to k; positions not listed are dropped. For
// three records, the order {2, 0} gives newOf = {1, -1, 0}.
void StatementTable::Permute(const std::vector<std::int32_t>& order) {
  HasLines();  // a line order still due comes from the order before
  std::vector<StatementRecord> records(order.size());
  std::vector<std::int32_t> newOf(m_records.size(), -1);
  for (std::size_t k = 0; k < order.size(); ++k) {
    records[k] = m_records[static_cast<size_t>(order[k])];
    newOf[static_cast<size_t>(order[k])] = static_cast<std::int32_t>(k);
  }
  m_records = std::move(records);
  std::unordered_map<std::int32_t, OIStm*> made;
  for (auto& [position, statement] : m_made) {
    const std::int32_t now = newOf[static_cast<size_t>(position)];
    // A statement follows its record under the new number, so pointers to it stay good; one whose
    // record is gone is deleted.
    if (now >= 0)
      made[now] = statement;
    else if (!PoolReleasing())
      delete statement;
  }
  m_made = std::move(made);
  std::vector<std::int32_t> lines;
  // Renumbered in the sequence they had, so the line order survives without another sort.
  for (std::int32_t old : m_byLine)
    if (newOf[static_cast<size_t>(old)] >= 0) lines.push_back(newOf[static_cast<size_t>(old)]);
  m_byLine = std::move(lines);
}

void StatementTable::Sort(int flags) {
  if (flags & kSortReset) m_sort = kSortNone;
  if (m_sort == kSortByAddress || (flags & 0x7FFF) != kSortByAddress) return;
  auto before = [](const StatementRecord& a, const StatementRecord& b) { return Before(a, b); };
  // Records in order already (as a line part mostly gives them) stay where they are.
  bool inOrder = true;
  for (std::size_t i = 1; i < m_records.size() && inOrder; ++i) inOrder = !before(m_records[i], m_records[i - 1]);
  if (inOrder) {
    m_sort = kSortByAddress;
    return;
  }
  std::vector<std::int32_t> order(m_records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
  // Sorts positions rather than records, because Permute needs to know where each record went to
  // carry the statements and the line order along.
  ShellSortPositions(order, [&](std::int32_t x, std::int32_t y) { return before(At(x), At(y)); });
  bool moved = false;
  for (std::size_t i = 0; i < order.size() && !moved; ++i) moved = order[i] != static_cast<std::int32_t>(i);
  if (moved) Permute(order);
  m_sort = kSortByAddress;
}

// The sort state is not touched, so for a table already sorted the positions must be given in
// rising order.
void StatementTable::Keep(const std::vector<std::int32_t>& kept) { Permute(kept); }

// Builds the line order at the first question after it falls due. The sort state is reset first,
// since SortLines would otherwise take the fresh list as sorted.
bool StatementTable::HasLines() {
  if (m_lineTableDue) {
    m_lineTableDue = false;
    m_byLine.resize(m_records.size());
    for (std::size_t i = 0; i < m_byLine.size(); ++i) m_byLine[i] = static_cast<std::int32_t>(i);
    m_lineSort = kSortNone;
    SortLines();
    m_hasLineTable = true;
  }
  return m_hasLineTable;
}

void StatementTable::SortLines() {
  if (m_lineSort == kSortByLine) return;
  ShellSortPositions(m_byLine, [this](std::int32_t x, std::int32_t y) {
    const StatementRecord &a = At(x), &b = At(y);
    // Statements on one line are ordered by address, so the first one found for a line has its
    // lowest address.
    return a.line != b.line ? a.line < b.line : a.address < b.address;
  });
  m_byLine.shrink_to_fit();
  m_lineSort = kSortByLine;
}

std::int32_t StatementTable::LastAtOrBelowAddress(DWORD address) const {
  if (m_sort != kSortByAddress) return -1;
  std::int32_t lo = -1, hi = GetCount() - 1;
  while (lo < hi) {
    // Rounds up, so that lo = mid always advances: with lo 3 and hi 4, rounding down would give 3
    // again without end. Starting at -1 leaves that as the answer when every address is higher.
    const std::int32_t mid = (lo + hi + 1) / 2;
    if (At(mid).address <= address)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// Gives the first record at or above the address, or the count if all lie below. -1 is kept for a
// table not sorted by address.
std::int32_t StatementTable::LowerBoundAddress(DWORD address) const {
  if (m_sort != kSortByAddress) return -1;
  std::int32_t lo = 0, hi = GetCount();
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (At(mid).address < address)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// The result is a place in m_byLine, not a record position, and must be looked up there. It is -1
// until the line order is built, so HasLines has to come first.
std::int32_t StatementTable::LowerBoundLine(int line) const {
  if (m_lineSort != kSortByLine) return -1;
  std::int32_t lo = 0, hi = static_cast<std::int32_t>(m_byLine.size());
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (At(m_byLine[static_cast<size_t>(mid)]).line < line)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

void OIMDlt::Sort(int flags) {
  if (flags & kSortReset) m_sort = kSortNone;
  if ((flags & 0x7FFF) != kSortByOffset || m_sort == kSortByOffset) return;
  ShellSort([](const OIDlt* a, const OIDlt* b) { return a->m_offset < b->m_offset; });
  m_sort = kSortByOffset;
}

OILif* OIMLif::FindContaining(DWORD address) const {
  for (std::int32_t i = 0; i < m_count; ++i)
    if (m_items[i]->Contains(address)) return m_items[i];
  return nullptr;
}

OIReg* OIMReg::FindByIndex(int registerIndex) const {
  for (std::int32_t i = 0; i < m_count; ++i)
    if (m_items[i]->m_index == registerIndex) return m_items[i];
  return nullptr;
}

OIReg* OIMReg::FindLiveAt(DWORD address) const {
  // A register without live ranges is passed over. If several are live at the address, the first
  // in table order is returned.
  for (std::int32_t i = 0; i < m_count; ++i)
    if (m_items[i]->m_lives && m_items[i]->m_lives->FindContaining(address)) return m_items[i];
  return nullptr;
}

}  // namespace objread
