// Target memory, the memory map and registers through the debugger
// server's command objects.
#include <cstdlib>
#include <vector>

#include "calls.h"
#include "com/comptr.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "pilothub/services.h"
#include "symstore/messages.h"
#include "symstore/services.h"

namespace symstore {

using calls::Call;
using calls::Ref;

namespace {

constexpr DWORD kReadDefault = 0x60;
constexpr DWORD kWriteDefault = 0x61;
constexpr DWORD kRegisterReadDefault = 0x2A;
constexpr DWORD kRegisterWriteDefault = 0x2B;

// A command object held for one call; empty when no target is connected
// and the call needs one.
class Command : public calls::Held {
 public:
  explicit Command(HRESULT (*lookup)(IDispatch**), bool needTarget = true)
      : Held(lookup, needTarget && !IsTargetConnected()) {}
};

DWORD Number(HRESULT hr, DWORD fallback) {
  const BYTE n = ToMessageNumber(hr, 258);
  if (n == 0) return 0;
  return n == 0xFF ? fallback : n;
}

SAFEARRAY* ByteArray(const BYTE* bytes, int count) {
  SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(count));
  if (!a) return nullptr;
  for (LONG i = 0; i < count; ++i) SafeArrayPutElement(a, &i, const_cast<BYTE*>(&bytes[i]));
  return a;
}

// One value of size bytes at address through the memory command's member
// (Raw: LONG for an integer, double for a floating value); *value is 0
// unless the read answers one.
template <class Raw, class T>
DWORD ReadValue(const char* member, DWORD address, int size, T* value) {
  Command m(GetMemoryCommand);
  if (!m) return kReadDefault;
  Raw v = 0;
  *value = 0;
  const HRESULT hr = Call(
      m.get(), member,
      {CComVariant(static_cast<LONG>(address)), CComVariant(LONG{0}), CComVariant(static_cast<LONG>(size)), Ref(&v)});
  *value = v;
  return Number(hr, kReadDefault);
}

DWORD WriteValue(const char* member, DWORD address, int size, const CComVariant& value) {
  Command m(GetMemoryCommand);
  if (!m) return kWriteDefault;
  return Number(Call(m.get(), member,
                     {CComVariant(static_cast<LONG>(address)), CComVariant(LONG{0}),
                      CComVariant(static_cast<LONG>(size)), value}),
                kWriteDefault);
}

}  // namespace

DWORD TargetReadInteger(DWORD address, int size, std::int32_t* value) {
  return ReadValue<LONG>("ReadMemoryBlock", address, size, value);
}

DWORD TargetReadFloat(DWORD address, int size, double* value) {
  return ReadValue<double>("ReadMemoryValue", address, size, value);
}

DWORD TargetWriteInteger(DWORD address, int size, std::int32_t value) {
  return WriteValue("WriteMemoryBlock", address, size, CComVariant(static_cast<LONG>(value)));
}

DWORD TargetWriteFloat(DWORD address, int size, double value) {
  return WriteValue("WriteMemoryValue", address, size, CComVariant(value));
}

DWORD TargetWrite(DWORD address, int length, const BYTE* data, int width) {
  if (width != 1 && width != 2 && width != 4) return kWriteDefault;
  if (!data || length < 0) return kWriteDefault;
  Command m(GetMemoryCommand);
  if (!m) return kWriteDefault;
  const bool big = IsTargetBigEndian() != 0;
  const int count = length / width;
  const VARTYPE vt = width == 1 ? VT_UI1 : width == 2 ? VT_UI2 : VT_UI4;
  SAFEARRAY* a = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(count));
  if (!a) return kWriteDefault;
  for (LONG i = 0; i < count; ++i) {
    const BYTE* b = data + i * width;
    std::uint32_t v = 0;
    for (int k = 0; k < width; ++k) v |= std::uint32_t{b[k]} << (big ? 8 * (width - 1 - k) : 8 * k);
    if (width == 1) {
      BYTE e = static_cast<BYTE>(v);
      SafeArrayPutElement(a, &i, &e);
    } else if (width == 2) {
      USHORT e = static_cast<USHORT>(v);
      SafeArrayPutElement(a, &i, &e);
    } else {
      ULONG e = v;
      SafeArrayPutElement(a, &i, &e);
    }
  }
  VARIANT array;
  array.vt = VT_ARRAY | vt;
  array.parray = a;
  const HRESULT hr = Call(m.get(), "WriteMemoryData", {CComVariant(static_cast<LONG>(address)), array});
  SafeArrayDestroy(a);
  return Number(hr, kWriteDefault);
}

