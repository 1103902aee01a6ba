// Spatial access counters of the locality views.
#include "recordlens/spatial.h"

#include <new>

#include "mfc/dialog.h"

namespace recordlens {
namespace {

bool SpatialUsableAttribute(int a) { return a == 1 || a == 2 || a == 3 || a == 4 || a == 6; }

// One counter of a unit: 0-3 byte reads, 4-5 halfword reads, 6 word read,
// 7-13 the same for writes.
std::uint32_t SpatialCounter(const AccessArea& area, std::uint64_t unit, int index) {
  const int width = area.head.counterSize == 32 ? 4 : 2;
  const std::uint64_t at = (unit * 14 + static_cast<std::uint64_t>(index)) * static_cast<std::uint64_t>(width);
  if (at + static_cast<std::uint64_t>(width) > area.counters.size()) return 0;
  const std::uint8_t* p = area.counters.data() + at;
  std::uint32_t v = 0;
  for (int b = width - 1; b >= 0; --b) v = (v << 8) | p[b];
  return v;
}

enum class SpatialRule { kAligned, kCovering, kHalfword };

// Adds the counts of the byte at offset o of the area by the rule.
void SpatialAdd(Bucket& bucket, const AccessArea& area, std::uint64_t o, SpatialRule rule) {
  const std::uint64_t unit = o / 4;
  const int p = static_cast<int>(o % 4);
  std::vector<int> reads;
  switch (rule) {
    case SpatialRule::kAligned:
      reads.push_back(p);
      if (p % 2 == 0) reads.push_back(4 + p / 2);
      if (p == 0) reads.push_back(6);
      break;
    case SpatialRule::kCovering:
      reads = {p, 4 + p / 2, 6};
      break;
    case SpatialRule::kHalfword:
      reads = {p, p + 1, 4 + p / 2, 6};
      break;
  }
  for (int r : reads) {
    const std::uint32_t read = SpatialCounter(area, unit, r), write = SpatialCounter(area, unit, r + 7);
    bucket.reads += read;
    bucket.writes += write;
    bucket.readsWrites += read + write;
  }
}

}  // namespace

Bucket* SpatialCounters::Slot(std::size_t k) {
  const auto found = slots_.find(k);
  return found == slots_.end() ? nullptr : found->second.get();
}

const std::string* SpatialCounters::Name(const char* text) {
  if (!text) return nullptr;
  return &*names_.insert(text).first;
}

Bucket& SpatialCounters::Make(std::size_t k, DWORD address, const char* name) {
  auto bucket = std::make_unique<Bucket>();
  bucket->address = address;
  bucket->name = Name(name);
  return *(slots_[k] = std::move(bucket));
}

const Bucket* SpatialCounters::At(int slot) const {
  if (slot < 0) return nullptr;
  const auto found = slots_.find(static_cast<std::size_t>(slot));
  return found == slots_.end() ? nullptr : found->second.get();
}

void SpatialCounters::ClearBuckets() {
  slots_.clear();
  names_.clear();
}

DWORD SpatialCounters::GetBucketAddress(int slot) const {
  const Bucket* b = At(slot);
  return b ? b->address : 0xFFFFFFFFu;
}
DWORD SpatialCounters::GetReadCount(int slot) const { return At(slot) ? At(slot)->reads : 0; }
DWORD SpatialCounters::GetWriteCount(int slot) const { return At(slot) ? At(slot)->writes : 0; }
DWORD SpatialCounters::GetReadWriteCount(int slot) const { return At(slot) ? At(slot)->readsWrites : 0; }
DWORD SpatialCounters::GetExecCount(int slot) const { return At(slot) ? At(slot)->executions : 0; }
std::string SpatialCounters::GetBucketName(int slot) const {
  const Bucket* b = At(slot);
  return b && b->name ? *b->name : std::string();
}

std::unique_ptr<ItemList> SpatialCounters::BuildBuckets(int viewKind, DWORD B, DWORD S, DWORD E) {
  std::unique_ptr<ItemList> list;
  try {
    list = std::make_unique<ItemList>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  ClearBuckets();
  try {
    if (viewKind == kViewInstructionLocality) {
      if (B == 0)
        CountInstructionSections();
      else
        CountInstructionBuckets(B, S, E);
    } else if (viewKind == kViewDataLocality) {
      if (B == 0)
        CountDataSections();
      else
        CountDataBuckets(B, S, E);
    } else {
      return list;
    }
  } catch (const std::bad_alloc&) {
    // Keeps what was counted.
  }
  for (const auto& [k, bucket] : slots_) {
    const Bucket* b = bucket.get();
    if (B != 0 && b->readsWrites == 0 && b->executions == 0) continue;
    list->indices.push_back(static_cast<int>(k));
  }
  list->shown = list->count();
  return list;
}

void SpatialCounters::EachSection(bool code, const std::function<void(std::size_t, const OmfSectionInfo&)>& visit) {
  OmfWrapper& omf = db_.omf();
  const std::vector<OmfSectionInfo> sections = omf.GetSectionList();
  for (std::size_t i = 0; i < sections.size(); ++i)
    if ((omf.IsIsaMode16(sections[i].kind) || omf.IsIsaMode32(sections[i].kind)) == code) visit(i, sections[i]);
}

void SpatialCounters::EachAccessArea(const std::function<void(const AccessArea&)>& visit) {
  // Copies the numbers: an unusable area leaves the map.
  std::vector<int> numbers;
  for (const auto& [number, area] : db_.accessAreas()) numbers.push_back(number);
  for (int number : numbers) {
    auto found = db_.accessAreas().find(number);
    if (found != db_.accessAreas().end()) visit(found->second);
  }
}

void SpatialCounters::CountInstructionSections() {
  EachSection(true, [&](std::size_t i, const OmfSectionInfo& s) {
    Bucket& b = Make(i, s.start, s.name);
    if (s.size == 0) return;
    const std::uint64_t end = std::uint64_t{s.start} + s.size;
    for (int r = 0; r < db_.execCount(); ++r) {
      const DWORD pc = db_.execRecord(r).address;
      if (pc >= s.start && pc < end) ++b.executions;
    }
  });
}

void SpatialCounters::CountInstructionBuckets(DWORD B, DWORD S, DWORD E) {
  for (int r = 0; r < db_.execCount(); ++r) {
    const DWORD x = db_.execRecord(r).address;
    if (x < S || x > E) continue;
    const std::size_t k = (x - S) / B;
    if (Bucket* b = Slot(k)) {
      if (x < b->address) b->address = x;
      ++b->executions;
    } else {
      Make(k, x, db_.omf().GetSymbolNameAtAddress(x)).executions = 1;
    }
  }
}

bool SpatialCounters::UsableArea(const AccessArea& area) {
  if (SpatialUsableAttribute(area.head.attribute)) return true;
  const int number = area.head.area;
  AfxMessageBox("WARN, Memory counter is unavailable", MB_OK);
  db_.removeAccessArea(number);
  return false;
}

void SpatialCounters::CountDataSections() {
  EachSection(false, [&](std::size_t i, const OmfSectionInfo& s) {
    if (s.size == 0) return;
    const std::uint64_t first = s.start, last = first + s.size - 1;
    EachAccessArea([&](const AccessArea& area) {
      if (!UsableArea(area)) return;
      const std::uint64_t start = area.head.start, size = area.head.size;
      if (start > last || start + size < first) return;
      Bucket* b = Slot(i);
      if (!b) b = &Make(i, s.start, s.name);
      for (std::uint64_t j = 0; j < size; ++j) {
        const std::uint64_t x = start + j;
        if (x >= first && x <= last) SpatialAdd(*b, area, j, SpatialRule::kAligned);
      }
    });
  });
}

void SpatialCounters::CountDataBuckets(DWORD B, DWORD S, DWORD E) {
  EachAccessArea([&](const AccessArea& area) {
    if (area.counters.empty()) return;
    if (!UsableArea(area)) return;
    const std::uint64_t start = area.head.start, size = area.head.size;
    if (size == 0 || start + size - 1 < S) return;
    for (std::uint64_t j = 0; j < size; ++j) {
      const std::uint64_t x64 = start + j;
      if (x64 > 0xFFFFFFFFull || x64 > E) break;
      const DWORD x = static_cast<DWORD>(x64);
      if (x < S) continue;
      const std::size_t k = (x - S) / B;
      Bucket* b = Slot(k);
      if (!b) {
        b = &Make(k, x, db_.omf().GetSymbolNameAtAddress(x));
      } else if (x < b->address) {
        b->address = x;
        b->name = Name(db_.omf().GetSymbolNameAtAddress(x));
      }
      switch (B) {
        case 1:
          SpatialAdd(*b, area, j, SpatialRule::kCovering);
          break;
        case 2:
          if (x % 2 == 0) SpatialAdd(*b, area, j, SpatialRule::kHalfword);
          break;
        case 4:
        case 0x4000:
        case 0x8000:
        case 0x10000:
          SpatialAdd(*b, area, j, SpatialRule::kAligned);
          break;
        default:
          break;
      }
    }
  });
}

}  // namespace recordlens
