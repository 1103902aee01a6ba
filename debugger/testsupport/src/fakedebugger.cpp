#include "debuggerfakes/fakedebugger.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "pilothub/services.h"

namespace dbgfake {
namespace {

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string Hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

constexpr LONG kMaskConnectId = 0x501;

class FakeMappingInfo;
const zo::DispatchTable& DispatchTableOf(FakeMappingInfo*);

// The mapping information object of one map entry.
class FakeMappingInfo : public zc::ComClass<FakeMappingInfo, zo::DispatchImpl<IDispatch, FakeMappingInfo>> {
 public:
  FakeMappingInfo(std::uint32_t start, std::uint32_t size) : start_(start), size_(size) {}
  HRESULT get_Attribute(BSTR* text) {
    *text = zo::BstrFromAnsi(Hex(start_));
    return S_OK;
  }
  HRESULT get_StartAddress(BSTR* text) {
    *text = zo::BstrFromAnsi(Hex(size_));
    return S_OK;
  }
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid == pilothub::IID_IMappingInfo) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }

 private:
  std::uint32_t start_, size_;
};

const zo::DispatchTable& DispatchTableOf(FakeMappingInfo*) {
  static const zo::DispatchTable table(
      "IMappingInfo", pilothub::IID_IMappingInfo,
      {
          zo::PropGet<&FakeMappingInfo::get_Attribute, VT_BSTR | VT_BYREF>("Attribute"),
          zo::PropGet<&FakeMappingInfo::get_StartAddress, VT_BSTR | VT_BYREF>("StartAddress"),
      });
  return table;
}

}  // namespace

void FakeDebugger::Poke(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) memory_[address + static_cast<std::uint32_t>(i)] = bytes[i];
}

std::vector<std::uint8_t> FakeDebugger::Peek(std::uint32_t address, std::size_t count) const {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < count; ++i) {
    auto it = memory_.find(address + static_cast<std::uint32_t>(i));
    out.push_back(it == memory_.end() ? 0 : it->second);
  }
  return out;
}

std::uint32_t FakeDebugger::ReadUnit(std::uint32_t address, int width) const {
  std::vector<std::uint8_t> b = Peek(address, static_cast<std::size_t>(width));
  std::uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    const int at = bigEndian ? i : width - 1 - i;
    v = (v << 8) | b[static_cast<std::size_t>(at)];
  }
  return v;
}

void FakeDebugger::WriteUnit(std::uint32_t address, int width, std::uint32_t value) {
  for (int i = 0; i < width; ++i) {
    const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
    memory_[address + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(value >> shift);
  }
}

int FakeDebugger::FindRegister(const std::string& name) const {
  for (std::size_t i = 0; i < registers.size(); ++i)
    if (Upper(registers[i].name) == Upper(name)) return static_cast<int>(i);
  return -1;
}

bool FakeDebugger::MapEntryIndex(LONG entry, std::size_t& index) const {
  if (entry < 1 || static_cast<std::size_t>(entry) > map.size()) return false;
  index = static_cast<std::size_t>(entry - 1);
  return true;
}

HRESULT FakeDebugger::IsNotConnected() {
  Count("IsNotConnected");
  return connected ? S_OK : S_FALSE;
}
HRESULT FakeDebugger::IsNotConnectedEx() { return IsNotConnected(); }

HRESULT FakeDebugger::IsStopped() {
  Count("IsStopped");
  if (noExecutionFunction) return S_FALSE;
  return running ? S_OK : S_FALSE;
}

HRESULT FakeDebugger::GetMaxAddress(LONG* address) {
  *address = -1;
  if (!connected) return S_FALSE;
  *address = maxAddress;
  return S_OK;
}

HRESULT FakeDebugger::FormatAddress(LONG address, BSTR* text) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(address));
  *text = zo::BstrFromAnsi(buf);
  return S_OK;
}

HRESULT FakeDebugger::GetTargetInfoItem8(SHORT* value) {
  *value = 0;
  if (!connected) return S_FALSE;
  *value = bigEndian ? 0 : 1;
  return S_OK;
}