DWORD TargetRead(DWORD address, int length, BYTE* out, int width) {
  if (width != 1 && width != 4) return kReadDefault;
  if (!out || length <= 0) return kReadDefault;
  Command m(GetMemoryCommand);
  if (!m) return kReadDefault;
  const int skip = static_cast<int>(address % static_cast<DWORD>(width));
  const int elements = (length + skip + width - 1) / width;
  CComVariant result;
  const HRESULT hr =
      Call(m.get(), "ReadMemoryArrayEx",
           {CComVariant(static_cast<LONG>(address - static_cast<DWORD>(skip))),
            CComVariant(static_cast<LONG>(elements)), CComVariant(LONG{width == 1 ? 0 : 2}), Ref(&result)});
  const DWORD number = Number(hr, kReadDefault);
  if (number != 0) return number;
  const VARTYPE want = VT_ARRAY | (width == 1 ? VT_UI1 : VT_UI4);
  if (result.vt != want || !result.parray) return kReadDefault;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(result.parray, 1, &lo);
  SafeArrayGetUBound(result.parray, 1, &hi);
  if (hi - lo + 1 < elements) return kReadDefault;
  const bool big = IsTargetBigEndian() != 0;
  int written = 0;
  for (LONG i = 0; i < elements && written < length; ++i) {
    LONG at = lo + i;
    if (width == 1) {
      BYTE b = 0;
      SafeArrayGetElement(result.parray, &at, &b);
      out[written++] = b;
      continue;
    }
    ULONG v = 0;
    SafeArrayGetElement(result.parray, &at, &v);
    if (!big) v = ((v & 0xFF) << 24) | ((v & 0xFF00) << 8) | ((v >> 8) & 0xFF00) | (v >> 24);
    for (int k = (i == 0 ? skip : 0); k < 4 && written < length; ++k)
      out[written++] = static_cast<BYTE>(v >> (8 * (3 - k)));
  }
  return 0;
}

DWORD TargetFill(DWORD address, int patternLength, int repeat, const BYTE* pattern) {
  if (!pattern || patternLength <= 0) return kWriteDefault;
  Command m(GetMemoryCommand);
  if (!m) return kWriteDefault;
  SAFEARRAY* a = ByteArray(pattern, patternLength);
  if (!a) return kWriteDefault;
  VARIANT array;
  array.vt = VT_ARRAY | VT_UI1;
  array.parray = a;
  const HRESULT hr = Call(m.get(), "WriteMemoryWithVerify",
                          {CComVariant(static_cast<LONG>(address)), CComVariant(static_cast<LONG>(repeat)), array});
  SafeArrayDestroy(a);
  return Number(hr, kWriteDefault);
}

int GetTargetCacheMode(std::int16_t& value) {
  Command m(GetMemoryCommand, false);
  if (!m) return 0;
  SHORT v = 0;
  if (FAILED(Call(m.get(), "GetAccessMode", {Ref(&v)}))) return 0;
  value = v;
  return 1;
}

int SetTargetCacheMode(std::int16_t value) {
  Command m(GetMemoryCommand, false);
  if (!m) return 0;
  return SUCCEEDED(Call(m.get(), "SetCacheMode", {CComVariant(SHORT{value})})) ? 1 : 0;
}

int GetMapEntries(CDWordArray& entries) {
  entries.RemoveAll();
  Command m(GetMemoryCommand, false);
  if (!m) return 0;
  CComVariant list;
  if (FAILED(Call(m.get(), "GetMappingInfoList", {Ref(&list)}))) return 0;
  if (list.vt != (VT_ARRAY | VT_UI4) || !list.parray) return 0;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(list.parray, 1, &lo);
  SafeArrayGetUBound(list.parray, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    ULONG id = 0;
    SafeArrayGetElement(list.parray, &i, &id);
    entries.Add(id);
  }
  return 1;
}

namespace {
int EntryText(const char* member, DWORD entry, CString& text) {
  text.Empty();
  Command m(GetMemoryCommand, false);
  if (!m) return 0;
  BSTR b = nullptr;
  const HRESULT hr = Call(m.get(), member, {CComVariant(static_cast<LONG>(entry)), Ref(&b)});
  if (SUCCEEDED(hr)) text = zo::AnsiFromBstr(b).c_str();
  SysFreeString(b);
  return SUCCEEDED(hr) ? 1 : 0;
}
}  // namespace

int GetMapEntryName(DWORD entry, CString& name) { return EntryText("GetMapAreaName", entry, name); }
int GetMapEntryStartText(DWORD entry, CString& text) { return EntryText("GetMapAreaAttribute", entry, text); }
int GetMapEntrySizeText(DWORD entry, CString& text) { return EntryText("GetMapAreaStart", entry, text); }

int GetMapEntryRange(DWORD entry, CString& start, CString& size) {
  start.Empty();
  size.Empty();
  Command m(GetMemoryCommand, false);
  if (!m) return 0;
  IUnknown* unknown = nullptr;
  if (FAILED(Call(m.get(), "GetMappingInfoInterface", {CComVariant(static_cast<LONG>(entry)), Ref(&unknown)})) ||
      !unknown)
    return 0;
  zc::ComPtr<IDispatch> info;
  const HRESULT hr = unknown->QueryInterface(pilothub::IID_IMappingInfo, reinterpret_cast<void**>(&info));
  unknown->Release();
  if (FAILED(hr) || !info) return 0;
  CComVariant a, s;
  if (FAILED(zo::Invoke(info.Get(), "Attribute", DISPATCH_PROPERTYGET, {}, &a)) || a.vt != VT_BSTR) return 0;
  if (FAILED(zo::Invoke(info.Get(), "StartAddress", DISPATCH_PROPERTYGET, {}, &s)) || s.vt != VT_BSTR) return 0;
  start = zo::AnsiFromBstr(a.bstrVal).c_str();
  size = zo::AnsiFromBstr(s.bstrVal).c_str();
  return 1;
}

