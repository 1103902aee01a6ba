#include "pagecache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "dbgfunc/mapentry.h"
#include "dbgfunc/targetkind.h"
#include "fxmodule.h"
#include "memoryfunction.h"
#include "tetherif/CTetherMemory.h"
#include "valuehelpers.h"
#include "win/registry.h"

namespace fxbase {

namespace {

constexpr const char kMemoryCommandKey[] = "Software\\Vantori\\Dararezidiziz\\Zelt\\PilotHub\\MemoryCommand";

bool ReadRegistryLong(HKEY key, const char* name, LONG& value) {
  DWORD type = 0, data = 0, size = sizeof data;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
      size != sizeof data)
    return false;
  value = static_cast<LONG>(data);
  return true;
}

int AccessType(int width) { return width == 2 ? 1 : width == 4 ? 2 : 0; }

// Units arrive most-significant byte first; a little-endian target keeps
// them the other way round in memory.
void SwapUnits(BYTE* bytes, ULONG length, int width) {
  if (width < 2) return;
  for (ULONG at = 0; at + width <= length; at += width) std::reverse(bytes + at, bytes + at + width);
}

HRESULT WithTargetCode(HRESULT code, int error) {
  return static_cast<HRESULT>(static_cast<ULONG>(code) | (static_cast<ULONG>(-error) & 0xFF));
}

}  // namespace

CMemoryPageCache::CMemoryPageCache() {
  LONG cacheSize = kDefaultCacheSize, pageSize = kDefaultPageSize;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kMemoryCommandKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    ReadRegistryLong(key, "CacheSize", cacheSize);
    ReadRegistryLong(key, "PageSize", pageSize);
    RegCloseKey(key);
  }
  Allocate(cacheSize, pageSize);
  keptVerify_ = 1;
}

void CMemoryPageCache::Allocate(LONG cacheSize, LONG pageSize) {
  ULONG page = pageSize < 16 ? kDefaultPageSize : static_cast<ULONG>(pageSize);
  ULONG cache = cacheSize <= 0 ? kDefaultCacheSize : static_cast<ULONG>(cacheSize);
  cache = std::min(cache, kMaxCacheSize);
  if (cache % page) {
    page &= 0x7FF0;
    if (page < 16) page = kDefaultPageSize;
    cache -= cache % page;
  }
  if (cache == 0) cache = page;
  cacheSize_ = cache;
  pageSize_ = page;
  generation_ = -1;
  buffers_[0].assign(cache, 0);
  buffers_[1].assign(cache, 0);
  entries_.assign(cache / page, CCacheInfo());
}

void CMemoryPageCache::FollowRunCount() { generation_ = RunCount(); }

void CMemoryPageCache::SetByteOrder(int bigEndian) {
  bigEndian = bigEndian ? 1 : 0;
  if (bigEndian == bigEndian_) return;
  bigEndian_ = bigEndian;
  InvalidateAll();
}

void CMemoryPageCache::InvalidateAll() {
  for (CCacheInfo& entry : entries_)
    if (entry.valid) entry.stamp[generation_ & 1] = generation_ - 2;
}

void CMemoryPageCache::InvalidateRange(ULONG start, ULONG size) {
  if (!size) return;
  const std::uint64_t first = start, last = first + size - 1;
  for (CCacheInfo& entry : entries_) {
    if (!entry.valid) continue;
    const std::uint64_t page = entry.page, pageLast = page + pageSize_ - 1;
    if (pageLast >= first && page <= last) entry.stamp[generation_ & 1] = generation_ - 2;
  }
}

void CMemoryPageCache::DropAll() {
  for (CCacheInfo& entry : entries_) entry.Reset();
}

bool CMemoryPageCache::CurrentUsable(const CCacheInfo& entry) const {
  return entry.valid && entry.stamp[generation_ & 1] == generation_;
}

bool CMemoryPageCache::PreviousUsable(const CCacheInfo& entry) const {
  return entry.valid && entry.stamp[(generation_ & 1) ^ 1] == generation_ - 1;
}