HRESULT FakeDebugger::GetTargetInfoItem1(SHORT* value) {
  *value = 0;
  if (!connected) return S_FALSE;
  *value = targetCode;
  return S_OK;
}

HRESULT FakeDebugger::GetProfileInt(BSTR, BSTR section, BSTR key, LONG def, LONG* value) {
  auto it = profileInts.find(zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key));
  *value = it == profileInts.end() ? def : it->second;
  return S_OK;
}

HRESULT FakeDebugger::WriteProfileInt(BSTR, BSTR section, BSTR key, LONG value) {
  profileInts[zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key)] = value;
  return S_OK;
}

HRESULT FakeDebugger::GetProfileString(BSTR, BSTR section, BSTR key, BSTR def, BSTR* value) {
  auto it = profileStrings.find(zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key));
  *value = zo::BstrFromAnsi(it == profileStrings.end() ? zo::AnsiFromBstr(def) : it->second);
  return S_OK;
}

HRESULT FakeDebugger::WriteConnectLog(BSTR text) {
  if (FAILED(logFailure)) return logFailure;
  connectLog.push_back(zo::AnsiFromBstr(text));
  return S_OK;
}

HRESULT FakeDebugger::GetFrameCount(LONG* value) {
  *value = framePc;
  return S_OK;
}
HRESULT FakeDebugger::GetCurrentFrameAddress(LONG* value) {
  *value = frameAddress;
  return S_OK;
}
HRESULT FakeDebugger::SetFrameOption2(LONG* value) {
  *value = stackPointer;
  return S_OK;
}

HRESULT FakeDebugger::GetFunctionIdByName(BSTR name, LONG* id) {
  if (Upper(zo::AnsiFromBstr(name)) != "GETMASKCONNECTSTATUS") return pilothub::kNotHandled;
  *id = kMaskConnectId;
  return S_OK;
}

HRESULT FakeDebugger::CallFunction(LONG id, VARIANT, VARIANT* result) {
  if (id != kMaskConnectId) return pilothub::kNotHandled;
  VariantClear(result);
  result->vt = VT_I4;
  result->lVal = (connected && maskConnected) ? 1 : 0;
  return S_OK;
}

HRESULT FakeDebugger::ReadMemoryBlock(LONG address, LONG, LONG size, LONG* value) {
  Count("ReadMemoryBlock");
  if (!connected) return S_OK;
  *value = 0;
  if (running) return pilothub::kTargetRunning;
  if (FAILED(readFailure)) return readFailure;
  const auto a = static_cast<std::uint32_t>(address);
  if (size == 1 || size == 2 || size == 4)
    *value = static_cast<LONG>(ReadUnit(a, size));
  else if (size == 3)
    *value = static_cast<LONG>(ReadUnit(a, 4) & 0x00FFFFFF);
  else
    *value = static_cast<LONG>(ReadUnit(a, 4));
  return S_OK;
}

HRESULT FakeDebugger::ReadMemoryValue(LONG address, LONG, LONG size, DOUBLE* value) {
  Count("ReadMemoryValue");
  if (!connected) return S_OK;
  if (size > 10) return E_INVALIDARG;
  if (running) return pilothub::kTargetRunning;
  *value = 0;
  const auto a = static_cast<std::uint32_t>(address);
  if (size == 4) {
    std::uint32_t bits = ReadUnit(a, 4);
    float f;
    std::memcpy(&f, &bits, 4);
    *value = f;
    return S_OK;
  }
  if (size == 8) {
    std::uint64_t hi = ReadUnit(bigEndian ? a : a + 4, 4), lo = ReadUnit(bigEndian ? a + 4 : a, 4);
    std::uint64_t bits = (hi << 32) | lo;
    std::memcpy(value, &bits, 8);
    return S_OK;
  }
  return S_FALSE;
}

