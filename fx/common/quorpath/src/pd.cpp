#include <cstdlib>

#include "quorpath/path.h"

namespace quorpath {

namespace {

struct DataKind {
  std::uint32_t kind;
  int count, position;
  std::uint32_t dontCare;
};
constexpr DataKind kDataKinds[] = {{0, 4, 0, 0x00000000},  {3, 2, 2, 0x0000FFFF},  {7, 1, 3, 0x00FFFFFF},
                                   {11, 1, 2, 0xFF00FFFF}, {12, 2, 0, 0xFFFF0000}, {13, 1, 1, 0xFFFF00FF},
                                   {14, 1, 0, 0xFFFFFF00}};

int AddressBytesOf(std::uint32_t maskKind) {
  switch (maskKind) {
    case 1:
      return 1;
    case 3:
      return 2;
    case 7:
      return 3;
    case 15:
      return 4;
    default:
      return 0;  // 0, and kinds no setting should give: the address is the pattern's value
  }
}

std::uint32_t SpanOf(int bytes) { return bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1; }

}  // namespace

int PdTypeIndex(int type) {
  switch (type) {
    case 0:
      return 0;
    case 5:
      return 1;
    case 9:
      return 2;
    case 10:
      return 3;
    case 11:
      return 4;
    case 13:
      return 5;
    default:
      return -1;
  }
}

bool PdTypeLanes(int type, bool bigEndian, int* position, int* count) {
  int p, c;
  switch (type) {
    case 1:
      p = 0, c = 1;
      break;
    case 2:
      p = 1, c = 1;
      break;
    case 3:
      p = 0, c = 2;
      break;
    case 4:
      p = 2, c = 1;
      break;
    case 7:
      p = 0, c = 3;
      break;
    case 8:
      p = 3, c = 1;
      break;
    case 12:
      p = 2, c = 2;
      break;
    case 14:
      p = 1, c = 3;
      break;
    case 15:
      p = 0, c = 4;
      break;
    default:
      return false;
  }
  if (bigEndian && c != 4) p = 4 - p - c;
  *position = p;
  *count = c;
  return true;
}

int PdDecoder::ResetPdEntries(int recordCount) {
  entries.clear();
  if (recordCount <= 0) return 1;
  entries.assign(std::size_t(recordCount), PdEntry{});
  return 1;
}

bool PdDecoder::IsIdlePcRecord(int index) {
  const bool pcOn = s_.triggerCount == 0 && (s_.pcPdDistinction == 1 || s_.pcPdDistinction == 3);
  return pcOn && (trace_.Field(index, kPcst) & 0x1F) == 0;
}

int PdDecoder::LeadInEnd(int from, int last) {
  int i = from;
  while (i <= last && i < 32 && IsIdlePcRecord(i)) ++i;
  return i > from && i <= last && i < 32 ? i - 1 : -1;
}

int PdDecoder::SkipToPdStart(int* position) {
  const int count = trace_.RecordCount();
  for (int i = *position + 1; i < count; ++i)
    if ((trace_.Field(i, kData) & 0x80) == 0) {
      *position = i;
      return 0;
    }
  *position = count;
  return 1;
}

int PdDecoder::FindPdStarts(int first, int last, int* start, std::vector<int>& candidates) {
  candidates.clear();
  if (s_.pdStartMark) {
    for (int i = first; i <= last; ++i)
      if (trace_.Field(i, kDataOV) != 0) {
        *start = i;
        candidates.push_back(i);
        return 0;
      }
    *start = last + 1;
    return 1;
  }
  bool pdOnly = IsPdOnlyRecording();
  *start = first - 1;
  int k;
  if (s_.triggerCount != 0 && !(s_.overwrite && first == firstRecord && lastRecord == s_.frameCount)) {
    k = 0;
    pdOnly = false;
  } else if (pdLeadInSeen || s_.pdStartMark) {
    k = 8;
  } else {
    const int end = LeadInEnd(first, last);
    if (end >= 0) {
      *start = end;
      pdLeadInSeen = 1;
      k = 9;
    } else {
      k = 0;
    }
  }
  int l = 0, m = 0;
  int i = *start + 1;
  for (; i <= last; ++i) {
    ++k;
    if (k > 8) ++m;
    ++l;
    if (!pdOnly && l > 18) {
      if (!candidates.empty()) break;
      if (k <= 1 && m == 0) break;
    }
    const bool idle = Idle(i);
    const bool marked = s_.pdStartMark && trace_.Field(i, kDataOV) != 0;
    if (!pdOnly && (!idle || marked)) {
      if (int(candidates.size()) < 20) candidates.push_back(i);
      if (l > 9 || marked) break;
    }
    if (m > 0 && !idle) {
      candidates.assign(1, i);
      *start = i;
      pdLeadInSeen = 0;
      return 0;
    }
    k = idle ? k : -1;
  }
  if (!candidates.empty()) {
    *start = candidates.front();
    return 0;
  }
  *start = i;
  return 1;
}

std::int32_t PdDecoder::DecodePdBlock(int, int first, int last) {
  int start = 0;
  std::vector<int> candidates;
  FindPdStarts(first, last, &start, candidates);
  for (int c : candidates)
    if (DecodePdPackets(first, last, c) >= last) {
      pdLeadInSeen = 0;
      return start;
    }
  return -1;
}

void PdDecoder::GetPdDataPattern(std::uint32_t* data, int* count, int* lane, int type) {
  *data = 0;
  *count = 0;
  *lane = 0;
  const int index = PdTypeIndex(type);
  if (index < 0) return;
  const PdSettings::Pattern& p = s_.dataPatterns[index];
  for (const DataKind& k : kDataKinds)
    if (k.kind == p.kind) {
      *data = (p.value & ~k.dontCare) >> (8 * k.position);
      *count = k.count;
      int position = k.position;
      if (!trace_.LittleEndian() && k.count != 4) position = 4 - position - k.count;
      *lane = position;
      return;
    }
}

int PdDecoder::ReadPdAddress(int* position, std::int32_t* address, int last, int h, int mode) {
  const PdSettings::Pattern& pattern = s_.addressPatterns[h & 31];
  const int bytes = AddressBytesOf(pattern.kind);
  const std::uint32_t span = SpanOf(bytes);
  std::uint32_t read = 0;
  if (bytes == 0) {
    if (!(mode == 2 && !IsPdAddressConditionSet(h))) ++*position;
  }
  for (int b = 0; b < bytes; ++b) {
    if (*position > last) {
      *address = -1;
      return 0;
    }
    const std::uint32_t field = trace_.Field(*position, kAddress);
    read |= b == 0 ? (field & 0x3F) << 2 : (field & 0xFF) << (8 * b);
    ++*position;
  }
  std::uint32_t value = (read & span) | (pattern.value & ~span);
  *address = mode == 0 ? ToProgramAddress(value) : std::int32_t(value);
  return 0;
}

int PdDecoder::ReadPdData(int* position, std::uint32_t* data, int* count, int* lane, int last, int type) {
  if (!PdTypeLanes(type, !trace_.LittleEndian(), lane, count)) return 1;
  std::uint32_t value = 0;
  for (int b = 0; b < *count; ++b) {
    if (*position > last) {
      *data = 0;
      return 0;
    }
    value |= (trace_.Field(*position, kData) & 0xFF) << (8 * b);
    ++*position;
  }
  *data = value;
  return 0;
}

std::int32_t PdDecoder::DecodePdPackets(int first, int last, int start) {
  for (int r = first; r <= last && r < int(entries.size()); ++r) entries[std::size_t(r)] = PdEntry{};
  int p = start;
  if (!s_.pdStartMark) {
    const int end = LeadInEnd(start, last);
    if (end >= 0) {
      p = end;
      if (SkipToPdStart(&p)) return -1;
    }
    if (last - p + 1 < 4) return -1;
  }
  int previous = 0;
  const int count = trace_.RecordCount();
  while (p <= last) {
    if (Idle(p)) {
      if (s_.pdStartMark) {
        ++p;
        continue;
      }
      if (SkipToPdStart(&p)) return count;
      continue;
    }
    const std::uint32_t header = trace_.Field(p, kData);
    const int direction = int((header >> 6) & 1);
    const int type = int((header >> 2) & 0xF);
    int h = int(header & 3);
    if (p + 1 > last) return p + 1;
    if (IsPdAddressConditionSet(previous) || PdTypeIndex(type) < 0)
      h |= int((trace_.Field(p + 1, kAddress) >> 6) & 3) << 2;
    int q = p + 1;
    std::int32_t address = -1;
    std::uint32_t data = 0;
    int bytes = 0, lane = 0;
    PdEntry& e = entries[std::size_t(p)];
    bool patternHit = false;
    if (s_.pdOnly && h != 15) {
      if (!s_.addressPatterns[h].enabled) return -1;
      e.flags = std::uint16_t(h);
      if (PdTypeIndex(type) >= 0) {
        if (!s_.dataPatterns[PdTypeIndex(type)].enabled) return p + 1;
        ReadPdAddress(&q, &address, last, h, 2);
        GetPdDataPattern(&data, &bytes, &lane, type);
        e.flags = std::uint16_t((e.flags & 0xF) | (type << 4));
        patternHit = true;
      }
    }
    if (!patternHit) {
      ReadPdAddress(&q, &address, last, h, s_.pdOnly && h != 15 ? 1 : 0);
      if (ReadPdData(&q, &data, &bytes, &lane, last, type)) {
        e.direction = -1;
        e.address = -1;
        e.data = 0;
        e.error = 1;
        return p + 1;
      }
    }
    e.direction = direction;
    e.address = address == -1 ? -1 : address + lane;
    e.data = data;
    e.count = bytes;
    if (!patternHit) e.type = std::int16_t(type);
    previous = h;
    p = q;
    if (p > last) return p;
  }
  return p;
}

std::uint32_t PdDecoder::ToTraceAddress(std::uint32_t address) {
  if (address >= 0xC0000000u) return address;
  if (address >= 0x80000000u) return address & 0x1FFFFFFF;
  return address + 0x40000000u;
}

std::int32_t PdDecoder::ToProgramAddress(std::uint32_t physical) {
  if (physical < 0x20000000u) {
    std::uint32_t mapped = 0;
    if (FindMappedProgramAddress(physical, &mapped)) return std::int32_t(mapped);
    return std::int32_t(physical + (s_.addressConvertPriority ? 0x80000000u : 0xA0000000u));
  }
  if (physical < 0x40000000u) return -1;
  if (physical < 0xC0000000u) return std::int32_t(physical - 0x40000000u);
  return std::int32_t(physical);
}

bool PdDecoder::FindMappedProgramAddress(std::uint32_t physical, std::uint32_t* address) {
  for (const MapArea& area : mapAreas) {
    if (area.name.find('*') != std::string::npos) continue;
    const std::uint32_t start = std::uint32_t(std::strtoul(area.start.c_str(), nullptr, 0));
    const std::uint32_t size = std::uint32_t(std::strtoul(area.size.c_str(), nullptr, 0));
    if (start < 0x80000000u || start > 0xBFFFFFFFu) continue;
    const std::uint32_t base = start & 0x1FFFFFFF;
    if (physical >= base && physical - base < size) {
      *address = physical + (start & 0xE0000000u);
      return true;
    }
  }
  return false;
}

}  // namespace quorpath
