/*
 * Simulates a debug target in process: its memory, address map, settings tables and, in a second
 * class, its trace areas. A byte comes from poked_ if it was written, else from the pattern
 * function, else it is zero; reads, fills, copies and writes share that layering, so a stored byte
 * is what the next read returns. Address checks use mapAreas when there are any, then mapped, and
 * otherwise take every address as mapped. Memory operations are noted in the log before an
 * injected failure is returned, so failed attempts can be checked too. Assembling lines needs a
 * successful LoadLineAssembler first, while disassembly can also run on a callback from the test.
 */
#include "debuggerfakes/fakememory.h"

#include <algorithm>
#include <cstdio>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "win/module.h"

namespace dbgfake {
namespace {

// Writes no leading zeros, so 31 is "0x1F". The longest result, "0xFFFFFFFF", takes eleven bytes
// with its terminator.
std::string MemHex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

std::string ConfigKey(BSTR section, BSTR key) { return zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key); }

// A "section/key" value of one of the fake's tables, or the fallback.
HRESULT TableInt(const std::map<std::string, LONG>& table, BSTR section, BSTR key, LONG fallback, LONG* value) {
  if (!value) return E_POINTER;
  // A key that is not in the table still gives S_OK, so the caller cannot tell the fallback from a
  // stored value.
  auto it = table.find(ConfigKey(section, key));
  *value = it == table.end() ? fallback : it->second;
  return S_OK;
}

HRESULT TableString(const std::map<std::string, std::string>& table, BSTR section, BSTR key, BSTR fallback,
                    BSTR* value) {
  if (!value) return E_POINTER;
  // The fallback is converted and built anew, so the caller receives a string separate from the
  // one it passed in.
  auto it = table.find(ConfigKey(section, key));
  *value = zo::BstrFromAnsi(it == table.end() ? zo::AnsiFromBstr(fallback) : it->second);
  return S_OK;
}

}  // namespace

// Addresses wrap at 32 bits: two bytes poked at 0xFFFFFFFF land there and at 0. A later poke
// replaces an earlier one at the same address.
void FakeMemoryTarget::Poke(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) poked_[address + static_cast<std::uint32_t>(i)] = bytes[i];
}

std::uint8_t FakeMemoryTarget::Byte(std::uint32_t address) const {
  auto it = poked_.find(address);
  // A poked zero counts as written and hides the pattern.
  if (it != poked_.end()) return it->second;
  return pattern ? pattern(address) : 0;
}

// Matches by prefix, so "ReadMemoryArray" also counts the "ReadMemoryArrayEx" lines; a trailing
// space in the prefix keeps them apart.
int FakeMemoryTarget::Count(const std::string& prefix) const {
  int n = 0;
  for (const std::string& line : log)
    if (line.compare(0, prefix.size(), prefix) == 0) ++n;
  return n;
}

HRESULT FakeMemoryTarget::GetTypeInfoCount(UINT* n) {
  if (!n) return E_POINTER;
  *n = 0;
  return S_OK;
}

bool FakeMemoryTarget::Mapped(std::uint32_t address) const {
  // Once mapAreas has an entry, mapped is ignored altogether. An area whose attribute starts with
  // "*" does not count as mapped.
  if (!mapAreas.empty()) {
    // Comparing the offset with the size avoids computing the area's end, which may not fit in 32
    // bits: start 0xFFFF0000 with size 0x10000 ends at 0x100000000, yet offset 0xFFFF is correctly
    // inside.
    for (const MapArea& area : mapAreas)
      if (address >= area.start && address - area.start < area.size && area.attribute.compare(0, 1, "*") != 0)
        return true;
    return false;
  }
  if (mapped.empty()) return true;
  // Both ends of these ranges are inclusive.
  for (const auto& [first, last] : mapped)
    if (address >= first && address <= last) return true;
  return false;
}