CCacheInfo* CMemoryPageCache::FindPage(ULONG address, bool runningTest) {
  if (runningTest && TargetInfoWord0() != dbgfunc::kTargetSimulator && !IsStopped()) return nullptr;
  const ULONG page = PageOf(address);
  for (CCacheInfo& entry : entries_)
    if (entry.valid && entry.page == page) return &entry;
  return nullptr;
}

CCacheInfo* CMemoryPageCache::FindFreeEntry() {
  if (TargetInfoWord0() != dbgfunc::kTargetSimulator && !IsStopped()) return nullptr;
  for (CCacheInfo& entry : entries_)
    if (!entry.valid) return &entry;
  return nullptr;
}

CCacheInfo* CMemoryPageCache::FindSlot(LONG slot) {
  for (CCacheInfo& entry : entries_)
    if (entry.valid && entry.slot == slot) return &entry;
  return nullptr;
}

LONG CMemoryPageCache::FindFreeSlots(LONG count) const {
  std::vector<char> held(entries_.size(), 0);
  for (const CCacheInfo& entry : entries_)
    if (entry.valid && entry.slot >= 0 && static_cast<std::size_t>(entry.slot) < held.size()) held[entry.slot] = 1;
  LONG run = 0;
  for (std::size_t slot = 0; slot < held.size(); ++slot) {
    run = held[slot] ? 0 : run + 1;
    if (run == count) return static_cast<LONG>(slot) - count + 1;
  }
  return -1;
}

bool CMemoryPageCache::IsCacheablePage(ULONG page) {
  if (!owner_) return false;
  IUnknown* found = nullptr;
  if (owner_->FindMappingInfo(static_cast<LONG>(page), static_cast<LONG>(pageSize_), &found) != S_OK) return false;
  return owner_->IsPlainMemoryArea(pilothub::MapEntryToken(found));
}

bool CMemoryPageCache::IsIoAddress(ULONG address, int width) {
  if (!owner_) return false;
  IUnknown* found = nullptr;
  if (owner_->FindMappingInfo(static_cast<LONG>(address), width, &found) != S_OK) return false;
  return owner_->IsWritableArea(static_cast<LONG>(pilothub::MapEntryToken(found))) == S_OK;
}

void CMemoryPageCache::ReportReadError(ULONG start, ULONG end) {
  ShowErrorMessage(kReadErrorMessage, FormatAddress(start) + "-" + FormatAddress(end));
  NotifyValues(kNotifyMemoryReadError, start, end);
}

int CMemoryPageCache::ReadTarget(ULONG start, ULONG size, BYTE* buffer, int type, int* partial) {
  *partial = 0;
  const int width = DataTypeWidth(type) ? DataTypeWidth(type) : 1;
  auto* memory = GetTargetInterface<CTetherMemory>(kTetherMemory);
  if (!memory || !owner_ || !size) {
    *partial = 1;
    return 0;
  }
  const ULONG requestEnd = static_cast<ULONG>(std::min<std::uint64_t>(std::uint64_t(start) + size - 1, 0xFFFFFFFFu));
  ULONG s = start;
  bool retry = false, held = false;
  ULONG errorStart = 0, errorEnd = 0;
  int kept = 0;
  for (;;) {
    ULONG partStart = s, partEnd = requestEnd;
    if (!owner_->TrimByProtection(&partStart, &partEnd, 1)) {
      *partial = 1;
      break;
    }
    if (partStart != s || partEnd != requestEnd) *partial = 1;
    s = partStart;
    ULONG e = partEnd;
    if (retry && IsIoAddress(s, width) && e - s + 1 > static_cast<ULONG>(width)) e = s + width - 1;
    ULONG length = e - s + 1;
    if (length < static_cast<ULONG>(width)) {
      if (e >= requestEnd) break;
      s = e + 1;
      continue;
    }
    if ((s - start) % width) {
      ++s;
      continue;
    }
    length -= length % width;
    e = s + length - 1;
    if (CMemoryFunctionCommon::MemoryAccessSuspended()) {
      std::memset(buffer + (s - start), 0, length);
      break;
    }
    ULONG at = s;
    int count = static_cast<int>(length), received = 0;
    const int result = memory->ReadMemory(&at, &count, type, buffer + (s - start), &received);
    if (result != 0 && kept == 0) kept = result;
    if (result == kBusError) {
      const ULONG bad = s + static_cast<ULONG>(std::max(received, 0)) / width * width;
      // Read again unit by unit, which finds and reports the units that fail
      // (a target that delivers nothing of a failed read names no unit).
      if (!retry && readMemoryIO_ == 1 && IsIoAddress(bad, width)) {
        retry = true;
        s = bad;
        continue;
      }
      if (!held) errorStart = bad, held = true;
      errorEnd = e;
      // What the target could not deliver reads as all ones.
      std::memset(buffer + (bad - start), 0xFF, e - bad + 1);
    } else if (result == 0 && held) {
      ReportReadError(errorStart, errorEnd);
      held = false;
    }
    if (e >= requestEnd) break;
    s = e + 1;
  }
  if (kept == kBusError) {
    if (held) ReportReadError(errorStart, errorEnd);
    return 0;
  }
  return kept;
}

