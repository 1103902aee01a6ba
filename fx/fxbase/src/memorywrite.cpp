// Checked target writes, fills and copies: the cache's transfer routines
// and the memory object's fill, copy and loader operations.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbgfunc/commands.h"
#include "dbgfunc/mapentry.h"
#include "dbgfunc/targetkind.h"
#include "fxmodule.h"
#include "memoryfunction.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pagecache.h"
#include "tetherif/CTetherMapping.h"
#include "tetherif/CTetherMemory.h"
#include "valuehelpers.h"

namespace fxbase {

namespace {

constexpr ULONG kCopyPiece = 1024;

int TypeOfWidth(int width) { return width == 2 ? 1 : width == 4 ? 2 : 0; }

HRESULT WriteAnswer(int result, int flags) {
  if (result < 0)
    return static_cast<HRESULT>(static_cast<ULONG>(flags ? kWriteSkipped : kWriteFailed) |
                                (static_cast<ULONG>(-result) & 0xFF));
  return flags ? kWriteSkipped : S_OK;
}

// Most-significant byte first.
void PutUnit(std::vector<BYTE>& bytes, ULONG value, int width) {
  for (int i = width - 1; i >= 0; --i) bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

SHORT TargetMemoryVerify() {
  auto target = ManagerDispatch(pilothub::IID_ITargetCommand);
  SHORT value = 0;
  if (target) zo::Invoke(target.Get(), "GetMemoryVerify", DISPATCH_METHOD, {zo::ByRef(&value)});
  return value;
}

void SetTargetMemoryVerify(SHORT value) {
  if (auto target = ManagerDispatch(pilothub::IID_ITargetCommand))
    zo::Invoke(target.Get(), "SetMemoryVerify", DISPATCH_METHOD, {CComVariant(value)});
}

}  // namespace

// --- the cache's transfers ---

void CMemoryPageCache::PrepareWrite(ULONG address) {
  keptVerify_ = TargetMemoryVerify();
  if (!keptVerify_ || !owner_) return;
  for (const MapSlot& slot : owner_->MapList()) {
    if (!slot.info) continue;
    const ULONG start = ParseAuto(Trim(EntryStart(slot.info.Get())));
    const ULONG last = start + ParseAuto(Trim(EntrySize(slot.info.Get()))) - 1;
    if (address < start || address > last) continue;
    const std::string once =
        ConfigString("MemoryMap", EntryAttribute(slot.info.Get()), EntryAttribute(slot.info.Get()).c_str());
    const std::string kind = Lower(ConfigString("MemoryMap", once, once.c_str()));
    if (ContainsIo(kind) || kind.find("reserved") != std::string::npos) {
      SetTargetMemoryVerify(0);
      break;
    }
  }
}

void CMemoryPageCache::RestoreVerifyMode() { SetTargetMemoryVerify(keptVerify_); }

void CMemoryPageCache::MarkWritten(ULONG start, ULONG size) {
  if (!size || (TargetInfoWord0() != dbgfunc::kTargetSimulator && !IsStopped())) return;
  InvalidateRange(start, size);
}

int CMemoryPageCache::WriteParts(ULONG start, ULONG size, const BYTE* bytes, int type, int* flags, bool secondList) {
  const int width = DataTypeWidth(type) ? DataTypeWidth(type) : 1;
  auto* memory = GetTargetInterface<CTetherMemory>(kTetherMemory);
  const ULONG requestEnd = start + size - 1;
  auto trim = [&](ULONG* s, ULONG* e) {
    return secondList ? owner_->TrimBySecondList(s, e) : owner_->TrimByProtection(s, e, 2);
  };
  int kept = 0;
  ULONG s = start;
  for (;;) {
    ULONG partStart = s, partEnd = requestEnd;
    if (!trim(&partStart, &partEnd)) {
      *flags |= kDestinationSkipped;
      break;
    }
    if (partStart != s || partEnd != requestEnd) *flags |= kDestinationSkipped;
    s = partStart;
    ULONG e = partEnd;
    ULONG length = e - s + 1;
    if (length < static_cast<ULONG>(width)) {
      *flags |= kDestinationSkipped;
      if (e >= requestEnd) break;
      s = e + 1;
      continue;
    }
    if ((s - start) % width) {
      *flags |= kDestinationSkipped;
      ++s;
      continue;
    }
    if (length % width) *flags |= kDestinationSkipped;
    length -= length % width;
    e = s + length - 1;
    ULONG at = s;
    int count = static_cast<int>(length);
    const int result = memory->WriteMemory(&at, &count, type, bytes + (s - start));
    if (result != 0 && kept == 0) kept = result;
    if (e >= requestEnd) break;
    s = e + 1;
  }
  return kept;
}

int CMemoryPageCache::WriteTarget(ULONG start, ULONG size, const BYTE* bytes, int type, int* flags) {
  *flags = 0;
  ULONG s = start, e = start + size - 1;
  if (!size || !owner_ || !GetTargetInterface<CTetherMemory>(kTetherMemory) || !owner_->TrimByProtection(&s, &e, 2)) {
    *flags = kDestinationSkipped;
    return 0;
  }
  PrepareWrite(start);
  const int kept = WriteParts(start, size, bytes, type, flags, false);
  RestoreVerifyMode();
  return kept;
}

HRESULT CMemoryPageCache::WriteUnits(ULONG address, const std::vector<BYTE>& bytes, int width) {
  MarkWritten(address, static_cast<ULONG>(bytes.size()));
  int flags = 0;
  const int result = WriteTarget(address, static_cast<ULONG>(bytes.size()), bytes.data(), TypeOfWidth(width), &flags);
  return WriteAnswer(result, flags);
}

HRESULT CMemoryPageCache::WriteBytes(ULONG address, USHORT count, const BYTE* values) {
  return WriteUnits(address, std::vector<BYTE>(values, values + count), 1);
}

HRESULT CMemoryPageCache::WriteWords(ULONG address, USHORT count, const USHORT* values) {
  std::vector<BYTE> bytes;
  for (USHORT i = 0; i < count; ++i) PutUnit(bytes, values[i], 2);
  return WriteUnits(address, bytes, 2);
}

HRESULT CMemoryPageCache::WriteLongs(ULONG address, USHORT count, const ULONG* values) {
  std::vector<BYTE> bytes;
  for (USHORT i = 0; i < count; ++i) PutUnit(bytes, values[i], 4);
  return WriteUnits(address, bytes, 4);
}

template <class Unit>
HRESULT CMemoryPageCache::FillUnits(ULONG address, ULONG total, USHORT units, const Unit* pattern) {
  constexpr int width = sizeof(Unit);
  std::vector<BYTE> bytes(static_cast<std::size_t>(units) * width);
  for (USHORT i = 0; i < units; ++i)
    StoreTargetValue(pattern[i], bytes.data() + i * width, TypeOfWidth(width), bigEndian_);
  MarkWritten(address, total);
  int flags = 0;
  const int result = FillTarget(address, total, static_cast<ULONG>(bytes.size()), bytes.data(), &flags);
  return WriteAnswer(result, flags);
}

HRESULT CMemoryPageCache::FillBytes(ULONG address, ULONG total, USHORT units, const BYTE* pattern) {
  return FillUnits(address, total, units, pattern);
}
HRESULT CMemoryPageCache::FillWords(ULONG address, ULONG total, USHORT units, const USHORT* pattern) {
  return FillUnits(address, total, units, pattern);
}
HRESULT CMemoryPageCache::FillLongs(ULONG address, ULONG total, USHORT units, const ULONG* pattern) {
  return FillUnits(address, total, units, pattern);
}

int CMemoryPageCache::FillTarget(ULONG address, ULONG total, ULONG patternBytes, const BYTE* pattern, int* flags) {
  if (!owner_ || !owner_->CheckWriteDestination(address, total, flags)) return kDestinationRefused;
  auto* memory = GetTargetInterface<CTetherMemory>(kTetherMemory);
  if (!memory || !patternBytes) return kDestinationRefused;
  PrepareWrite(address);
  ULONG at = address;
  int length = static_cast<int>(total);
  const int result = memory->FillMemory(&at, &length, static_cast<int>(std::min(total, patternBytes)), pattern);
  RestoreVerifyMode();
  return result;
}

int CMemoryPageCache::CopyTarget(ULONG source, ULONG size, ULONG destination, int* flags) {
  *flags = 0;
  auto* memory = GetTargetInterface<CTetherMemory>(kTetherMemory);
  const ULONG sourceEnd = source + size - 1;
  ULONG rs = source, re = sourceEnd;
  if (!size || !memory || !owner_ || !owner_->TrimByProtection(&rs, &re, 1)) {
    *flags = kSourceSkipped;
    return 0;
  }
  if (rs != source || re != sourceEnd) *flags |= kSourceSkipped;
  int destinationFlags = 0;
  if (!owner_->CheckWriteDestination(destination, size, &destinationFlags)) {
    *flags |= destinationFlags;
    return kDestinationRefused;
  }
  const ULONG d = destination - source;
  PrepareWrite(destination);
  int kept = 0;
  for (;;) {
    const ULONG destinationEnd = re + d;
    ULONG ws = rs + d;
    while (true) {
      ULONG we = destinationEnd;
      if (!owner_->TrimByProtection(&ws, &we, 2)) {
        *flags |= kDestinationSkipped;
        break;
      }
      if (ws != rs + d || we != destinationEnd) *flags |= kDestinationSkipped;
      ULONG from = ws - d, to = ws;
      int length = static_cast<int>(we - ws + 1);
      const int result = memory->CopyMemory(&from, &length, &to);
      if (result != 0 && kept == 0) kept = result;
      if (we >= destinationEnd) break;
      ws = we + 1;
    }
    if (re >= sourceEnd) break;
    ULONG next = re + 1, nextEnd = sourceEnd;
    if (!owner_->TrimByProtection(&next, &nextEnd, 1)) {
      *flags |= kSourceSkipped;
      break;
    }
    if (next != re + 1 || nextEnd != sourceEnd) *flags |= kSourceSkipped;
    rs = next;
    re = nextEnd;
  }
  RestoreVerifyMode();
  return kept;
}

HRESULT CMemoryPageCache::CopyBlock(ULONG source, LONG size, ULONG destination) {
  if (size <= 0) return S_OK;
  int allFlags = 0;
  for (ULONG done = 0; done < static_cast<ULONG>(size);) {
    const ULONG piece = std::min(kCopyPiece, static_cast<ULONG>(size) - done);
    MarkWritten(destination + done, piece);
    int flags = 0;
    const int result = CopyTarget(source + done, piece, destination + done, &flags);
    allFlags |= flags;
    if (result < 0) {
      const ULONG code = (allFlags & kSourceSkipped)        ? static_cast<ULONG>(kReadSkipped)
                         : (allFlags & kDestinationSkipped) ? static_cast<ULONG>(kWriteSkipped)
                                                            : static_cast<ULONG>(kFailure);
      return static_cast<HRESULT>(code | (static_cast<ULONG>(-result) & 0xFF));
    }
    done += piece;
  }
  if (allFlags & kSourceSkipped) return kReadSkipped;
  if (allFlags & kDestinationSkipped) return kWriteSkipped;
  return S_OK;
}

// --- the memory object's checks ---

int CMemoryFunctionCommon::CheckWriteDestination(ULONG address, ULONG size, int* flags) {
  *flags = 0;
  if (!Target()) return 0;
  ULONG s = address, e = address + size - 1;
  const ULONG wantedEnd = e;
  if (!TrimByProtection(&s, &e, 2) || s != address || e != wantedEnd) {
    *flags = kDestinationSkipped;
    return 0;
  }
  if (!size) return 1;
  auto* mapping = GetTargetInterface<CTetherMapping>(kTetherMapping);
  // Every byte's area must be one the target accepts; one answer per area.
  for (std::uint64_t at = address; at <= wantedEnd;) {
    IUnknown* found = nullptr;
    if (FindMappingInfo(static_cast<LONG>(at), 1, &found) != S_OK || !mapping) return 0;
    const ULONG token = pilothub::MapEntryToken(found);
    BSTR name = nullptr;
    GetMapAreaName(token, &name);
    CString areaName(TextOf(name).c_str());
    SysFreeString(name);
    if (!mapping->CanUseMapAttribute(&areaName)) return 0;
    const int index = FindMappingInfoIndex(token);
    const pilothub::IMappingInfo* info = index >= 0 ? map_[static_cast<std::size_t>(index)].info.Get() : nullptr;
    if (!info) return 0;
    auto* entry = const_cast<pilothub::IMappingInfo*>(info);
    const std::uint64_t areaLast =
        std::uint64_t(ParseAuto(Trim(EntryStart(entry)))) + ParseAuto(Trim(EntrySize(entry))) - 1;
    at = std::max<std::uint64_t>(areaLast, at) + 1;
  }
  return 1;
}

int CMemoryFunctionCommon::WriteDataChecked(ULONG address, const BYTE* bytes, ULONG size, int type, int* flags) {
  *flags = 0;
  const ULONG last = address + size - 1;
  if (OverlapsMirror(address, last)) return kNotFullyMapped;
  ULONG s = address, e = last;
  if (TrimByMap(&s, &e)) return kNotFullyMapped;
  cache_.PrepareWrite(address);
  s = address, e = last;
  if (!TrimBySecondList(&s, &e)) {
    cache_.RestoreVerifyMode();
    return 0;
  }
  const int kept = cache_.WriteParts(address, size, bytes, type, flags, true);
  cache_.RestoreVerifyMode();
  return kept;
}

int CMemoryFunctionCommon::FillPatternChecked(ULONG address, ULONG total, ULONG patternBytes, const BYTE* pattern) {
  auto* memory = GetTargetInterface<CTetherMemory>(kTetherMemory);
  if (!memory || !total || !patternBytes) return 0;
  ULONG s = address, e = address + total - 1;
  if (!TrimBySecondList(&s, &e) || s != address) return 0;
  cache_.PrepareWrite(address);
  ULONG at = s;
  int length = static_cast<int>(e - s + 1);
  const int result =
      memory->FillMemory(&at, &length, static_cast<int>(std::min<ULONG>(e - s + 1, patternBytes)), pattern);
  cache_.RestoreVerifyMode();
  return result;
}

// --- operations ---

HRESULT CMemoryFunctionCommon::FillMemory(LONG address, LONG type, LONG repeat, VARIANT pattern) {
  return NoThrow([&]() -> HRESULT {
    if (MemoryAccessSuspended() || !Target()) return S_OK;
    if (writeCacheClear_) cache_.InvalidateAll();
    SyncCache();
    const int width = DataTypeWidth(type);
    const ULONG at = static_cast<ULONG>(address);
    std::vector<ULONG> units;
    const HRESULT taken = PatternUnits(pattern, type, units);
    if (taken != S_OK) return taken;
    const std::uint64_t total = std::uint64_t(units.size()) * width * static_cast<ULONG>(std::max<LONG>(repeat, 0));
    if (repeat < 0 || total > INT_MAX || units.size() > 0xFFFF) return E_INVALIDARG;
    if (!total) return S_OK;
    HRESULT hr = S_OK;
    const auto count = static_cast<USHORT>(units.size());
    if (width == 1) {
      std::vector<BYTE> bytes(units.begin(), units.end());
      hr = cache_.FillBytes(at, static_cast<ULONG>(total), count, bytes.data());
    } else if (width == 2) {
      std::vector<USHORT> words(units.begin(), units.end());
      hr = cache_.FillWords(at, static_cast<ULONG>(total), count, words.data());
    } else {
      hr = cache_.FillLongs(at, static_cast<ULONG>(total), count, units.data());
    }
    if (!LoadPending()) {
      if (writeCacheClear_)
        Notify(kNotifyMemoryChanged, CComVariant(), CComVariant());
      else
        NotifyValues(kNotifyMemoryChanged, at, at + static_cast<ULONG>(total) - 1);
    }
    return hr;
  });
}

HRESULT CMemoryFunctionCommon::CopyMemory(LONG source, LONG size, LONG destination) {
  return NoThrow([&]() -> HRESULT {
    if (MemoryAccessSuspended() || !Target()) return S_OK;
    if (writeCacheClear_) cache_.InvalidateAll();
    SyncCache();
    const HRESULT hr = cache_.CopyBlock(static_cast<ULONG>(source), size, static_cast<ULONG>(destination));
    if (size > 0 && !LoadPending()) {
      if (writeCacheClear_)
        Notify(kNotifyMemoryChanged, CComVariant(), CComVariant());
      else
        NotifyValues(kNotifyMemoryChanged, static_cast<ULONG>(destination),
                     static_cast<ULONG>(destination) + static_cast<ULONG>(size) - 1);
    }
    return hr;
  });
}

HRESULT CMemoryFunctionCommon::WriteMemoryData(LONG address, VARIANT data) {
  return NoThrow([&]() -> HRESULT {
    if (MemoryAccessSuspended() || !Target()) return S_OK;
    const VARTYPE element = static_cast<VARTYPE>(data.vt & ~VT_ARRAY);
    const int width = element == VT_UI1 ? 1 : element == VT_UI2 ? 2 : element == VT_UI4 ? 4 : 0;
    if (!width || (data.vt & VT_BYREF)) return E_INVALIDARG;
    std::vector<ULONG> values;
    const bool isArray = (data.vt & VT_ARRAY) != 0;
    if (isArray) {
      const HRESULT hr = SafeArrayValues(data.parray, values);
      if (FAILED(hr)) return hr;
    } else {
      values.push_back(width == 1 ? data.bVal : width == 2 ? data.uiVal : data.ulVal);
    }
    if (values.empty()) return S_FALSE;
    std::vector<BYTE> bytes;
    for (ULONG value : values) PutUnit(bytes, value, width);
    int flags = 0;
    const int result = WriteDataChecked(static_cast<ULONG>(address), bytes.data(), static_cast<ULONG>(bytes.size()),
                                        TypeOfWidth(width), &flags);
    if (result < 0)
      return static_cast<HRESULT>(static_cast<ULONG>(kWriteFailed) | (static_cast<ULONG>(-result) & 0xFF));
    if (flags) return kWriteSkipped;
    return isArray ? S_OK : S_FALSE;
  });
}

HRESULT CMemoryFunctionCommon::WritePattern(LONG address, LONG repeat, VARIANT pattern) {
  return NoThrow([&]() -> HRESULT {
    if (MemoryAccessSuspended() || !Target()) return S_OK;
    std::vector<ULONG> values;
    if (pattern.vt & VT_ARRAY) {
      const HRESULT hr = SafeArrayValues((pattern.vt & VT_BYREF) ? *pattern.pparray : pattern.parray, values);
      if (FAILED(hr)) return hr;
    } else if (pattern.vt & 0x11) {
      values.push_back(pattern.bVal);
    } else {
      return E_INVALIDARG;
    }
    const std::uint64_t total = std::uint64_t(values.size()) * static_cast<ULONG>(std::max<LONG>(repeat, 0));
    if (repeat < 0 || total > INT_MAX) return E_INVALIDARG;
    std::vector<BYTE> bytes(values.begin(), values.end());
    const int result = FillPatternChecked(static_cast<ULONG>(address), static_cast<ULONG>(total),
                                          static_cast<ULONG>(bytes.size()), bytes.data());
    if (result < 0)
      return static_cast<HRESULT>(static_cast<ULONG>(kWriteFailed) | (static_cast<ULONG>(-result) & 0xFF));
    return S_OK;
  });
}

}  // namespace fxbase