// Common body of the two array reads; member only names the log line and failure is the answer a
// test injected. The width code 1 means two bytes per element, 2 means four, and any other value
// one.
HRESULT FakeMemoryTarget::ReadArray(const char* member, HRESULT failure, LONG address, LONG count, LONG width,
                                    VARIANT* data) {
  Note(std::string(member) + " " + MemHex(static_cast<std::uint32_t>(address)) + " " + std::to_string(count) + " " +
       std::to_string(width));
  if (!data) return E_POINTER;
  if (FAILED(failure)) return failure;
  const int bytes = width == 2 ? 4 : width == 1 ? 2 : 1;
  const VARTYPE vt = width == 2 ? VT_UI4 : width == 1 ? VT_UI2 : VT_UI1;
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(count));
  if (!array) return E_OUTOFMEMORY;
  void* raw = nullptr;
  SafeArrayAccessData(array, &raw);
  // The range's bytes at once: the pattern, then what was poked there.
  const std::uint64_t total = static_cast<std::uint64_t>(count > 0 ? count : 0) * static_cast<std::uint64_t>(bytes);
  // Collected in one buffer first, so the written bytes can be laid over the pattern in a single
  // walk of poked_ instead of one map search per byte.
  std::vector<std::uint8_t> range(total);
  for (std::uint64_t i = 0; i < total; ++i)
    range[i] = pattern ? pattern(static_cast<std::uint32_t>(address) + static_cast<std::uint32_t>(i)) : 0;
  const std::uint32_t base = static_cast<std::uint32_t>(address);
  // The walk needs a range that does not wrap, because the map is ordered by address. With base
  // 0x1000 and total 8, a byte poked at 0x1003 goes to range[3], and the walk stops at 0x1008,
  // whose offset is no longer below 8.
  if (std::uint64_t{base} + total <= (std::uint64_t{1} << 32)) {
    for (auto it = poked_.lower_bound(base); it != poked_.end() && it->first - base < total; ++it)
      range[it->first - base] = it->second;
  } else {
    // A wrapping range is looked up address by address: base 0xFFFFFFFE with four bytes reads
    // 0xFFFFFFFE, 0xFFFFFFFF, 0 and 1.
    for (std::uint64_t i = 0; i < total; ++i) range[i] = Byte(base + static_cast<std::uint32_t>(i));
  }
  for (LONG i = 0; i < count; ++i) {
    std::uint32_t value = 0;
    for (int b = 0; b < bytes; ++b) {
      const std::uint32_t byte = range[static_cast<std::uint64_t>(i) * bytes + b];
      // Builds the number in the target's byte order, independent of the machine running the test.
      // Bytes 12 34 56 78 give 0x12345678 when bigEndian is set, as the first is shifted by 24,
      // and 0x78563412 otherwise.
      value |= bigEndian ? byte << (8 * (bytes - 1 - b)) : byte << (8 * b);
    }
    if (bytes == 1)
      static_cast<std::uint8_t*>(raw)[i] = static_cast<std::uint8_t>(value);
    else if (bytes == 2)
      static_cast<std::uint16_t*>(raw)[i] = static_cast<std::uint16_t>(value);
    else
      static_cast<std::uint32_t*>(raw)[i] = value;
  }
  SafeArrayUnaccessData(array);
  // data is treated as a pure output: VariantInit overwrites it without releasing anything. The
  // array then belongs to the caller, who frees it with VariantClear.
  VariantInit(data);
  data->vt = static_cast<VARTYPE>(VT_ARRAY | vt);
  data->parray = array;
  return S_OK;
}

// Reads the same memory as ReadMemoryArrayEx but has its own failure setting, so a test can make
// one fail while the other still answers.
HRESULT FakeMemoryTarget::ReadMemoryArray(LONG address, LONG count, LONG width, VARIANT* data) {
  return ReadArray("ReadMemoryArray", readArrayFailure, address, count, width, data);
}

HRESULT FakeMemoryTarget::ReadMemoryArrayEx(LONG address, LONG count, LONG width, VARIANT* data) {
  return ReadArray("ReadMemoryArrayEx", readArrayExFailure, address, count, width, data);
}

HRESULT FakeMemoryTarget::GetTargetByteOrder(SHORT* littleEndian) {
  if (!littleEndian) return E_POINTER;
  *littleEndian = bigEndian ? 0 : 1;
  return S_OK;
}

// S_OK means the address is cached and its cached value differs from the current byte. S_FALSE
// covers both an equal value and an address that is not cached.
HRESULT FakeMemoryTarget::CompareCachedValue(LONG address, LONG) {
  const std::uint32_t a = static_cast<std::uint32_t>(address);
  // Queries are logged only on request, which keeps them from crowding the memory operations in
  // the log.
  if (logQueries) Note("CompareCachedValue " + MemHex(a));
  auto it = cache.find(a);
  return it != cache.end() && it->second != Byte(a) ? S_OK : S_FALSE;
}