HRESULT FakeDebugger::WriteMemoryBlock(LONG address, LONG, LONG size, LONG value) {
  Count("WriteMemoryBlock");
  if (!connected || running) return S_OK;
  if (FAILED(writeFailure)) return writeFailure;
  const auto a = static_cast<std::uint32_t>(address);
  if (size == 1 || size == 2 || size == 4) {
    WriteUnit(a, size, static_cast<std::uint32_t>(value));
    return S_OK;
  }
  if (size == 3) {
    WriteUnit(a, 3, static_cast<std::uint32_t>(value) & 0xFFFFFF);
    return S_OK;
  }
  return S_FALSE;
}

HRESULT FakeDebugger::WriteMemoryValue(LONG address, LONG, LONG size, DOUBLE value) {
  Count("WriteMemoryValue");
  if (!connected || running) return S_OK;
  if (size > 10) return E_INVALIDARG;
  const auto a = static_cast<std::uint32_t>(address);
  if (size == 4) {
    float f = static_cast<float>(value);
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    WriteUnit(a, 4, bits);
    return S_OK;
  }
  if (size == 8) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    WriteUnit(bigEndian ? a : a + 4, 4, static_cast<std::uint32_t>(bits >> 32));
    WriteUnit(bigEndian ? a + 4 : a, 4, static_cast<std::uint32_t>(bits));
    return S_OK;
  }
  return pilothub::kNotCarriedOut;
}

HRESULT FakeDebugger::WriteMemoryData(LONG address, VARIANT data) {
  Count("WriteMemoryData");
  if (!connected || running) return S_OK;
  if (FAILED(writeFailure)) return writeFailure;
  auto a = static_cast<std::uint32_t>(address);
  const VARTYPE base = data.vt & ~VT_ARRAY;
  int width = base == VT_UI1 ? 1 : base == VT_UI2 ? 2 : base == VT_UI4 ? 4 : 0;
  if (width == 0) return E_INVALIDARG;
  if (!(data.vt & VT_ARRAY)) {
    WriteUnit(a, width, base == VT_UI1 ? data.bVal : base == VT_UI2 ? data.uiVal : data.ulVal);
    dataWrites.push_back({a, width, 1});
    return S_FALSE;
  }
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(data.parray, 1, &lo);
  SafeArrayGetUBound(data.parray, 1, &hi);
  dataWrites.push_back({a, width, static_cast<int>(hi - lo + 1)});
  if (hi < lo) return S_FALSE;
  for (LONG i = lo; i <= hi; ++i) {
    std::uint32_t v = 0;
    if (width == 1) {
      BYTE b;
      SafeArrayGetElement(data.parray, &i, &b);
      v = b;
    } else if (width == 2) {
      USHORT s;
      SafeArrayGetElement(data.parray, &i, &s);
      v = s;
    } else {
      ULONG l;
      SafeArrayGetElement(data.parray, &i, &l);
      v = l;
    }
    WriteUnit(a, width, v);
    a += static_cast<std::uint32_t>(width);
  }
  return S_OK;
}

HRESULT FakeDebugger::ReadMemoryArrayEx(LONG address, LONG count, LONG access, VARIANT* result) {
  Count("ReadMemoryArrayEx");
  if (!connected) return S_OK;
  if (result->vt != VT_EMPTY || (count & 0xFFFF) == 0) return E_INVALIDARG;
  arrayReads.push_back({static_cast<std::uint32_t>(address), static_cast<int>(count), static_cast<int>(access)});
  if (FAILED(readFailure)) return readFailure;
  const int width = access == 0 ? 1 : access == 1 ? 2 : access == 2 ? 4 : 0;
  if (width == 0) return S_FALSE;
  const VARTYPE vt = width == 1 ? VT_UI1 : width == 2 ? VT_UI2 : VT_UI4;
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(count));
  if (!array) return pilothub::kNoMemory;
  auto a = static_cast<std::uint32_t>(address);
  for (LONG i = 0; i < count; ++i) {
    std::uint32_t v = ReadUnit(a, width);
    if (width == 1) {
      BYTE b = static_cast<BYTE>(v);
      SafeArrayPutElement(array, &i, &b);
    } else if (width == 2) {
      USHORT s = static_cast<USHORT>(v);
      SafeArrayPutElement(array, &i, &s);
    } else {
      ULONG l = v;
      SafeArrayPutElement(array, &i, &l);
    }
    a += static_cast<std::uint32_t>(width);
  }
  result->vt = VT_ARRAY | vt;
  result->parray = array;
  return S_OK;
}

