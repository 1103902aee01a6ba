// The automatic trace address groups: the emulator's sixteen code and
// sixteen data base addresses, detected from the memory map and the
// program's sections or set by the user, and the translation of traced
// addresses back into full ones.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fxcommon/memorymap.h"
#include "fxcommon/omf.h"
#include "mirraquor.h"
#include "com/objbase.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "tetherif/CTetherTrace.h"

namespace fxhistmq {

namespace {

// Keeps the list of 2 MB address groups and the slots the emulator gives them. A change, whether
// detected, loaded or made by the user, is prepared on a separate list and passed to Apply, which
// sends the code and data tables and writes the resulting slots into that list. Only when Apply
// answers 0 does the list replace entries and autoFlag change. Translate later uses those slots to
// turn a traced group number and offset into a full address.
constexpr HRESULT kGroupUnknown = static_cast<HRESULT>(0x8004FF00u);
// The size of one group, 2 MB. It is a power of two, as the masks that round an address down to
// its block require.
constexpr ULONG kGroupBlock = 0x200000;
constexpr const char* kGroupSection = "TraceGroupAddress";
constexpr CLSID kGroupOmfSection = zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}");

// kseg0 and kseg1 are the MIPS windows, cached and uncached, onto the same physical memory,
// 0x20000000 apart.
bool InKseg0(ULONG a) { return a >= 0x80000000u && a <= 0x9FFFFFFFu; }
bool InKseg1(ULONG a) { return a >= 0xA0000000u && a <= 0xBFFFFFFFu; }

// The sixteen positions of one table (code or data) for the list; false
// when more than sixteen entries carry the bit.
bool GroupTable(const std::vector<CTetherAddress>& list, LONG bit, std::vector<ULONG>& table, std::vector<int>& from) {
  // The index into the list travels with each base, so that Apply can tell which entry ended up in
  // which slot after the swaps.
  std::vector<std::pair<ULONG, int>> picked;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].kind & bit) picked.push_back({list[i].base, int(i)});
  // Checked before table and from are written, so a refusal leaves both as they were.
  if (picked.size() > 16) return false;
  // kseg0 addresses to the front, in their order.
  std::size_t front = 0;
  for (std::size_t i = 0; i < picked.size(); ++i)
    if (InKseg0(picked[i].first)) std::swap(picked[i], picked[front++]);
  // Each kseg0 address with its kseg1 mirror: pair position p and p + 8.
  picked.resize(16, {0xFFFFFFFFu, -1});
  // Bases 0xA0000000 and 0x80000000 are first reordered to put kseg0 in front; the pair then takes
  // positions 0 and 8, and position 1 is left empty. Translate finds a mirror by this distance of
  // eight.
  std::size_t pair = 0;
  for (std::size_t k = 0; k < front && pair < 8; ++k) {
    const ULONG a = picked[k].first;
    for (std::size_t m = front; m < 16; ++m)
      if (picked[m].second >= 0 && picked[m].first == a + 0x20000000u) {
        std::swap(picked[k], picked[pair]);
        std::swap(picked[m], picked[pair + 8]);
        ++pair;
        break;
      }
  }
  table.clear();
  from.clear();
  for (const auto& [base, index] : picked) {
    // A position without an entry is sent as 0xFFFFFFFF, which no block base can equal.
    table.push_back(index >= 0 ? base : 0xFFFFFFFFu);
    from.push_back(index);
  }
  return true;
}

// The first and last address of a section of the object-file manager.
bool GroupSectionRange(const std::string& name, ULONG& first, ULONG& last) {
  void* raw = nullptr;
  if (FAILED(CoCreateInstance(kGroupOmfSection, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &raw)) || !raw)
    return false;
  zc::ComPtr<IDispatch> section;
  section.Attach(static_cast<IDispatch*>(raw));
  if (zo::Invoke(section.Get(), "AttachByName", DISPATCH_METHOD, {CComVariant(name.c_str())}) != S_OK) return false;
  LONG start = 0, end = 0;
  zo::Invoke(section.Get(), "GetStartAddress", DISPATCH_METHOD, {zo::ByRef(&start)});
  zo::Invoke(section.Get(), "GetEndAddress", DISPATCH_METHOD, {zo::ByRef(&end)});
  first = ULONG(start);
  last = ULONG(end);
  return true;
}

}  // namespace