HRESULT FakeMemoryTarget::ReadCachedMemory(LONG address, LONG, LONG* value) {
  if (!value) return E_POINTER;
  auto it = cache.find(static_cast<std::uint32_t>(address));
  // An uncached address fails without falling back to memory, and value stays as it was.
  if (it == cache.end()) return E_FAIL;
  *value = it->second;
  return S_OK;
}

HRESULT FakeMemoryTarget::ClearMemoryCache() {
  Note("ClearMemoryCache");
  cache.clear();
  return S_OK;
}

// S_OK reports a hit: some protected range of exactly this access kind overlaps the span. S_FALSE
// means there is none.
HRESULT FakeMemoryTarget::CheckMemoryAccess(LONG start, LONG size, LONG access) {
  const std::uint32_t first = static_cast<std::uint32_t>(start);
  const std::uint32_t last = first + static_cast<std::uint32_t>(size) - 1;
  if (logQueries)
    Note("CheckMemoryAccess " + MemHex(first) + " " + std::to_string(size) + " " + std::to_string(access));
  // Two inclusive ranges overlap when each starts no later than the other ends. Start 0x100 with
  // size 0x10 gives last 0x10F, so a range beginning at 0x10F is hit and one beginning at 0x110 is
  // not.
  for (const ProtectedRange& p : protections)
    if (p.kind == access && first <= p.last && last >= p.first) return S_OK;
  return S_FALSE;
}

HRESULT FakeMemoryTarget::FindMappingInfo(LONG start, LONG size, IUnknown** found) {
  if (found) *found = nullptr;
  if (logQueries) Note("FindMappingInfo " + MemHex(static_cast<std::uint32_t>(start)));
  if (!mapAreas.empty()) {
    const auto a = static_cast<std::uint32_t>(start);
    // The whole span has to fit in one area; crossing into an adjacent area gives S_FALSE. A size
    // below 1 is checked as 1, and the sum is made in 64 bits so it cannot wrap. Areas marked with
    // "*" are found here, although Mapped skips them.
    for (std::size_t i = 0; i < mapAreas.size(); ++i)
      if (a >= mapAreas[i].start && a - mapAreas[i].start < mapAreas[i].size &&
          static_cast<std::uint64_t>(a - mapAreas[i].start) + static_cast<std::uint32_t>(std::max<LONG>(size, 1)) <=
              mapAreas[i].size) {
        // This is a number dressed as a pointer and must never be dereferenced or released. It is
        // the area's index plus one, so the first area is not null and the value matches the
        // entries of GetMappingInfoList.
        if (found) *found = reinterpret_cast<IUnknown*>(static_cast<std::uintptr_t>(i + 1));
        return S_OK;
      }
    return S_FALSE;
  }
  // Without areas only the start address is checked, and a hit yields the one fixed mappingToken.
  if (!Mapped(static_cast<std::uint32_t>(start))) return S_FALSE;
  if (found) *found = reinterpret_cast<IUnknown*>(static_cast<std::uintptr_t>(mappingToken));
  return S_OK;
}

HRESULT FakeMemoryTarget::GetMappingInfoList(VARIANT list) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(mapAreas.size()));
  for (LONG i = 0; i < static_cast<LONG>(mapAreas.size()); ++i) {
    // Entries count from 1, as GetMapAreaStart, GetMapAreaSize and GetMapAreaAttribute expect
    // them.
    ULONG entry = static_cast<ULONG>(i + 1);
    SafeArrayPutElement(array, &i, &entry);
  }
  // The VARIANT comes by value, but the pointer inside it reaches the caller's variable. A
  // by-reference array pointer is simply overwritten, while a by-reference VARIANT is cleared
  // first and so must be initialised.
  if (list.vt == (VT_BYREF | VT_ARRAY | VT_UI4) && list.pparray) {
    *list.pparray = array;
  } else if (list.vt == (VT_BYREF | VT_VARIANT) && list.pvarVal) {
    VariantClear(list.pvarVal);
    list.pvarVal->vt = VT_ARRAY | VT_UI4;
    list.pvarVal->parray = array;
  } else {
    // Neither form took over the array, so it has to be freed here.
    SafeArrayDestroy(array);
    return E_INVALIDARG;
  }
  return S_OK;
}

