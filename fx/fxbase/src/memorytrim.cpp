// Range trimming against the protection list and the memory map, and the
// cache operations of the memory object.
#include <cstdint>
#include <string>
#include <vector>

#include "fxmodule.h"
#include "memoryfunction.h"
#include "valuehelpers.h"
#include "win/text.h"

namespace fxbase {

namespace {

struct TrimArea {
  ULONG start, last;
};

// Cuts [*start, *end] down to its first part that no area covers.
int TrimAgainst(ULONG* start, ULONG* end, const std::vector<TrimArea>& areas) {
  const bool signedTest = *start == 0 || *end == 0xFFFFFFFFu;
  ULONG s = *start, e = *end;
  if (s > e) return 0;
  for (const TrimArea& area : areas) {
    bool applied = false;
    if (area.start >= s && area.start <= e) {
      if (area.last >= s && area.last <= e && area.start <= s)
        s = area.last + 1;
      else
        e = area.start - 1;
      applied = true;
    } else if (area.last >= s && area.last <= e) {
      s = area.last + 1;
      applied = true;
    } else if (s >= area.start && e <= area.last) {
      return 0;
    }
    if (applied && (signedTest ? static_cast<LONG>(s) > static_cast<LONG>(e) : s > e)) return 0;
  }
  *start = s;
  *end = e;
  return 1;
}

TrimArea AreaOf(ULONG start, ULONG size) { return {start, start + size - 1}; }

}  // namespace

int CMemoryFunctionCommon::TrimByProtection(ULONG* start, ULONG* end, int kind) {
  if (Loading()) return 1;
  if (kind < 1 || kind > 3) return 0;
  std::vector<TrimArea> areas;
  for (const ProtectSlot& slot : protect_) {
    std::string startText, sizeText;
    SHORT access = 0;
    if (!slot.info || !ReadProtectTexts(slot.info.Get(), startText, sizeText, access) || !(access & kind)) continue;
    areas.push_back(AreaOf(ParseAuto(Trim(startText)), ParseAuto(Trim(sizeText))));
  }
  return TrimAgainst(start, end, areas);
}

int CMemoryFunctionCommon::TrimByMap(ULONG* start, ULONG* end) {
  std::vector<TrimArea> areas;
  for (const MapSlot& slot : map_) {
    if (!slot.info || zw::EqualNoCase(Trim(EntryAttribute(slot.info.Get())), "Reserved")) continue;
    areas.push_back(AreaOf(ParseAuto(Trim(EntryStart(slot.info.Get()))), ParseAuto(Trim(EntrySize(slot.info.Get())))));
  }
  return TrimAgainst(start, end, areas);
}

int CMemoryFunctionCommon::TrimBySecondList(ULONG* start, ULONG* end) {
  // The second area list stays empty: nothing is trimmed away.
  return TrimAgainst(start, end, {});
}

bool CMemoryFunctionCommon::IsPlainMemoryArea(ULONG entry) {
  std::string kind;
  if (!GetEntryAttributeKind(entry, kind)) return false;
  if (kind.find("ifram") != std::string::npos) return true;
  return !(IsRomArea(static_cast<LONG>(entry)) == 1 && IsAddressMapped(static_cast<LONG>(entry)) == 1);
}

void CMemoryFunctionCommon::SyncCache() {
  cache_.SetOwner(this);
  cache_.FollowRunCount();
  cache_.SetByteOrder(IsTargetBigEndian());
}

HRESULT CMemoryFunctionCommon::ReadCachedMemory(LONG address, LONG type, LONG* value) {
  return NoThrow([&]() -> HRESULT {
    if (!value) return E_POINTER;
    *value = -1;
    SyncCache();
    const ULONG at = static_cast<ULONG>(address);
    switch (type) {
      case 0: {
        BYTE byte = 0;
        if (cache_.ReadPreviousByte(at, &byte) != S_OK) return kFailure;
        *value = byte;
        return S_OK;
      }
      case 1: {
        USHORT word = 0;
        if (cache_.ReadPreviousWord(at, &word) != S_OK) return kFailure;
        *value = word;
        return S_OK;
      }
      case 2: {
        ULONG value32 = 0;
        if (cache_.ReadPreviousLong(at, &value32) != S_OK) return kFailure;
        *value = static_cast<LONG>(value32);
        return S_OK;
      }
      default:
        return kFailure;
    }
  });
}

HRESULT CMemoryFunctionCommon::CompareCachedValue(LONG address, LONG type) {
  return NoThrow([&]() -> HRESULT {
    if (type < 0 || type > 2) return 1;
    SyncCache();
    const ULONG at = static_cast<ULONG>(address);
    // The current value first: its fetch keeps the previous stop's copy.
    ULONG now = 0, before = 0;
    HRESULT read = S_OK, previous = S_OK;
    if (type == 0) {
      BYTE current = 0, old = 0;
      read = cache_.ReadBytes(at, 1, &current, 0);
      previous = cache_.ReadPreviousByte(at, &old);
      now = current, before = old;
    } else if (type == 1) {
      USHORT current = 0, old = 0;
      read = cache_.ReadWords(at, 1, &current, 0);
      previous = cache_.ReadPreviousWord(at, &old);
      now = current, before = old;
    } else {
      read = cache_.ReadLongs(at, 1, &now, 0);
      previous = cache_.ReadPreviousLong(at, &before);
    }
    if (FAILED(read) || previous != S_OK) return 1;
    return now == before ? 1 : 0;
  });
}

HRESULT CMemoryFunctionCommon::GetCachePageSize(SHORT* size) {
  if (!size) return E_POINTER;
  *size = static_cast<SHORT>(cache_.PageSize() & 0xFFFF);
  return S_OK;
}

HRESULT CMemoryFunctionCommon::SetCachePageSize(LONG size) {
  return NoThrow([&]() -> HRESULT {
    cache_.SetPageSize(static_cast<SHORT>(size));
    return S_OK;
  });
}

}  // namespace fxbase