HRESULT FakeDebugger::WriteMemoryWithVerify(LONG address, LONG repeat, VARIANT pattern) {
  Count("WriteMemoryWithVerify");
  if (!connected || running) return S_OK;
  if (FAILED(writeFailure)) return writeFailure;
  std::vector<std::uint8_t> bytes;
  if (pattern.vt == (VT_ARRAY | VT_UI1)) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(pattern.parray, 1, &lo);
    SafeArrayGetUBound(pattern.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      BYTE b;
      SafeArrayGetElement(pattern.parray, &i, &b);
      bytes.push_back(b);
    }
  } else if (pattern.vt == VT_UI1) {
    bytes.push_back(pattern.bVal);
  } else {
    return E_INVALIDARG;
  }
  auto a = static_cast<std::uint32_t>(address);
  for (LONG r = 0; r < repeat; ++r) {
    Poke(a, bytes);
    a += static_cast<std::uint32_t>(bytes.size());
  }
  return S_OK;
}

HRESULT FakeDebugger::GetMappingInfoList(VARIANT list) {
  if (!(list.vt & (VT_ARRAY | VT_BYREF))) return E_INVALIDARG;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(map.size()));
  if (!array) return pilothub::kNoMemory;
  for (LONG i = 0; i < static_cast<LONG>(map.size()); ++i) {
    ULONG id = static_cast<ULONG>(i + 1);
    SafeArrayPutElement(array, &i, &id);
  }
  if (list.vt == (VT_BYREF | VT_VARIANT) && list.pvarVal) {
    VariantClear(list.pvarVal);
    list.pvarVal->vt = VT_ARRAY | VT_UI4;
    list.pvarVal->parray = array;
  } else {
    SafeArrayDestroy(array);
    return E_INVALIDARG;
  }
  return S_OK;
}

HRESULT FakeDebugger::GetMapAreaName(LONG entry, BSTR* text) {
  std::size_t i;
  if (!MapEntryIndex(entry, i)) return pilothub::kNoMapEntry;
  *text = zo::BstrFromAnsi(map[i].name.empty() ? Upper(map[i].kind) : map[i].name);
  return S_OK;
}

HRESULT FakeDebugger::GetMapAreaAttribute(LONG entry, BSTR* text) {
  std::size_t i;
  if (!MapEntryIndex(entry, i)) return pilothub::kNoMapEntry;
  *text = zo::BstrFromAnsi(Hex(map[i].start));
  return S_OK;
}

HRESULT FakeDebugger::GetMapAreaStart(LONG entry, BSTR* text) {
  std::size_t i;
  if (!MapEntryIndex(entry, i)) return pilothub::kNoMapEntry;
  *text = zo::BstrFromAnsi(Hex(map[i].size));
  return S_OK;
}

HRESULT FakeDebugger::GetMappingInfoInterface(LONG entry, IUnknown** object) {
  std::size_t i;
  if (!MapEntryIndex(entry, i)) return pilothub::kNoMapEntry;
  auto info = zc::MakeObject<FakeMappingInfo>(map[i].start, map[i].size);
  if (!info) return pilothub::kNoMemory;
  return info->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(object));
}

HRESULT FakeDebugger::FindMappingInfoByName(LONG address, LONG length) {
  const std::uint64_t first = static_cast<std::uint32_t>(address);
  const std::uint64_t end = first + static_cast<std::uint32_t>(length);
  if (length == 0) return S_OK;
  std::uint64_t covered = 0;
  for (const MapEntry& e : map) {
    const std::uint64_t s = e.start, t = std::uint64_t{e.start} + e.size;
    if (s <= first && end <= t) return S_OK;
    const std::uint64_t lo = std::max(s, first), hi = std::min(t, end);
    if (hi > lo) covered += hi - lo;
  }
  return covered == end - first ? S_OK : S_FALSE;
}

HRESULT FakeDebugger::GetAccessMode(SHORT* value) {
  *value = cacheMode;
  return S_OK;
}