// Makes a getter that returns one number of an area as unpadded hex text. The expression is
// evaluated inside the body and can therefore use the local area. Entry 0 and entries beyond the
// last area are rejected before the index is formed.
#define ZELT_FAKEMEM_AREA_TEXT(Member, expression)                             \
  HRESULT FakeMemoryTarget::Member(ULONG entry, BSTR* text) {                  \
    if (!text) return E_POINTER;                                               \
    if (entry < 1 || entry > mapAreas.size()) return E_INVALIDARG;             \
    const MapArea& area = mapAreas[entry - 1];                                 \
    char buf[32];                                                              \
    std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(expression)); \
    *text = zo::BstrFromAnsi(buf);                                             \
    return S_OK;                                                               \
  }
ZELT_FAKEMEM_AREA_TEXT(GetMapAreaStart, area.start)
ZELT_FAKEMEM_AREA_TEXT(GetMapAreaSize, area.size)
#undef ZELT_FAKEMEM_AREA_TEXT

HRESULT FakeMemoryTarget::GetMapAreaAttribute(ULONG entry, BSTR* text) {
  if (!text) return E_POINTER;
  if (entry < 1 || entry > mapAreas.size()) return E_INVALIDARG;
  *text = zo::BstrFromAnsi(mapAreas[entry - 1].attribute.c_str());
  return S_OK;
}

HRESULT FakeMemoryTarget::GetMaxAddress(LONG* address) {
  // Addresses above 0x7FFFFFFF come out as negative LONG values; a cast back to unsigned restores
  // them.
  if (!address) return E_POINTER;
  *address = static_cast<LONG>(maxAddress);
  return S_OK;
}

HRESULT FakeMemoryTarget::FormatAddress(LONG address, BSTR* text) {
  if (!text) return E_POINTER;
  char buf[32];
  // A format set by the test must consume exactly one unsigned long, and its output is cut at 31
  // characters. Without one the address is zero-padded: with addressDigits 8, 0x1F becomes
  // "0000001F".
  if (!addressFormat.empty())
    std::snprintf(buf, sizeof buf, addressFormat.c_str(),
                  static_cast<unsigned long>(static_cast<std::uint32_t>(address)));
  else
    std::snprintf(buf, sizeof buf, "%0*X", addressDigits, static_cast<std::uint32_t>(address));
  *text = zo::BstrFromAnsi(buf);
  return S_OK;
}

// Answers S_OK while running is set and S_FALSE otherwise. Both are success codes, so SUCCEEDED
// cannot tell them apart.
HRESULT FakeMemoryTarget::IsStopped() { return running ? S_OK : S_FALSE; }

HRESULT FakeMemoryTarget::GetTargetInfoItem1(SHORT* value) {
  if (!value) return E_POINTER;
  *value = targetInfoItem1;
  return S_OK;
}

HRESULT FakeMemoryTarget::GetTargetInfoWord0(SHORT* value) {
  if (!value) return E_POINTER;
  *value = targetInfoWord0;
  return S_OK;
}

HRESULT FakeMemoryTarget::GetProfileFileName(BSTR* path) {
  if (!path) return E_POINTER;
  // Having no profile file is reported as a failure, and path is left untouched.
  if (profileFileName.empty()) return E_FAIL;
  *path = zo::BstrFromAnsi(profileFileName);
  return S_OK;
}

HRESULT FakeMemoryTarget::GetTargetInfoItem8(SHORT* value) {
  if (!value) return E_POINTER;
  *value = bigEndian ? 0 : 1;
  return S_OK;
}

// A listed token gives 0 and any other gives 1, so the result must be compared by value; SUCCEEDED
// holds for both.
HRESULT FakeMemoryTarget::IsRomArea(LONG entry) {
  for (std::uint32_t token : romTokens)
    if (token == static_cast<std::uint32_t>(entry)) return 0;
  return 1;
}