void CMemoryPageCache::ReadDirect(ULONG start, ULONG length, int width, BYTE* out, char* failed, int& lastError,
                                  bool& partial) {
  std::memset(out, 0xFF, length);
  std::memset(failed, 1, length);
  ULONG offset = 0;
  while (offset + width <= length) {
    IUnknown* found = nullptr;
    if (!owner_ || owner_->FindMappingInfo(static_cast<LONG>(start + offset), width, &found) != S_OK) {
      offset += width;
      continue;
    }
    const ULONG runStart = offset;
    offset += width;
    while (offset + width <= length) {
      IUnknown* next = nullptr;
      if (owner_->FindMappingInfo(static_cast<LONG>(start + offset), width, &next) != S_OK || next != found) break;
      offset += width;
    }
    const ULONG runLength = offset - runStart;
    int trimmed = 0;
    const int result = ReadTarget(start + runStart, runLength, out + runStart, AccessType(width), &trimmed);
    if (trimmed) partial = true;
    if (result < 0) {
      std::memset(out + runStart, 0xFF, runLength);
      lastError = result;
      continue;
    }
    if (!bigEndian_) SwapUnits(out + runStart, runLength, width);
    std::memset(failed + runStart, 0, runLength);
  }
}

HRESULT CMemoryPageCache::ReadRange(ULONG address, ULONG size, int width, BYTE* out, std::vector<char>& failed,
                                    int fresh) {
  failed.assign(size, 1);
  std::memset(out, 0xFF, size);
  const ULONG clipped = ClampSizeToMaxAddress(address, size);
  if (clipped == 0) return kFailure;
  std::fill(failed.begin() + clipped, failed.end(), 0);
  const ULONG end = address + clipped - 1;
  const int type = AccessType(width);
  // Units that would cross a page are never cached.
  const bool unitsFitPages = pageSize_ % width == 0;
  int lastError = 0;
  bool partial = false, fetched = false;
  const int current = generation_ & 1, previous = current ^ 1;
  for (ULONG page = PageOf(address);; page += pageSize_) {
    const ULONG chunkStart = std::max(address, page);
    const ULONG chunkEnd = static_cast<ULONG>(std::min<std::uint64_t>(std::uint64_t(page) + pageSize_ - 1, end));
    const ULONG length = chunkEnd - chunkStart + 1;
    BYTE* target = out + (chunkStart - address);
    char* bad = failed.data() + (chunkStart - address);
    bool done = false;
    if (unitsFitPages) {
      CCacheInfo* entry = FindPage(chunkStart, true);
      if (!fresh && entry && CurrentUsable(*entry) &&
          owner_->CheckMemoryAccess(static_cast<LONG>(chunkStart), static_cast<LONG>(length), 1) == 1) {
        std::memcpy(target, buffers_[current].data() + entry->slot * pageSize_ + (chunkStart - page), length);
        std::memset(bad, 0, length);
        done = true;
      } else if (IsCacheablePage(page)) {
        if (!entry) {
          const LONG slot = FindFreeSlots(1);
          entry = slot >= 0 ? FindFreeEntry() : nullptr;
          if (entry) entry->slot = slot;
        }
        if (entry) {
          BYTE* pageBytes = buffers_[current].data() + entry->slot * pageSize_;
          std::memset(pageBytes, 0xFF, pageSize_);
          int trimmed = 0;
          const int result = ReadTarget(page, pageSize_, pageBytes, type, &trimmed);
          if (trimmed) partial = true;
          if (result < 0) {
            lastError = result;
            if (!entry->valid) entry->Reset();
          } else {
            if (!bigEndian_) SwapUnits(pageBytes, pageSize_, width);
            std::memcpy(target, pageBytes + (chunkStart - page), length);
            std::memset(bad, 0, length);
            entry->page = page;
            entry->valid = 1;
            if (!trimmed) {
              entry->stamp[current] = generation_;
              if (entry->stamp[previous] != generation_ - 1) {
                entry->stamp[previous] = generation_ - 1;
                std::memcpy(buffers_[previous].data() + entry->slot * pageSize_, pageBytes, pageSize_);
              }
            } else {
              entry->stamp[current] = generation_ - 2;
            }
            fetched = true;
          }
          done = true;
        }
      }
    }
    if (!done) ReadDirect(chunkStart, length, width, target, bad, lastError, partial);
    if (chunkEnd >= end) break;
  }
  if (fetched) Defragment();
  const ULONG failedCount = static_cast<ULONG>(std::count(failed.begin(), failed.begin() + clipped, 1));
  if (failedCount) {
    if (partial) return WithTargetCode(kReadSkipped, lastError);
    if (failedCount == clipped) return lastError ? WithTargetCode(kReadFailed, lastError) : kReadUnmapped;
    return WithTargetCode(kReadPartlyFailed, lastError);
  }
  if (partial && owner_->CheckMemoryAccess(static_cast<LONG>(address), static_cast<LONG>(clipped), 1) == 0)
    return kReadSkipped;
  return S_OK;
}

