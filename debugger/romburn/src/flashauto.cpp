// The script object "FlashMemory": the on-chip flash area's operations for
// Cue scripts, with the block checks and the script messages.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "addin/addin.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "service.h"

namespace romburn {

namespace {

constexpr const char* kFlashSource = "FlashMemory";

cuehost::IService* ScriptHost() { return Burn().script.Get(); }

HRESULT Post(const CLSID& object, const char* source, ULONG code, const std::string& text) {
  if (cuehost::IService* host = ScriptHost()) {
    CComBSTR src(source), message(text.c_str());
    host->AddMessage(&object, src, message, nullptr, 0, static_cast<LONG>(code), VARIANT_TRUE);
  }
  return E_FAIL;
}

// The block list of an area (name flag 0); a failed query is reported to
// the script.
HRESULT QueryBlocks(const CLSID& object, const char* source, const VARIANT& area, const VARIANT& device, LONG& flags,
                    VARIANT& blocks, VARIANT& secondary) {
  flags = 0;
  const HRESULT hr = CallGetFlashBlockList(area, 0, flags, blocks, secondary, device);
  if (FAILED(hr)) FailedCall(object, source, hr);
  return hr;
}

}  // namespace

const zo::DispatchTable& DispatchTableOf(IFlashMemoryAuto*) {
  using ListedInterface = IFlashMemoryAuto;
  static const zo::DispatchTable table("IFlashMemoryAuto", IID_IFlashMemoryAuto,
                                       {ZELT_ROMBURN_FLASH_MEMBERS(ZO_LIST_ENTRY)});
  return table;
}

// ---- shared with the external object

HRESULT InvalidArgument(const CLSID& object, const char* source) {
  return Post(object, source, 0x4100A001u, std::string());
}

HRESULT FailedCall(const CLSID& object, const char* source, HRESULT hr) {
  const ULONG low = static_cast<ULONG>(hr) & 0xFFFF;
  std::string text;
  if (cuehost::IService* host = ScriptHost()) {
    BSTR answer = nullptr;
    if (SUCCEEDED(host->GetErrorText(hr, &answer)) && answer) text = zo::AnsiFromBstr(answer);
    SysFreeString(answer);
  }
  if (text.empty()) text = Text(11363);
  return Post(object, source, 0x40000000u | (kComponent << 16) | low, text);
}

HRESULT ArgumentMessage(const CLSID& object, const char* source, int index) {
  static const UINT kTexts[] = {17639, 17640, 17667, 17668, 17669, 17670};
  const UINT text = index >= 0 && index < 6 ? kTexts[index] : 17639;
  return Post(object, source, 0x40000000u | (kComponent << 16) | 0xA000u | static_cast<ULONG>(index + 1), Text(text));
}

bool LeftOut(const VARIANT& v) { return v.vt == VT_EMPTY || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND); }

bool TakeWriteArguments(const VARIANT& file, const VARIANT& compare, CComBSTR& full, LONG& flag) {
  std::string name;
  if (!LeftOut(file)) {
    CComVariant text;
    if (FAILED(VariantChangeType(&text, &file, 0, VT_BSTR))) return false;
    name = zo::AnsiFromBstr(text.bstrVal);
  }
  if (!name.empty()) {
    cuehost::IService* host = ScriptHost();
    CComBSTR given(name.c_str());
    BSTR path = nullptr;
    if (!IsHexFileName(name) || !host || FAILED(ScriptFullPath(host, given, &path)) || !path) {
      SysFreeString(path);
      return false;
    }
    full.Attach(path);
  }
  flag = 0;
  if (!LeftOut(compare)) {
    CComVariant number;
    if (FAILED(VariantChangeType(&number, &compare, 0, VT_I4))) return false;
    flag = number.lVal;
  }
  return true;
}