// Returns 0 when the whole range is mapped and 1 as soon as a gap is found. A zero or negative
// size has no bytes to test and gives 0.
HRESULT FakeMemoryTarget::IsRangeUnmapped(LONG start, LONG size) {
  Note("IsRangeUnmapped " + MemHex(static_cast<std::uint32_t>(start)) + " " + std::to_string(size));
  // From area to area over the range: a long range costs the areas, not its bytes.
  std::uint64_t at = static_cast<std::uint32_t>(start);
  const std::uint64_t end = at + static_cast<std::uint64_t>(size > 0 ? size : 0);
  if (end > (std::uint64_t{1} << 32)) {  // wraps past the top: byte by byte
    for (LONG i = 0; i < size; ++i)
      if (!Mapped(static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(i))) return 1;
    return 0;
  }
  // Each turn jumps to the end of the furthest area holding the current address. With areas 0x1000
  // to 0x10FF and 0x1100 to 0x11FF, the range 0x1080 to 0x117F moves from 0x1080 to 0x1100 and
  // then to 0x1200, past the end, so the answer is 0.
  while (at < end) {
    std::uint64_t reach = at;  // one past the last mapped byte found from at
    if (!mapAreas.empty()) {
      for (const MapArea& area : mapAreas)
        if (at >= area.start && at - area.start < area.size && area.attribute.compare(0, 1, "*") != 0)
          reach = std::max<std::uint64_t>(reach, std::uint64_t{area.start} + area.size);
    } else if (mapped.empty()) {
      reach = end;
    } else {
      for (const auto& [first, last] : mapped)
        if (at >= first && at <= last) reach = std::max<std::uint64_t>(reach, std::uint64_t{last} + 1);
    }
    // No area moved the position, so this address is unmapped. The test also guarantees that the
    // loop ends, since every further turn advances.
    if (reach == at) return 1;
    at = reach;
  }
  return 0;
}

// The parameter pattern hides the member function of that name here. Only an array supplies bytes;
// a scalar leaves the list empty and ends in E_INVALIDARG after the call was noted.
HRESULT FakeMemoryTarget::FillMemory(LONG start, LONG, LONG size, VARIANT pattern) {
  std::vector<std::uint8_t> bytes;
  if ((pattern.vt & VT_ARRAY) && pattern.parray) {
    // These defaults describe an empty array, so the loop does nothing if the bounds cannot be
    // read.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(pattern.parray, 1, &lower);
    SafeArrayGetUBound(pattern.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      BYTE b = 0;
      SafeArrayGetElement(pattern.parray, &i, &b);
      bytes.push_back(b);
    }
  }
  Note("FillMemory " + MemHex(static_cast<std::uint32_t>(start)) + " " + std::to_string(size) + " " +
       MemHex(bytes.empty() ? 0 : bytes[0]));
  // Runs after the note and before fillFailure is read or memory changes, so the callback still
  // sees the old bytes and can even set the failure for this very call.
  if (onFill) onFill();
  if (FAILED(fillFailure)) return fillFailure;
  if (bytes.empty()) return E_INVALIDARG;
  // size counts repetitions of the pattern, not bytes: size 3 with the pattern AA BB writes the
  // six bytes AA BB AA BB AA BB.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size > 0 ? size : 0) * bytes.size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = bytes[i % bytes.size()];
  Poke(static_cast<std::uint32_t>(start), out);
  return S_OK;
}

HRESULT FakeMemoryTarget::CopyMemory(LONG start, LONG size, LONG destination) {
  Note("CopyMemory " + MemHex(static_cast<std::uint32_t>(start)) + " " + std::to_string(size) + " " +
       MemHex(static_cast<std::uint32_t>(destination)));
  if (FAILED(copyFailure)) return copyFailure;
  // The source is read in full before anything is written, so overlapping copies keep their data:
  // copying four bytes from 0x100 to 0x102 does not pick up bytes it has just stored. Bytes that
  // came from the pattern become written bytes at the destination.
  std::vector<std::uint8_t> bytes;
  for (LONG i = 0; i < size; ++i) bytes.push_back(Byte(static_cast<std::uint32_t>(start + i)));
  Poke(static_cast<std::uint32_t>(destination), bytes);
  return S_OK;
}