HRESULT FakeDebugger::SetCacheMode(SHORT value) {
  cacheMode = value;
  cacheModesSet.push_back(value);
  return S_OK;
}

HRESULT FakeDebugger::GetRegisterIndex(BSTR name, SHORT, LONG* index) {
  *index = -1;
  const int i = FindRegister(zo::AnsiFromBstr(name));
  if (i < 0) return pilothub::kNotCarriedOut;
  *index = i;
  return registers[static_cast<std::size_t>(i)].flag ? S_FALSE : S_OK;
}

HRESULT FakeDebugger::GetRegisterName(LONG index, BSTR* name) {
  if (index < 0 || static_cast<std::size_t>(index) >= registers.size()) return pilothub::kNotCarriedOut;
  *name = zo::BstrFromAnsi(registers[static_cast<std::size_t>(index)].name);
  return S_OK;
}

HRESULT FakeDebugger::GetRegisterValue(LONG, LONG bank, BSTR name, LONG* value) {
  Count("GetRegisterValue");
  registerBank = bank;
  *value = 0;
  const int i = FindRegister(zo::AnsiFromBstr(name));
  if (i < 0) return pilothub::kNoSuchRegister;
  if (FAILED(readFailure)) return readFailure;
  *value = static_cast<LONG>(registers[static_cast<std::size_t>(i)].value);
  return S_OK;
}

HRESULT FakeDebugger::SetRegisterValue(LONG, LONG bank, BSTR name, LONG value) {
  Count("SetRegisterValue");
  registerBank = bank;
  const int i = FindRegister(zo::AnsiFromBstr(name));
  if (i < 0) return pilothub::kNoSuchRegister;
  if (FAILED(writeFailure)) return writeFailure;
  registers[static_cast<std::size_t>(i)].value = static_cast<std::uint32_t>(value);
  return S_OK;
}

HRESULT FakeDebugger::GetRegisterWidths(LONG, LONG, VARIANT names, VARIANT* result) {
  if (result->vt != VT_EMPTY) return E_INVALIDARG;
  if (names.vt != (VT_ARRAY | VT_BSTR)) return E_INVALIDARG;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(names.parray, 1, &lo);
  SafeArrayGetUBound(names.parray, 1, &hi);
  std::vector<ULONG> widths;
  for (LONG i = lo; i <= hi; ++i) {
    BSTR n = nullptr;
    SafeArrayGetElement(names.parray, &i, &n);
    const int r = FindRegister(zo::AnsiFromBstr(n));
    SysFreeString(n);
    if (r < 0) return pilothub::kNotCarriedOut;
    widths.push_back(static_cast<ULONG>(registers[static_cast<std::size_t>(r)].width));
  }
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(widths.size()));
  for (LONG i = 0; i < static_cast<LONG>(widths.size()); ++i) SafeArrayPutElement(array, &i, &widths[i]);
  result->vt = VT_ARRAY | VT_UI4;
  result->parray = array;
  return S_OK;
}

HRESULT FakeDebugger::IsFlagRegister(LONG index) {
  if (index < 0 || static_cast<std::size_t>(index) >= registers.size()) return S_FALSE;
  return registers[static_cast<std::size_t>(index)].flag ? S_OK : S_FALSE;
}

HRESULT FakeDebugger::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid == pilothub::IID_IDebugCommon) {
    *ppv = static_cast<pilothub::IDebugCommon*>(&common_);
    AddRef();
    return S_OK;
  }
  if (riid == pilothub::IID_IManager || riid == pilothub::IID_IExecutionCommand ||
      riid == pilothub::IID_IMemoryCommand || riid == pilothub::IID_IRegisterCommand ||
      riid == pilothub::IID_ITargetCommand) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

