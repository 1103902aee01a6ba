// Typed memory access: values of a data type, blocks of one unit, arrays,
// and the address range checks.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "fxmodule.h"
#include "memoryfunction.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pagecache.h"
#include "tetherif/CTetherKavelC1BrixCommand.h"
#include "valuehelpers.h"

namespace fxbase {

namespace {

constexpr CLSID kOmfTypeClass = zc::MakeGuid("{9B4B99DB-0917-11D4-A140-080090000179}");
constexpr HRESULT kSuspendedRead = kReadFailed;

bool AccessRunFresh() { return ConfigInt("Memory", "AccessRun", 0) != 0 && !IsStopped(); }

LONG FrameAddress() {
  LONG address = 0;
  if (auto execution = ManagerDispatch(pilothub::IID_IExecutionCommand))
    zo::Invoke(execution.Get(), "GetCurrentFrameAddress", DISPATCH_METHOD, {zo::ByRef(&address)});
  return address;
}

// A new VT_ARRAY VARIANT of `count` units.
template <class Unit>
HRESULT PutArray(VARIANT* out, VARTYPE vt, const std::vector<Unit>& units) {
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(units.size()));
  if (!array) return kArrayFailed;
  for (LONG i = 0; i < static_cast<LONG>(units.size()); ++i) {
    Unit value = units[static_cast<std::size_t>(i)];
    SafeArrayPutElement(array, &i, &value);
  }
  out->vt = static_cast<VARTYPE>(VT_ARRAY | vt);
  out->parray = array;
  return S_OK;
}

// The Kavel/C1 debug unit's security flag, raised for the length of a
// value or block read when the target offers that command set.
class SecurityFlagHold {
 public:
  SecurityFlagHold() : unit_(GetTargetInterface<CTetherKavelC1BrixCommand>(kTetherKavelC1BrixCommand)) {
    if (unit_) unit_->SetSecurityFlag(1);
  }
  ~SecurityFlagHold() {
    if (unit_) unit_->SetSecurityFlag(0);
  }
  SecurityFlagHold(const SecurityFlagHold&) = delete;
  SecurityFlagHold& operator=(const SecurityFlagHold&) = delete;

 private:
  CTetherKavelC1BrixCommand* unit_;
};

}  // namespace

HRESULT CMemoryFunctionCommon::ResolveSize(LONG programType, LONG dataType, LONG& size) {
  size = dataType;
  if (!programType) return S_OK;
  IDispatch* type = nullptr;
  HRESULT hr = CoCreateInstance(kOmfTypeClass, nullptr, 3, IID_IDispatch, reinterpret_cast<void**>(&type));
  if (FAILED(hr) || !type) return FAILED(hr) ? hr : kFailure;
  zc::ComPtr<IDispatch> holder;
  holder.Attach(type);
  hr = zo::Invoke(type, "AttachByIndex", DISPATCH_METHOD, {CComVariant(dataType), CComVariant(FrameAddress())});
  if (FAILED(hr)) return hr;
  LONG value = 0;
  hr = zo::Invoke(type, "GetSize", DISPATCH_METHOD, {zo::ByRef(&value)});
  if (FAILED(hr)) return hr;
  size = value;
  return S_OK;
}

void CMemoryFunctionCommon::NotifyWritten(ULONG address, ULONG size) {
  if (LoadPending()) return;
  if (writeCacheClear_)
    Notify(kNotifyMemoryChanged, CComVariant(), CComVariant());
  else
    NotifyValues(kNotifyMemoryChanged, address, address + size - 1);
}

HRESULT CMemoryFunctionCommon::ReadMemoryValue(LONG address, LONG programType, LONG dataType, DOUBLE* value) {
  return NoThrow([&]() -> HRESULT {
    if (MemoryAccessSuspended()) return kSuspendedRead;
    if (!Target()) return S_OK;
    if (!value) return E_POINTER;
    if (static_cast<SHORT>(dataType) > (programType ? 255 : 10)) return E_INVALIDARG;
    SyncCache();
    LONG size = 0;
    HRESULT hr = ResolveSize(programType, static_cast<SHORT>(dataType), size);
    if (FAILED(hr)) return hr;
    const bool bigEndian = IsTargetBigEndian() != 0;
    const SHORT item1 = TargetInfoItem1();
    const int fresh = AccessRunFresh() ? 1 : 0;
    if (size <= 0 || size > 0xFFFF ||
        ClampSizeToMaxAddress(static_cast<ULONG>(address), static_cast<ULONG>(size)) != static_cast<ULONG>(size))
      return kFailure;
    std::vector<BYTE> bytes(static_cast<std::size_t>(size));
    {
      SecurityFlagHold security;
      hr = cache_.ReadBytes(static_cast<ULONG>(address), static_cast<USHORT>(size), bytes.data(), fresh);
    }
    if (hr < 0) return hr;
    if (size == 4) {
      if (bigEndian) std::reverse(bytes.begin(), bytes.end());
      float single = 0;
      std::memcpy(&single, bytes.data(), 4);
      *value = single;
    } else if (size == 8) {
      if (bigEndian)
        std::reverse(bytes.begin(), bytes.end());
      else if (item1 >= 0x1000)
        std::rotate(bytes.begin(), bytes.begin() + 4, bytes.end());
      std::memcpy(value, bytes.data(), 8);
    } else if (size == 10) {
      *value = ExtendedToDouble(bytes.data());
    } else {
      *value = 0.0;
      return S_FALSE;
    }
    return S_OK;
  });
}