// Writes an entry as number, base and kind, such as "3, 0x80200000, 1", the form that
// ParseGroupEntry reads back.
std::string GroupEntryText(const CTetherAddress& entry) {
  char text[64];
  std::snprintf(text, sizeof text, "%d, 0x%08lx, %d", int(entry.number), static_cast<unsigned long>(entry.base),
                int(entry.kind));
  return text;
}

// Blanks, tabs and commas all separate, and runs of them count once. Fewer than three tokens
// answer false and leave the entry alone; further tokens are ignored.
bool ParseGroupEntry(const std::string& input, CTetherAddress& entry) {
  const std::string text = input.substr(0, 255);
  std::vector<std::string> tokens;
  std::string current;
  // The added blank closes the last token, which would otherwise never be stored.
  for (char c : text + " ") {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!current.empty()) tokens.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (tokens.size() < 3) return false;
  entry.number = LONG(fxc::ParsePrefixed(tokens[0]));
  entry.base = fxc::ParsePrefixed(tokens[1]);
  entry.kind = LONG(fxc::ParsePrefixed(tokens[2]));
  // Slots are not part of the text; they hold nothing until Apply assigns them.
  entry.codeSlot = entry.dataSlot = -1;
  return true;
}

// Gives the position of a free entry, reusing an unused one before growing the list, or -1 when
// the list is full. The entry stays unused until the caller fills it.
int CAddressGroup::Add() {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].Used()) return int(i);
  if (entries.size() >= kMaxEntries) return -1;
  entries.push_back(CTetherAddress{});
  return int(entries.size() - 1);
}

// Numbers are independent of positions in the list; the answer is -1 when every number is taken.
LONG CAddressGroup::LowestFreeNumber() const {
  for (LONG n = 0; n < LONG(kMaxEntries); ++n)
    if (!ByNumber(n)) return n;
  return -1;
}

const CTetherAddress* CAddressGroup::ByNumber(LONG number) const {
  for (const CTetherAddress& e : entries)
    if (e.Used() && e.number == number) return &e;
  return nullptr;
}

// Finds the entry that holds the slot in the code or data table and joins its base with the traced
// offset. A slot of 16 or more is no group, so the value comes back unchanged; an empty slot gives
// -1.
LONG CAddressGroup::Translate(ULONG value, ULONG slot, bool code) const {
  if (slot >= 16) return LONG(value);
  const LONG bit = code ? 1 : 2;
  auto slotOf = [code](const CTetherAddress& e) { return code ? e.codeSlot : e.dataSlot; };
  const CTetherAddress* found = nullptr;
  for (const CTetherAddress& e : entries)
    if (e.Used() && (e.kind & bit) && slotOf(e) == LONG(slot)) {
      found = &e;
      break;
    }
  if (!found) return -1;
  ULONG base = found->base;
  auto mirror = [&](LONG mirrorSlot, ULONG mirrorBase) {
    for (const CTetherAddress& e : entries)
      if (e.Used() && (e.kind & bit) && slotOf(e) == mirrorSlot && e.base == mirrorBase) return true;
    return false;
  };
  // When both windows of the same memory are in the table, priorityKseg0 chooses the one to show.
  // With 0x80000000 in slot 0, 0xA0000000 in slot 8 and the priority off, offset 0x1234 of slot 0
  // becomes 0xA0001234. Without the mirror entry the base stays.
  if (InKseg0(base) && !priorityKseg0 && mirror(LONG(slot) + 8, base + 0x20000000u))
    base += 0x20000000u;
  else if (InKseg1(base) && priorityKseg0 && mirror(LONG(slot) - 8, base - 0x20000000u))
    base -= 0x20000000u;
  if (base == 0xFFFFFFFFu) return -1;
  return LONG(base | value);
}