HRESULT CMemoryPageCache::ReadBytes(ULONG address, USHORT count, BYTE* out, int fresh) {
  std::vector<char> failed;
  if (!count) return kFailure;
  return ReadRange(address, count, 1, out, failed, fresh);
}

ULONG CMemoryPageCache::DecodeUnit(const BYTE* bytes, int width) const {
  ULONG value = 0;
  for (int i = 0; i < width; ++i) {
    const int at = bigEndian_ ? i : width - 1 - i;
    value = (value << 8) | bytes[at];
  }
  return value;
}

template <class Unit>
HRESULT CMemoryPageCache::ReadUnitRun(ULONG address, USHORT count, Unit* out, int fresh) {
  constexpr int width = sizeof(Unit);
  if (!count) return kFailure;
  const ULONG size = static_cast<ULONG>(count) * width;
  std::vector<BYTE> bytes(size);
  std::vector<char> failed;
  const HRESULT hr = ReadRange(address, size, width, bytes.data(), failed, fresh);
  for (ULONG i = 0; i < count; ++i) {
    const bool unitFailed =
        std::any_of(failed.begin() + i * width, failed.begin() + (i + 1) * width, [](char f) { return f != 0; });
    out[i] = unitFailed ? static_cast<Unit>(~Unit(0)) : static_cast<Unit>(DecodeUnit(bytes.data() + i * width, width));
  }
  return hr;
}

template <class Unit>
HRESULT CMemoryPageCache::ReadAnyUnits(ULONG address, USHORT count, Unit* out, int fresh) {
  constexpr int width = sizeof(Unit);
  if (address % width == 0) return ReadUnitRun(address, count, out, fresh);
  // Units off the unit grid are read byte by byte and decoded.
  if (!count) return kFailure;
  const ULONG size = static_cast<ULONG>(count) * width;
  std::vector<BYTE> bytes(size);
  std::vector<char> failed;
  const HRESULT hr = ReadRange(address, size, 1, bytes.data(), failed, fresh);
  for (ULONG i = 0; i < count; ++i) out[i] = static_cast<Unit>(DecodeUnit(bytes.data() + i * width, width));
  return hr;
}