HRESULT CMemoryFunctionCommon::WriteMemoryValue(LONG address, LONG programType, LONG dataType, DOUBLE value) {
  return NoThrow([&]() -> HRESULT {
    if (MemoryAccessSuspended() || !Target()) return S_OK;
    if (static_cast<SHORT>(dataType) > (programType ? 255 : 10)) return E_INVALIDARG;
    LONG size = 0;
    const HRESULT resolved = ResolveSize(programType, static_cast<SHORT>(dataType), size);
    if (FAILED(resolved)) return resolved;
    const bool bigEndian = IsTargetBigEndian() != 0;
    const SHORT item1 = TargetInfoItem1();
    std::vector<BYTE> bytes;
    if (size == 4) {
      const float single = static_cast<float>(value);
      bytes.resize(4);
      std::memcpy(bytes.data(), &single, 4);
      if (bigEndian) std::reverse(bytes.begin(), bytes.end());
    } else if (size == 8) {
      bytes.resize(8);
      std::memcpy(bytes.data(), &value, 8);
      if (bigEndian)
        std::reverse(bytes.begin(), bytes.end());
      else if (item1 >= 0x1000)
        std::rotate(bytes.begin(), bytes.begin() + 4, bytes.end());
    } else if (size == 10) {
      bytes.resize(10);
      DoubleToExtended(value, bytes.data());
    } else {
      return kFailure;
    }
    if (writeCacheClear_) cache_.InvalidateAll();
    const HRESULT hr = cache_.WriteBytes(static_cast<ULONG>(address), static_cast<USHORT>(bytes.size()), bytes.data());
    NotifyWritten(static_cast<ULONG>(address), static_cast<ULONG>(bytes.size()));
    return hr;
  });
}

HRESULT CMemoryFunctionCommon::ReadMemoryBlock(LONG address, LONG programType, LONG size, LONG* value) {
  return NoThrow([&]() -> HRESULT {
    if (MemoryAccessSuspended()) return kSuspendedRead;
    if (!Target()) return S_OK;
    if (!value) return E_POINTER;
    SyncCache();
    LONG width = 0;
    const HRESULT resolved = ResolveSize(programType, static_cast<SHORT>(size), width);
    if (FAILED(resolved)) return resolved;
    *value = 0;
    const int fresh = AccessRunFresh() ? 1 : 0;
    const ULONG at = static_cast<ULONG>(address);
    HRESULT hr = S_OK;
    SecurityFlagHold security;
    if (width == 1) {
      BYTE byte = 0;
      hr = cache_.ReadBytes(at, 1, &byte, fresh);
      *value = byte;
    } else if (width == 2) {
      USHORT word = 0;
      hr = cache_.ReadWords(at, 1, &word, fresh);
      *value = word;
    } else if (width == 3) {
      // Three bytes of a 24-bit value in the target's byte order.
      BYTE bytes[3] = {};
      hr = cache_.ReadBytes(at, 3, bytes, fresh);
      const ULONG v = cache_.ByteOrder() ? (ULONG(bytes[0]) << 16 | ULONG(bytes[1]) << 8 | bytes[2])
                                         : (ULONG(bytes[2]) << 16 | ULONG(bytes[1]) << 8 | bytes[0]);
      *value = static_cast<LONG>(v);
      if (programType && static_cast<SHORT>(size) == 100 && (v & 0x800000)) *value = static_cast<LONG>(v | 0xFF000000u);
    } else {
      ULONG v = 0;
      hr = cache_.ReadLongs(at, 1, &v, fresh);
      *value = static_cast<LONG>(v);
    }
    return hr;
  });
}