// Writes the new slots into the list it is given, so callers pass a copy and take it over only on
// success. A running recording is stopped and its frames cleared first, since they carry slot
// numbers of the table about to be replaced.
HRESULT CAddressGroup::Apply(std::vector<CTetherAddress>& list) {
  const bool wasOn = owner_.recording != 0;
  if (wasOn) {
    if (HRESULT hr = owner_.SetTraceRecording(0)) return hr;
    if (HRESULT hr = owner_.ClearTraceMemory(); FAILED(hr)) return hr;
  }
  std::vector<ULONG> tables[2];
  std::vector<int> from[2];
  // More than sixteen groups of a kind cannot be sent: the table stays as
  // it was and recording goes on.
  if (!GroupTable(list, 1, tables[0], from[0]) || !GroupTable(list, 2, tables[1], from[1])) {
    if (wasOn) owner_.SetTraceRecording(1);
    return kGroupUnknown;
  }
  // Slots come from the tables just sent: an entry left out of a table
  // holds no slot in it.
  for (int kind = 0; kind < 2; ++kind) {
    // Without a target nothing is sent, but the slots are still assigned. The array holds pointers
    // into the table, which therefore has to stay alive and unmoved during the call.
    if (CTetherTrace* t = owner_.Trace()) {
      CPtrArray pointers;
      for (ULONG& v : tables[kind]) pointers.Add(&v);
      const int rc = t->SetTraceAddressTable(kind, pointers);
      // The target's negative code goes into the low bits: -5 becomes 0x8004FF05.
      if (rc < 0) return static_cast<HRESULT>(static_cast<ULONG>(-rc) | 0x8004FF00u);
    }
    // All slots of this kind are cleared before the new ones are set, or an entry dropped from the
    // table would keep its old slot and be matched by Translate.
    for (CTetherAddress& e : list) (kind == 0 ? e.codeSlot : e.dataSlot) = -1;
    for (std::size_t p = 0; p < 16; ++p)
      if (from[kind][p] >= 0)
        (kind == 0 ? list[std::size_t(from[kind][p])].codeSlot : list[std::size_t(from[kind][p])].dataSlot) = LONG(p);
  }
  return wasOn ? owner_.SetTraceRecording(1) : 0;
}

// Builds a proposal without changing the group. The memory map gives the blocks, and the program's
// sections decide whether a block is code, data or both. Blocks without a section follow as kind
// 4.
std::vector<CTetherAddress> CAddressGroup::Detect(std::size_t capacity) const {
  std::vector<CTetherAddress> out;
  fxc::Partners& p = ThePartners();
  zc::ComPtr<IDispatch> omf = fxc::ObjectFileManager(p);
  std::vector<std::pair<ULONG, ULONG>> program, other;
  if (omf) {
    std::vector<std::string> names;
    if (fxc::NameList(omf.Get(), "GetProgramSectionNames", names))
      for (const std::string& n : names) {
        ULONG first = 0, last = 0;
        if (GroupSectionRange(n, first, last)) program.push_back({first, last});
      }
    names.clear();
    if (fxc::NameList(omf.Get(), "GetOtherSectionNames", names))
      for (const std::string& n : names) {
        ULONG first = 0, last = 0;
        if (GroupSectionRange(n, first, last)) other.push_back({first, last});
      }
  }
  // A section counts for a block only when it lies wholly inside it: block 0x80200000 takes
  // sections within 0x80200000 to 0x803FFFFF. A range whose end is before its start is ignored.
  auto within = [](const std::vector<std::pair<ULONG, ULONG>>& sections, ULONG e) {
    for (const auto& [first, last] : sections)
      if (first >= e && last <= e + (kGroupBlock - 1) && last >= first) return true;
    return false;
  };
  std::vector<std::pair<ULONG, LONG>> sectionBlocks;  // block, 1 code / 2 data
  std::vector<ULONG> otherBlocks;
  fxc::VisitMapEntries(p, [&](IDispatch* memory, ULONG entry) {
    std::string name, startText, sizeText;
    fxc::MapAreaText(memory, "GetMapAreaName", entry, name);
    fxc::MapAreaText(memory, "GetMapAreaStart", entry, startText);
    fxc::MapAreaText(memory, "GetMapAreaSize", entry, sizeText);
    const ULONG start = fxc::ParsePrefixed(startText), size = fxc::ParsePrefixed(sizeText);
    if (size == 0) return true;
    if (name.find('*') != std::string::npos && (InKseg0(start) || InKseg1(start))) return true;
    const ULONG firstBlock = start & ~(kGroupBlock - 1);
    for (const auto& b : sectionBlocks)
      if (b.first == firstBlock) return true;
    // 64 bits keep the end of an area that reaches the top of the address space from wrapping to
    // 0.
    const std::uint64_t end = std::uint64_t{start} + size;
    // An area at 0x80100000 of size 0x200000 ends at 0x80300000 and so visits blocks 0x80000000
    // and 0x80200000. The test for 0xFFE00000 stops the loop before e overflows.
    for (ULONG e = firstBlock;; e += kGroupBlock) {
      const LONG kind = (within(program, e) ? 1 : 0) | (within(other, e) ? 2 : 0);
      if (kind && sectionBlocks.size() < 32)
        sectionBlocks.push_back({e, kind});
      else if (otherBlocks.size() < 64 && std::find(otherBlocks.begin(), otherBlocks.end(), e) == otherBlocks.end())
        otherBlocks.push_back(e);
      if (e == 0xFFE00000u || end <= std::uint64_t{e} + kGroupBlock) break;
    }
    return true;
  });
  // At most sixteen blocks get each bit, so the detected list always fits the two tables and
  // GroupTable does not refuse it.
  int codes = 0, datas = 0;
  for (const auto& [block, kind] : sectionBlocks) {
    if (out.size() >= capacity) return out;
    CTetherAddress a;
    a.number = LONG(out.size());
    a.base = block;
    a.kind = 0;
    if ((kind & 1) && codes < 16) a.kind |= 1, ++codes;
    if ((kind & 2) && datas < 16) a.kind |= 2, ++datas;
    // Kind 4 carries neither table's bit: the block is listed but takes no slot.
    if (!a.kind) a.kind = 4;
    out.push_back(a);
  }
  for (ULONG block : otherBlocks) {
    if (out.size() >= capacity) break;
    CTetherAddress a;
    a.number = LONG(out.size());
    a.base = block;
    a.kind = 4;
    out.push_back(a);
  }
  return out;
}