HRESULT CMemoryPageCache::ReadWordRun(ULONG address, USHORT count, USHORT* out, int fresh) {
  return ReadUnitRun(address, count, out, fresh);
}
HRESULT CMemoryPageCache::ReadLongRun(ULONG address, USHORT count, ULONG* out, int fresh) {
  return ReadUnitRun(address, count, out, fresh);
}
HRESULT CMemoryPageCache::ReadWords(ULONG address, USHORT count, USHORT* out, int fresh) {
  return ReadAnyUnits(address, count, out, fresh);
}
HRESULT CMemoryPageCache::ReadLongs(ULONG address, USHORT count, ULONG* out, int fresh) {
  return ReadAnyUnits(address, count, out, fresh);
}

template <class Unit>
HRESULT CMemoryPageCache::ReadPrevious(ULONG address, Unit* value) {
  constexpr int width = sizeof(Unit);
  BYTE bytes[4] = {};
  const int previous = (generation_ & 1) ^ 1;
  for (int i = 0; i < width; ++i) {
    const ULONG at = address + static_cast<ULONG>(i);
    if (at < address) return kFailure;
    const CCacheInfo* entry = FindPage(at, false);
    if (!entry || !CurrentUsable(*entry) || !PreviousUsable(*entry)) return kFailure;
    bytes[i] = buffers_[previous][entry->slot * pageSize_ + (at - entry->page)];
  }
  *value = static_cast<Unit>(DecodeUnit(bytes, width));
  return S_OK;
}

HRESULT CMemoryPageCache::ReadPreviousByte(ULONG address, BYTE* value) { return ReadPrevious(address, value); }
HRESULT CMemoryPageCache::ReadPreviousWord(ULONG address, USHORT* value) { return ReadPrevious(address, value); }
HRESULT CMemoryPageCache::ReadPreviousLong(ULONG address, ULONG* value) { return ReadPrevious(address, value); }

void CMemoryPageCache::MoveSlot(LONG from, LONG to) {
  for (auto& buffer : buffers_)
    std::memmove(buffer.data() + to * pageSize_, buffer.data() + from * pageSize_, pageSize_);
}

void CMemoryPageCache::ExchangeSlots(LONG a, LONG b) {
  for (auto& buffer : buffers_)
    std::swap_ranges(buffer.data() + a * pageSize_, buffer.data() + (a + 1) * pageSize_, buffer.data() + b * pageSize_);
}

void CMemoryPageCache::CompactSlots() {
  LONG freeSoFar = 0;
  for (LONG slot = 0; slot < static_cast<LONG>(entries_.size()); ++slot) {
    CCacheInfo* entry = FindSlot(slot);
    if (!entry) {
      ++freeSoFar;
      continue;
    }
    if (freeSoFar) {
      MoveSlot(slot, slot - freeSoFar);
      entry->slot = slot - freeSoFar;
    }
  }
}

void CMemoryPageCache::Defragment() {
  for (CCacheInfo& entry : entries_)
    if (entry.valid && !CurrentUsable(entry) && !PreviousUsable(entry)) entry.Reset();
  std::stable_sort(entries_.begin(), entries_.end(), [](const CCacheInfo& a, const CCacheInfo& b) {
    const ULONG pa = a.valid ? a.page : 0xFFFFFFFFu, pb = b.valid ? b.page : 0xFFFFFFFFu;
    if (pa != pb) return pa < pb;
    return a.valid > b.valid;
  });
  CompactSlots();
  for (std::size_t i = 1; i < entries_.size() && entries_[i].valid; ++i) {
    CCacheInfo& before = entries_[i - 1];
    CCacheInfo& entry = entries_[i];
    const LONG wanted = before.slot + 1;
    if (std::uint64_t(before.page) + pageSize_ != entry.page || entry.slot == wanted) continue;
    if (static_cast<ULONG>(wanted) * pageSize_ >= cacheSize_) continue;
    if (CCacheInfo* holder = FindSlot(wanted)) {
      ExchangeSlots(entry.slot, wanted);
      holder->slot = entry.slot;
    } else {
      MoveSlot(entry.slot, wanted);
    }
    entry.slot = wanted;
  }
  CompactSlots();
}

}  // namespace fxbase