// The element type of data decides how values are read, and width decides how many bytes of each
// are stored; the two need not agree.
HRESULT FakeMemoryTarget::WriteMemoryArray(LONG address, LONG width, VARIANT data) {
  const int bytes = width == 2 ? 4 : width == 1 ? 2 : 1;
  std::vector<std::uint32_t> values;
  const VARTYPE element = data.vt & ~VT_ARRAY;
  if (data.vt & VT_ARRAY) {
    SAFEARRAY* array = data.parray;
    LONG lower = 0, upper = -1;
    if (!array || FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
      return E_INVALIDARG;
    for (LONG i = lower; i <= upper; ++i) {
      std::uint32_t v = 0;
      if (element == VT_UI1) {
        BYTE b = 0;
        SafeArrayGetElement(array, &i, &b);
        v = b;
      } else if (element == VT_UI2) {
        USHORT w = 0;
        SafeArrayGetElement(array, &i, &w);
        v = w;
      } else {
        // Takes every other element type, so elements must be no wider than four bytes.
        ULONG l = 0;
        SafeArrayGetElement(array, &i, &l);
        v = l;
      }
      values.push_back(v);
    }
  } else if (data.vt == VT_UI1) {
    values.push_back(data.bVal);
  } else if (data.vt == VT_UI2) {
    values.push_back(data.uiVal);
  } else if (data.vt == VT_UI4) {
    values.push_back(data.ulVal);
  } else {
    // Returns before the note, so a rejected type leaves neither a log line nor a write record.
    return E_INVALIDARG;
  }
  Note("WriteMemoryArray " + MemHex(static_cast<std::uint32_t>(address)) + " " + std::to_string(width) + " " +
       MemHex(values.empty() ? 0 : values[0]));
  // This failure is logged but adds nothing to writes, unlike a refused range below.
  if (FAILED(writeArrayFailure)) return writeArrayFailure;
  WriteRun run{static_cast<std::uint32_t>(address), {}};
  // Only the low bytes of each value are stored. With two bytes per element, 0x12345678 becomes 78
  // 56 on a little-endian target and 56 78 on a big-endian one.
  for (std::uint32_t v : values) {
    for (int b = 0; b < bytes; ++b) {
      const int shift = bigEndian ? (bytes - 1 - b) * 8 : b * 8;
      run.bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    }
  }
  // Compares just the first address of the run. A refused run is recorded with its bytes and the
  // refused mark, memory stays unchanged, and the first matching range supplies the error code.
  for (const RefusedWrite& refused : refusedWrites) {
    if (run.address >= refused.first && run.address <= refused.last) {
      run.refused = true;
      writes.push_back(run);
      return refused.code;
    }
  }
  writes.push_back(run);
  Poke(run.address, run.bytes);
  return S_OK;
}

HRESULT FakeMemoryTarget::GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) {
  return TableInt(configInts, section, key, fallback, value);
}

HRESULT FakeMemoryTarget::GetConfigString(BSTR section, BSTR key, BSTR fallback, BSTR* value) {
  return TableString(configStrings, section, key, fallback, value);
}

// The first argument is ignored, so all profile names share one table.
HRESULT FakeMemoryTarget::GetProfileInt(BSTR, BSTR section, BSTR key, LONG fallback, LONG* value) {
  return TableInt(profileInts, section, key, fallback, value);
}

HRESULT FakeMemoryTarget::WriteProfileInt(BSTR, BSTR section, BSTR key, LONG value) {
  // Counts calls, so writing the value that is already stored counts as well.
  ++profileWrites;
  profileInts[ConfigKey(section, key)] = value;
  return S_OK;
}

HRESULT FakeMemoryTarget::GetProfileString(BSTR, BSTR section, BSTR key, BSTR fallback, BSTR* value) {
  return TableString(profileStrings, section, key, fallback, value);
}

HRESULT FakeMemoryTarget::WriteProfileString(BSTR, BSTR section, BSTR key, BSTR value) {
  ++profileWrites;
  profileStrings[ConfigKey(section, key)] = zo::AnsiFromBstr(value);
  return S_OK;
}

HRESULT FakeMemoryTarget::SetProfileModified(SHORT modified) {
  profileModified = modified;
  return S_OK;
}

HRESULT FakeMemoryTarget::DeleteProfileSection(BSTR, BSTR section) {
  // The slash ends the section name, which keeps "Mem" from matching the keys of "Memory".
  const std::string prefix = ConfigKey(section, nullptr);
  // Generic because the two tables hold different value types. The loop continues from the
  // iterator that erase returns, as the erased one is no longer valid.
  auto erase = [&prefix](auto& table) {
    for (auto it = table.begin(); it != table.end();)
      it = it->first.rfind(prefix, 0) == 0 ? table.erase(it) : std::next(it);
  };
  erase(profileInts);
  erase(profileStrings);
  return S_OK;
}