// Frees every entry and fills the free places in list order, growing the list up to kMaxEntries;
// items beyond that are dropped.
void CAddressGroup::Replace(const std::vector<CTetherAddress>& list) {
  for (CTetherAddress& e : entries) e = CTetherAddress{-1, 0, -1, -1, e.base};
  std::size_t at = 0;
  for (const CTetherAddress& item : list) {
    while (at < entries.size() && entries[at].Used()) ++at;
    if (at == entries.size()) {
      if (entries.size() >= kMaxEntries) return;
      entries.push_back(CTetherAddress{});
    }
    entries[at++] = item;
  }
}

// Detects the groups and takes them over only when they were applied; a failure keeps the former
// entries and mode.
HRESULT CAddressGroup::Auto() {
  std::vector<CTetherAddress> detected = Detect(kMaxEntries);
  const HRESULT hr = Apply(detected);
  if (hr == 0) {
    Replace(detected);
    autoFlag = true;
  }
  return hr;
}

// The list comes by value because Apply writes slots into it. Success switches automatic detection
// off.
HRESULT CAddressGroup::Manual(std::vector<CTetherAddress> list) {
  const HRESULT hr = Apply(list);
  if (hr == 0) {
    Replace(list);
    autoFlag = false;
  }
  return hr;
}

// Adds a group when number is -1, or replaces the used entry with that number; a number not in use
// is refused.
HRESULT CAddressGroup::SetOne(CTetherAddress entry, LONG number) {
  // Rounds down to the block, so 0x80345678 is kept as 0x80200000 and compares equal to other
  // entries of that block.
  entry.base &= ~(kGroupBlock - 1);
  int position = -1;
  if (number == -1) {
    position = Add();
    number = LowestFreeNumber();
  } else {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].Used() && entries[i].number == number) position = int(i);
  }
  if (number == -1 || position < 0) return kGroupUnknown;
  // Copied after Add, which may have grown the list, so that position lies inside the copy.
  std::vector<CTetherAddress> copy = entries;
  bool merged = false;
  // A block is held only once: if its base is already present, that entry keeps its number and
  // just takes the new kind.
  for (CTetherAddress& c : copy)
    if (c.Used() && c.base == entry.base) {
      c.kind = entry.kind;
      merged = true;
      break;
    }
  if (!merged) {
    entry.number = number;
    copy[std::size_t(position)] = entry;
  }
  std::vector<CTetherAddress> used;
  const HRESULT hr = Apply(copy);
  if (hr == 0) {
    entries = copy;
    autoFlag = false;
  }
  return hr;
}