int IsRangeMapped(DWORD address, DWORD length) {
  Command m(GetMemoryCommand, false);
  if (!m) return 0;
  return Call(m.get(), "FindMappingInfoByName",
              {CComVariant(static_cast<LONG>(address)), CComVariant(static_cast<LONG>(length))}) == S_OK
             ? 1
             : 0;
}

int GetRegisterIndexByName(const char* name, int set) {
  if (!name) return -1;
  Command r(GetRegisterCommand);
  if (!r) return -1;
  LONG index = -1;
  if (Call(r.get(), "GetRegisterIndex", {CComVariant(name), CComVariant(static_cast<LONG>(set)), Ref(&index)}) != S_OK)
    return -1;
  return index;
}

namespace {
bool RegisterName(IDispatch* r, int index, CString& name) {
  BSTR b = nullptr;
  const HRESULT hr = Call(r, "GetRegisterName", {CComVariant(static_cast<LONG>(index)), Ref(&b)});
  name = zo::AnsiFromBstr(b).c_str();
  SysFreeString(b);
  return SUCCEEDED(hr) && !name.IsEmpty();
}

DWORD ReadByName(IDispatch* r, const char* name, int set, std::int32_t* value) {
  LONG v = 0;
  const HRESULT hr = Call(r, "GetRegisterValue",
                          {CComVariant(LONG{0}), CComVariant(static_cast<LONG>(set)), CComVariant(name), Ref(&v)});
  *value = v;
  return Number(hr, kRegisterReadDefault);
}

DWORD WriteByName(IDispatch* r, const char* name, int set, std::int32_t value) {
  return Number(Call(r, "SetRegisterValue",
                     {CComVariant(LONG{0}), CComVariant(static_cast<LONG>(set)), CComVariant(name),
                      CComVariant(static_cast<LONG>(value))}),
                kRegisterWriteDefault);
}
}  // namespace

DWORD TargetReadRegister(int index, int set, std::int32_t* value) {
  Command r(GetRegisterCommand);
  CString name;
  if (!r || !RegisterName(r.get(), index, name)) return kRegisterReadDefault;
  return ReadByName(r.get(), name, set, value);
}

DWORD TargetReadRegisterByName(const char* name, int set, std::int32_t* value) {
  if (!name) return kRegisterReadDefault;
  Command r(GetRegisterCommand);
  if (!r) return kRegisterReadDefault;
  return ReadByName(r.get(), name, set, value);
}

DWORD TargetWriteRegister(int index, int set, std::int32_t value) {
  Command r(GetRegisterCommand);
  CString name;
  if (!r || !RegisterName(r.get(), index, name)) return kRegisterWriteDefault;
  return WriteByName(r.get(), name, set, value);
}

DWORD TargetWriteRegisterByName(const char* name, int set, std::int32_t value) {
  if (!name) return kRegisterWriteDefault;
  Command r(GetRegisterCommand);
  if (!r) return kRegisterWriteDefault;
  return WriteByName(r.get(), name, set, value);
}

int TargetReadRegisterValue(int index) {
  Command r(GetRegisterCommand);
  CString name;
  if (!r || !RegisterName(r.get(), index, name)) return -1;
  SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, 1);
  if (!names) return -1;
  LONG zero = 0;
  BSTR b = zo::BstrFromAnsi(static_cast<const char*>(name));
  SafeArrayPutElement(names, &zero, b);
  SysFreeString(b);
  VARIANT list;
  list.vt = VT_ARRAY | VT_BSTR;
  list.parray = names;
  CComVariant result;
  const HRESULT hr =
      Call(r.get(), "GetRegisterWidths", {CComVariant(LONG{0}), CComVariant(LONG{-1}), list, Ref(&result)});
  SafeArrayDestroy(names);
  if (FAILED(hr) || result.vt != (VT_ARRAY | VT_UI4) || !result.parray) return -1;
  ULONG first = 0;
  LONG lo = 0;
  SafeArrayGetLBound(result.parray, 1, &lo);
  if (FAILED(SafeArrayGetElement(result.parray, &lo, &first))) return -1;
  return static_cast<int>(first);
}

int CheckRegisterSet(std::int16_t index) {
  Command r(GetRegisterCommand);
  if (!r) return 0;
  return Call(r.get(), "IsFlagRegister", {CComVariant(static_cast<LONG>(index))}) == S_OK ? 1 : 0;
}

}  // namespace symstore