const zo::DispatchTable& DispatchTableOf(FakeDebugger*) {
  using F = FakeDebugger;
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF, kRefI2 = VT_I2 | VT_BYREF, kRefBstr = VT_BSTR | VT_BYREF;
  static const zo::DispatchTable table(
      "IManager", pilothub::IID_IManager,
      {
          zo::Method<&F::IsNotConnected>("IsNotConnected"),
          zo::Method<&F::IsNotConnectedEx>("IsNotConnectedEx"),
          zo::Method<&F::IsStopped>("IsStopped"),
          zo::Method<&F::GetMaxAddress, kRefI4>("GetMaxAddress"),
          zo::Method<&F::FormatAddress, VT_I4, kRefBstr>("FormatAddress"),
          zo::Method<&F::GetTargetInfoItem8, kRefI2>("GetTargetInfoItem8"),
          zo::Method<&F::GetTargetInfoItem1, kRefI2>("GetTargetInfoItem1"),
          zo::Method<&F::GetProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetProfileInt"),
          zo::Method<&F::WriteProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4>("WriteProfileInt"),
          zo::Method<&F::GetProfileString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, kRefBstr>("GetProfileString"),
          zo::Method<&F::WriteConnectLog, VT_BSTR>("WriteConnectLog"),
          zo::Method<&F::GetFrameCount, kRefI4>("GetFrameCount"),
          zo::Method<&F::GetCurrentFrameAddress, kRefI4>("GetCurrentFrameAddress"),
          zo::Method<&F::SetFrameOption2, kRefI4>("SetFrameOption2"),
          zo::Method<&F::ReadMemoryBlock, VT_I4, VT_I4, VT_I4, kRefI4>("ReadMemoryBlock"),
          zo::Method<&F::ReadMemoryValue, VT_I4, VT_I4, VT_I4, VT_R8 | VT_BYREF>("ReadMemoryValue"),
          zo::Method<&F::WriteMemoryBlock, VT_I4, VT_I4, VT_I4, VT_I4>("WriteMemoryBlock"),
          zo::Method<&F::WriteMemoryValue, VT_I4, VT_I4, VT_I4, VT_R8>("WriteMemoryValue"),
          zo::Method<&F::WriteMemoryData, VT_I4, VT_VARIANT>("WriteMemoryData"),
          zo::Method<&F::ReadMemoryArrayEx, VT_I4, VT_I4, VT_I4, VT_VARIANT | VT_BYREF>("ReadMemoryArrayEx"),
          zo::Method<&F::WriteMemoryWithVerify, VT_I4, VT_I4, VT_VARIANT>("WriteMemoryWithVerify"),
          zo::Method<&F::GetMappingInfoList, VT_VARIANT>("GetMappingInfoList"),
          zo::Method<&F::GetMapAreaName, VT_I4, kRefBstr>("GetMapAreaName"),
          zo::Method<&F::GetMapAreaAttribute, VT_I4, kRefBstr>("GetMapAreaAttribute"),
          zo::Method<&F::GetMapAreaStart, VT_I4, kRefBstr>("GetMapAreaStart"),
          zo::Method<&F::GetMappingInfoInterface, VT_I4, VT_UNKNOWN | VT_BYREF>("GetMappingInfoInterface"),
          zo::Method<&F::FindMappingInfoByName, VT_I4, VT_I4>("FindMappingInfoByName"),
          zo::Method<&F::GetAccessMode, kRefI2>("GetAccessMode"),
          zo::Method<&F::SetCacheMode, VT_I2>("SetCacheMode"),
          zo::Method<&F::GetRegisterIndex, VT_BSTR, VT_I2, kRefI4>("GetRegisterIndex"),
          zo::Method<&F::GetRegisterName, VT_I4, kRefBstr>("GetRegisterName"),
          zo::Method<&F::GetRegisterValue, VT_I4, VT_I4, VT_BSTR, kRefI4>("GetRegisterValue"),
          zo::Method<&F::SetRegisterValue, VT_I4, VT_I4, VT_BSTR, VT_I4>("SetRegisterValue"),
          zo::Method<&F::GetRegisterWidths, VT_I4, VT_I4, VT_VARIANT, VT_VARIANT | VT_BYREF>("GetRegisterWidths"),
          zo::Method<&F::IsFlagRegister, VT_I4>("IsFlagRegister"),
      });
  return table;
}

}  // namespace dbgfake