// Applies the list without the entry before giving it up, so a refusal leaves the group in place.
// The number -1 never matches.
HRESULT CAddressGroup::ClearOne(LONG number) {
  std::vector<CTetherAddress> copy = entries;
  bool found = false;
  for (CTetherAddress& c : copy)
    if (number != -1 && c.Used() && c.number == number) {
      c = CTetherAddress{-1, 0, -1, -1, c.base};
      found = true;
      break;
    }
  if (!found) return kGroupUnknown;
  const HRESULT hr = Apply(copy);
  if (hr == 0) {
    entries = copy;
    autoFlag = false;
  }
  return hr;
}

HRESULT CAddressGroup::ClearAll() {
  // An empty list makes both tables sixteen empty positions, which removes every group from the
  // target.
  std::vector<CTetherAddress> none;
  const HRESULT hr = Apply(none);
  if (hr == 0) {
    for (CTetherAddress& e : entries) e = CTetherAddress{-1, 0, -1, -1, e.base};
    autoFlag = false;
  }
  return hr;
}

std::string CAddressGroup::StatusText() const {
  std::string out;
  // The outer loop orders the lines by number, whatever the positions in the list. A code group
  // reads "(0) 0x80200000 code"; kind 4 has no word.
  for (LONG n = 0; n < LONG(kMaxEntries); ++n)
    for (const CTetherAddress& e : entries) {
      if (!e.Used() || e.number != n) continue;
      const char* word = e.kind == 1 ? "code" : e.kind == 2 ? "data" : e.kind == 3 ? "all" : "";
      char line[64];
      std::snprintf(line, sizeof line, "(%d) 0x%08lx %s\n", int(n), static_cast<unsigned long>(e.base), word);
      out += line;
    }
  return out + "auto detect = " + (autoFlag ? "on" : "off") + "\n";
}

void CAddressGroup::SaveProfile() const {
  fxc::Partners& p = ThePartners();
  // The old section goes first, or entries of a longer earlier list would remain beside the new
  // ones.
  p.Call("DeleteProfileSection", {CComVariant(), CComVariant(kGroupSection)});
  p.WriteProfileInt(kGroupSection, "AutoFlag", autoFlag ? 1 : 0);
  // Entries are stored in manual mode only, since automatic mode detects them anew on loading.
  // Their keys run from 0 without gaps, as LoadProfile counts them up to MaxNum.
  if (!autoFlag) {
    LONG used = 0;
    for (const CTetherAddress& e : entries) used += e.Used() ? 1 : 0;
    p.WriteProfileInt(kGroupSection, "MaxNum", used);
    int i = 0;
    for (const CTetherAddress& e : entries)
      if (e.Used()) p.WriteProfileString(kGroupSection, std::to_string(i++), GroupEntryText(e));
  }
  p.WriteProfileInt(kGroupSection, "PriorityKseg0", priorityKseg0 ? 1 : 0);
}

HRESULT CAddressGroup::LoadProfile() {
  fxc::Partners& p = ThePartners();
  HRESULT hr = 0;
  // A profile without the flag means automatic detection.
  if (p.ProfileInt(kGroupSection, "AutoFlag", 1)) {
    hr = Auto();
  } else {
    const LONG count = std::min<LONG>(p.ProfileInt(kGroupSection, "MaxNum", 0), LONG(kMaxEntries));
    std::vector<CTetherAddress> list;
    for (LONG i = 0; i < count; ++i) {
      CTetherAddress e;
      // Entries that do not parse are left out and the rest are still applied.
      if (ParseGroupEntry(p.ProfileString(kGroupSection, std::to_string(i), ""), e)) list.push_back(e);
    }
    hr = Manual(list);
  }
  // Read even when applying failed: the priority affects only how Translate shows addresses, not
  // the tables sent.
  priorityKseg0 = p.ProfileInt(kGroupSection, "PriorityKseg0", 0) != 0;
  return hr;
}

}  // namespace fxhistmq