HRESULT CMemoryFunctionCommon::WriteMemoryBlock(LONG address, LONG programType, LONG size, LONG value) {
  return NoThrow([&]() -> HRESULT {
    if (MemoryAccessSuspended() || !Target()) return S_OK;
    LONG width = 0;
    const HRESULT resolved = ResolveSize(programType, static_cast<SHORT>(size), width);
    if (FAILED(resolved)) return resolved;
    if (writeCacheClear_) cache_.InvalidateAll();
    const ULONG at = static_cast<ULONG>(address);
    const ULONG v = static_cast<ULONG>(value);
    HRESULT hr = S_OK;
    if (width == 1) {
      const BYTE byte = static_cast<BYTE>(v);
      hr = cache_.WriteBytes(at, 1, &byte);
    } else if (width == 2) {
      const USHORT word = static_cast<USHORT>(v);
      hr = cache_.WriteWords(at, 1, &word);
    } else if (width == 4) {
      hr = cache_.WriteLongs(at, 1, &v);
    } else if (width == 3) {
      BYTE bytes[3] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16)};
      if (IsTargetBigEndian()) std::swap(bytes[0], bytes[2]);
      hr = cache_.WriteBytes(at, 3, bytes);
    } else {
      // A size without a unit writes nothing; the change is told all the same.
      hr = S_FALSE;
    }
    NotifyWritten(at, static_cast<ULONG>(width));
    return hr;
  });
}

HRESULT CMemoryFunctionCommon::WriteMemoryArray(LONG address, LONG type, VARIANT data) {
  return NoThrow([&]() -> HRESULT {
    if (MemoryAccessSuspended() || !Target()) return S_OK;
    if (writeCacheClear_) cache_.InvalidateAll();
    const int width = DataTypeWidth(type);
    std::vector<ULONG> units;
    const HRESULT taken = PatternUnits(data, type, units);
    if (taken != S_OK) return taken;
    if (units.empty()) return S_OK;
    if (units.size() > 0xFFFF) return E_INVALIDARG;
    const ULONG at = static_cast<ULONG>(address);
    const auto count = static_cast<USHORT>(units.size());
    HRESULT hr = S_OK;
    if (width == 1) {
      std::vector<BYTE> bytes(units.begin(), units.end());
      hr = cache_.WriteBytes(at, count, bytes.data());
    } else if (width == 2) {
      std::vector<USHORT> words(units.begin(), units.end());
      hr = cache_.WriteWords(at, count, words.data());
    } else {
      hr = cache_.WriteLongs(at, count, units.data());
    }
    NotifyWritten(at, static_cast<ULONG>(units.size()) * width);
    return hr;
  });
}

namespace {

HRESULT ReadArrayInto(CMemoryPageCache& cache, ULONG address, USHORT count, LONG type, VARIANT* out, int fresh) {
  if (type == 0) {
    std::vector<BYTE> units(count);
    const HRESULT hr = cache.ReadBytes(address, count, units.data(), fresh);
    const HRESULT made = PutArray(out, VT_UI1, units);
    return FAILED(made) ? made : hr;
  }
  if (type == 1) {
    std::vector<USHORT> units(count);
    const HRESULT hr = cache.ReadWords(address, count, units.data(), fresh);
    const HRESULT made = PutArray(out, VT_UI2, units);
    return FAILED(made) ? made : hr;
  }
  if (type == 2) {
    std::vector<ULONG> units(count);
    const HRESULT hr = cache.ReadLongs(address, count, units.data(), fresh);
    const HRESULT made = PutArray(out, VT_UI4, units);
    return FAILED(made) ? made : hr;
  }
  return S_FALSE;
}

}  // namespace

HRESULT CMemoryFunctionCommon::ReadMemoryArray(LONG address, LONG count, LONG type, VARIANT* data) {
  return NoThrow([&]() -> HRESULT {
    SyncCache();
    if (!data || data->vt != VT_EMPTY || !(count & 0xFFFF)) return E_INVALIDARG;
    return ReadArrayInto(cache_, static_cast<ULONG>(address), static_cast<USHORT>(count), type, data, 1);
  });
}

HRESULT CMemoryFunctionCommon::ReadMemoryArrayEx(LONG address, LONG count, LONG type, VARIANT* data) {
  return NoThrow([&]() -> HRESULT {
    if (!Target()) return S_OK;
    SyncCache();
    if (!data || data->vt != VT_EMPTY || !(count & 0xFFFF)) return E_INVALIDARG;
    return ReadArrayInto(cache_, static_cast<ULONG>(address), static_cast<USHORT>(count), type, data, 0);
  });
}

HRESULT CMemoryFunctionCommon::CheckAddressRange(LONG* address, LONG* size) {
  return NoThrow([&]() -> HRESULT {
    if (!address || !size || *size <= 0) return E_INVALIDARG;
    ULONG s = static_cast<ULONG>(*address), e = s + static_cast<ULONG>(*size) - 1;
    if (!TrimByMap(&s, &e)) return S_FALSE;
    *size = static_cast<LONG>(e - s + 1);
    return S_OK;
  });
}

}  // namespace fxbase