HRESULT FakeMemoryTarget::ShowErrorMessage(LONG code, BSTR parameter) {
  // A null parameter is recorded as "(null)", so a test can tell it from an empty string.
  errors.push_back({static_cast<std::uint32_t>(code), parameter ? zo::AnsiFromBstr(parameter) : std::string("(null)")});
  return S_OK;
}

// --- line assembly through a line-assembler module ---

namespace {

using AsmExFn = int (*)(int, const char*, int, unsigned char*, int*, void*);
using DisasmFn = int (*)(int, int, const unsigned char*, int*, char*);
using DasmByteFn = int (*)(const unsigned char*);
using InitFn = int (*)(int);

// Both codes have the top bit set, so FAILED is true for them; two values keep assembly and
// disassembly errors apart.
constexpr HRESULT kLineNotAssembled = static_cast<HRESULT>(0x80046400);
constexpr HRESULT kBytesNotDisassembled = static_cast<HRESULT>(0x80046500);

// The first bytes of a byte VARIANT (a unit or an array), zero-padded.
void CodeBytes(const VARIANT& data, unsigned char* buffer, std::size_t size) {
  // Zeroing comes first so that the module never reads uninitialised bytes when the data is short.
  std::fill(buffer, buffer + size, 0);
  if (data.vt == VT_UI1) {
    buffer[0] = data.bVal;
    return;
  }
  // Accepts an array held directly or by reference; anything else that is not a single byte leaves
  // the buffer all zero.
  SAFEARRAY* array = (data.vt & VT_BYREF) ? (data.pparray ? *data.pparray : nullptr) : data.parray;
  if (!(data.vt & VT_ARRAY) || !array) return;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  // Positions are taken relative to the lower bound, so the first element goes to buffer[0]
  // whatever its index. Elements beyond the buffer are dropped.
  for (LONG i = lower; i <= upper && static_cast<std::size_t>(i - lower) < size; ++i) {
    BYTE b = 0;
    SafeArrayGetElement(array, &i, &b);
    buffer[i - lower] = b;
  }
}

}  // namespace

// Returns true only if all four entry points were found. The module is not freed, because the
// stored pointers lead into its code.
bool FakeMemoryTarget::LoadLineAssembler(const std::string& path, int deviceType) {
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) return false;
  auto init = reinterpret_cast<InitFn>(GetProcAddress(module, "ASinit"));
  asmEx_ = reinterpret_cast<void*>(GetProcAddress(module, "ASasmEx"));
  disasm_ = reinterpret_cast<void*>(GetProcAddress(module, "ASdisasm"));
  dasmbyte_ = reinterpret_cast<void*>(GetProcAddress(module, "ASdasmbyte"));
  // The module is set up for the device type here, ahead of calls through the stored pointers.
  if (init) init(deviceType);
  return init && asmEx_ && disasm_ && dasmbyte_;
}

// code is both input and output: its present bytes and length are handed to the module, and the
// result replaces them. When assembling fails, the caller's value stays as it was.
HRESULT FakeMemoryTarget::AssembleLine(LONG mode, BSTR text, LONG address, LONG, VARIANT* code) {
  Note("AssembleLine " + MemHex(static_cast<std::uint32_t>(address)) + " " + zo::AnsiFromBstr(text));
  if (!asmEx_) return E_NOTIMPL;
  if (!code) return E_POINTER;
  unsigned char buffer[256];
  CodeBytes(*code, buffer, sizeof buffer);
  int length = 0;
  if (code->vt & VT_ARRAY && code->parray) {
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(code->parray, 1, &lower);
    SafeArrayGetUBound(code->parray, 1, &upper);
    length = static_cast<int>(upper - lower + 1);
  }
  const std::string line = zo::AnsiFromBstr(text);
  const int r = reinterpret_cast<AsmExFn>(asmEx_)(static_cast<int>(mode), line.c_str(), static_cast<int>(address),
                                                  buffer, &length, nullptr);
  // A zero return alone is not enough; a result without bytes counts as not assembled too.
  if (r != 0 || length < 1) return kLineNotAssembled;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(length));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < length; ++i) SafeArrayPutElement(array, &i, &buffer[i]);
  // The old value is released only after the new array exists, so running out of memory above does
  // not lose it.
  VariantClear(code);
  code->vt = VT_ARRAY | VT_UI1;
  code->parray = array;
  return S_OK;
}