bool FlattenBlocks(const VARIANT& v, std::vector<ULONG>& out) {
  if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) {
    const VARIANT& held = *v.pvarVal;
    if ((held.vt & VT_ARRAY) != 0) return FlattenBlocks(held, out);
  }
  if ((v.vt & VT_ARRAY) != 0) {
    SAFEARRAY* array = (v.vt & VT_BYREF) ? (v.pparray ? *v.pparray : nullptr) : v.parray;
    if (!array || SafeArrayGetDim(array) != 1) return false;
    LONG low = 0, high = -1;
    SafeArrayGetLBound(array, 1, &low);
    SafeArrayGetUBound(array, 1, &high);
    const VARTYPE element = static_cast<VARTYPE>(v.vt & ~(VT_ARRAY | VT_BYREF));
    for (LONG i = low; i <= high; ++i) {
      VARIANT e;
      VariantInit(&e);
      HRESULT hr = E_FAIL;
      if (element == VT_VARIANT) {
        hr = SafeArrayGetElement(array, &i, &e);
      } else if (element == VT_I4 || element == VT_UI4 || element == VT_I2 || element == VT_UI2) {
        e.vt = element;
        hr = SafeArrayGetElement(array, &i, &e.lVal);
      }
      const bool ok = SUCCEEDED(hr) && FlattenBlocks(e, out);
      VariantClear(&e);
      if (!ok) return false;
    }
    return true;
  }
  VARIANT number;
  VariantInit(&number);
  if (FAILED(VariantChangeType(&number, &v, 0, VT_UI4))) return false;
  out.push_back(number.ulVal);
  return true;
}

CComVariant BlockArray(const std::vector<ULONG>& numbers) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(numbers.size()));
  for (LONG i = 0; i < static_cast<LONG>(numbers.size()); ++i) {
    LONG n = static_cast<LONG>(numbers[static_cast<std::size_t>(i)]);
    SafeArrayPutElement(array, &i, &n);
  }
  CComVariant v;
  v.vt = VT_ARRAY | VT_I4;
  v.parray = array;
  return v;
}

// ---- the member's steps

namespace {

enum class Check { Named, Secondary };

// Block checks (A) and (B): the selection to pass, or false after the
// script message.
bool CheckBlocks(Check kind, const VARIANT& area, const VARIANT& argument, CComVariant& selection) {
  if (LeftOut(argument)) {
    selection = CComVariant(LONG{-1});
    return true;
  }
  std::vector<ULONG> numbers;
  bool ok = FlattenBlocks(argument, numbers) && !numbers.empty();
  if (ok) {
    LONG flags = 0;
    CComVariant blocks, secondary;
    ok = SUCCEEDED(QueryBlocks(CLSID_FlashMemoryAuto, kFlashSource, area, Empty(), flags, blocks, secondary));
    std::vector<BlockRow> rows;
    if (ok && kind == Check::Named) {
      LONG low = 1, high = 1;
      ok = ReadBlocks(blocks, rows);
      for (const BlockRow& row : rows) {
        if (!ok || row.name.empty()) continue;
        LONG n = 0;
        ok = WholeNumber(row.name, n);
        if (ok) {
          low = n < low ? n : low;
          high = n > high ? n : high;
        }
      }
      for (ULONG n : numbers)
        if (ok && (static_cast<LONG>(n) < low || static_cast<LONG>(n) > high)) ok = false;
    } else if (ok) {
      ok = ReadBlocks(secondary, rows) && !rows.empty();
      for (ULONG n : numbers)
        if (ok && n >= rows.size()) ok = false;
    }
  }
  if (!ok) {
    ArgumentMessage(CLSID_FlashMemoryAuto, kFlashSource, 0);
    return false;
  }
  selection = BlockArray(numbers);
  return true;
}

// The area argument must be left out; the area is the internal flash.
bool TakeArea(const VARIANT& given, CComVariant& area) {
  ULONG id = 0;
  if (!LeftOut(given) || !InternalFlashArea(id)) {
    InvalidArgument(CLSID_FlashMemoryAuto, kFlashSource);
    return false;
  }
  area = CComVariant(static_cast<LONG>(id));
  return true;
}

// A service result: a failure is also the script's failed call.
HRESULT Served(HRESULT hr) { return FAILED(hr) ? FailedCall(CLSID_FlashMemoryAuto, kFlashSource, hr) : hr; }

template <class Operation>
HRESULT WithBlocks(Check kind, VARIANT blocks, VARIANT given, Operation operation) {
  CComVariant area, selection;
  if (!TakeArea(given, area)) return E_FAIL;
  if (!CheckBlocks(kind, area, blocks, selection)) return E_FAIL;
  return Served(operation(selection, area));
}

// The capability check (C) of the single-block lock operations.
bool LockOffered(const VARIANT& area) {
  LONG flags = 0;
  CComVariant blocks, secondary;
  if (FAILED(QueryBlocks(CLSID_FlashMemoryAuto, kFlashSource, area, Empty(), flags, blocks, secondary))) return false;
  if (!(flags & 0x400)) {
    ArgumentMessage(CLSID_FlashMemoryAuto, kFlashSource, 1);
    return false;
  }
  return true;
}

IService* Service() { return Burn().service.Get(); }

}  // namespace

HRESULT CFlashMemoryAuto::Erase(VARIANT blocks, VARIANT area) {
  return WithBlocks(Check::Named, blocks, area, [](VARIANT& b, VARIANT& a) { return Service()->EraseBlocks(b, a); });
}

HRESULT CFlashMemoryAuto::Protect(VARIANT blocks, VARIANT area) {
  return WithBlocks(Check::Named, blocks, area, [](VARIANT& b, VARIANT& a) { return Service()->ProtectBlocks(b, a); });
}

HRESULT CFlashMemoryAuto::Unprotect(VARIANT blocks, VARIANT area) {
  return WithBlocks(Check::Named, blocks, area,
                    [](VARIANT& b, VARIANT& a) { return Service()->UnprotectBlocks(b, a); });
}

HRESULT CFlashMemoryAuto::ProtectSecondary(VARIANT blocks, VARIANT area) {
  return WithBlocks(Check::Secondary, blocks, area,
                    [](VARIANT& b, VARIANT& a) { return Service()->ProtectSecondaryBlocks(b, a); });
}

HRESULT CFlashMemoryAuto::UnprotectSecondary(VARIANT blocks, VARIANT area) {
  return WithBlocks(Check::Secondary, blocks, area,
                    [](VARIANT& b, VARIANT& a) { return Service()->UnprotectSecondaryBlocks(b, a); });
}

HRESULT CFlashMemoryAuto::SecurityLock(VARIANT given) {
  CComVariant area;
  if (!TakeArea(given, area)) return E_FAIL;
  return Served(Service()->SecurityLock(area));
}

namespace {

// The single-block lock operations: the blocks are required and the area
// must offer locking.
template <class Operation>
HRESULT WithLockBlocks(VARIANT blocks, VARIANT given, Operation operation) {
  CComVariant area, selection;
  if (!TakeArea(given, area)) return E_FAIL;
  if (LeftOut(blocks)) return ArgumentMessage(CLSID_FlashMemoryAuto, kFlashSource, 0);
  if (!LockOffered(area) || !CheckBlocks(Check::Named, area, blocks, selection)) return E_FAIL;
  return Served(operation(selection, area));
}

}  // namespace

HRESULT CFlashMemoryAuto::SecurityLockBlock(VARIANT blocks, VARIANT given) {
  return WithLockBlocks(blocks, given, [](VARIANT& b, VARIANT& a) { return Service()->SecurityLockBlock(b, a); });
}

HRESULT CFlashMemoryAuto::SecurityBlockCommand(VARIANT blocks, VARIANT given) {
  return WithLockBlocks(blocks, given, [](VARIANT& b, VARIANT& a) { return Service()->SecurityBlockCommand(b, a); });
}

HRESULT CFlashMemoryAuto::ListBlocks(VARIANT given) {
  CComVariant area;
  if (!TakeArea(given, area)) return E_FAIL;
  LONG flags = 0;
  CComVariant blocks, secondary;
  const HRESULT hr = CallGetFlashBlockList(area, 1, flags, blocks, secondary, Empty());
  if (FAILED(hr)) return FailedCall(CLSID_FlashMemoryAuto, kFlashSource, hr);
  if (blocks.vt == VT_EMPTY) return S_OK;
  std::vector<BlockRow> rows, more;
  if (!ReadBlocks(blocks, rows) || !ReadBlocks(secondary, more)) return E_FAIL;
  rows.insert(rows.end(), more.begin(), more.end());
  for (const BlockRow& row : rows) {
    char line[64];
    std::snprintf(line, sizeof line, "(%2d) ", static_cast<int>(row.number));
    const std::string text = line + row.start + " " + row.end + " " + row.attribute;
    CComBSTR out(text.c_str());
    if (cuehost::IService* host = ScriptHost()) host->AddLogString(out);
  }
  return S_OK;
}

HRESULT CFlashMemoryAuto::Write(VARIANT file, VARIANT compare, VARIANT given) {
  CComVariant area;
  if (!TakeArea(given, area)) return E_FAIL;
  CComBSTR full;
  LONG flag = 0;
  if (!TakeWriteArguments(file, compare, full, flag)) return InvalidArgument(CLSID_FlashMemoryAuto, kFlashSource);
  return Served(Service()->WriteFile(full, CComVariant(flag), area));
}

}  // namespace romburn