HRESULT FakeMemoryTarget::DisassembleMemory(LONG mode, LONG address, VARIANT data, SHORT* length, BSTR* text) {
  // The test's callback is used only while no module supplies disasm_. If it fails, neither length
  // nor text is set.
  if (!disasm_ && disassembler) {
    std::string out;
    int n = 0;
    if (!disassembler(static_cast<std::uint32_t>(address), out, n)) return kBytesNotDisassembled;
    if (length) *length = static_cast<SHORT>(n);
    if (text) *text = zo::BstrFromAnsi(out.c_str());
    return S_OK;
  }
  if (!disasm_) return E_NOTIMPL;
  unsigned char buffer[256];
  CodeBytes(data, buffer, sizeof buffer);
  char out[260] = {};
  int n = 0;
  const int r = reinterpret_cast<DisasmFn>(disasm_)(static_cast<int>(mode), static_cast<int>(address), buffer, &n, out);
  // Stored before the result is checked, so length is updated even when disassembly fails; text is
  // set on success alone.
  if (length) *length = static_cast<SHORT>(n);
  if (r != 0) return kBytesNotDisassembled;
  if (text) *text = zo::BstrFromAnsi(out);
  return S_OK;
}

HRESULT FakeMemoryTarget::GetInstructionLength(LONG, VARIANT data, SHORT* length) {
  // Needs the loaded module; the disassembler callback does not help here.
  if (!dasmbyte_) return E_NOTIMPL;
  unsigned char buffer[256];
  CodeBytes(data, buffer, sizeof buffer);
  const int n = reinterpret_cast<DasmByteFn>(dasmbyte_)(buffer);
  if (length) *length = static_cast<SHORT>(n);
  // A length of zero or less is an error, though it has already been passed back through length.
  return n > 0 ? S_OK : kBytesNotDisassembled;
}

// --- FakeRamtrace ---

void FakeRamtrace::Log(const std::string& entry) {
  log.push_back(entry);
  // The same entry also goes to the shared log, which keeps its order relative to whatever else is
  // written there.
  if (sharedLog) sharedLog->push_back(entry);
}

HRESULT FakeRamtrace::UpdateRamtrace(LONG mode) {
  Log("UpdateRamtrace " + std::to_string(mode));
  // Calls are counted separately per mode, and the first use of a mode starts at 0.
  const std::size_t call = controlCalls[mode]++;
  auto it = controlAnswers.find(mode);
  if (it == controlAnswers.end() || it->second.empty()) return S_OK;
  // The last answer repeats once the list is used up: with S_OK and E_FAIL, the first call gets
  // S_OK and all later ones E_FAIL. The check for an empty list above keeps size() - 1 from
  // wrapping.
  return it->second[std::min(call, it->second.size() - 1)];
}

HRESULT FakeRamtrace::GetFreeRamtraceSize(LONG* size) {
  if (!size) return E_POINTER;
  Log("GetFreeRamtraceSize");
  *size = freeBlocks;
  // size has been filled in even when this answer is a failure.
  return freeBlocksAnswer;
}

HRESULT FakeRamtrace::AddRamtraceArea(LONG address, LONG size) {
  Log("AddRamtraceArea " + std::to_string(address) + " " + std::to_string(size));
  areas[areaMode].emplace_back(address, size);
  return S_OK;
}

HRESULT FakeRamtrace::RemoveRamtraceArea(LONG address, LONG size) {
  Log("RemoveRamtraceArea " + std::to_string(address) + " " + std::to_string(size));
  // Removes from the lists of all modes, not just areaMode, and only pairs whose address and size
  // both match. Finding none is still a success.
  for (auto& [mode, ranges] : areas) std::erase(ranges, std::make_pair(address, size));
  return S_OK;
}

// Reads the modes back from the log, so it depends on the exact text UpdateRamtrace writes: its
// prefix is 15 characters long with the space, and the number follows.
std::vector<LONG> FakeRamtrace::Codes() const {
  std::vector<LONG> codes;
  for (const std::string& entry : log)
    if (entry.rfind("UpdateRamtrace ", 0) == 0) codes.push_back(std::stol(entry.substr(15)));
  return codes;
}

}  // namespace dbgfake
