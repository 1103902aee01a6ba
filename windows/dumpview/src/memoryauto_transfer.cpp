// The script object's memory operations: Copy, Fill and Modify on the
// target, with their argument rules and script messages.
#include <cstdint>
#include <vector>

#include "addin.h"
#include "dbgwin/scriptargs.h"
#include "context.h"
#include "cuehost/service.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "scriptargs.h"
#include "transfer.h"

namespace dumpview {

namespace {

cuehost::IService* ScriptHost() { return static_cast<cuehost::IService*>(Addin().cueService); }

// The text of a message code: strings 11398 on for the argument messages.
std::string ScriptMessageText(std::uint32_t code, HRESULT hr) {
  if (code >= kMsgSource && code <= kMsgAlignment) return zaddin::LoadAddinString(11398 + (code - kMsgSource));
  if (code == kMsgMonitorLayout) return zaddin::LoadAddinString(11474);
  if (code == kMsgSaveFailed) return zaddin::LoadAddinString(11362);
  if (code == kMsgSizeType || code == kMsgFileName) return std::string();
  if (cuehost::IService* host = ScriptHost()) {
    BSTR text = nullptr;
    if (SUCCEEDED(host->GetErrorText(hr, &text)) && text) {
      std::string out = zo::AnsiFromBstr(text);
      SysFreeString(text);
      if (!out.empty()) return out;
    }
  }
  return zaddin::LoadAddinString(11363);
}

}  // namespace

HRESULT ScriptError(std::uint32_t code, HRESULT hr) {
  if (cuehost::IService* host = ScriptHost()) {
    CComBSTR source("Memory");
    CComBSTR text(ScriptMessageText(code, hr).c_str());
    host->AddMessage(&CLSID_MemoryAuto, source, text, nullptr, 0, static_cast<LONG>(code), VARIANT_TRUE);
  }
  return E_FAIL;
}

HRESULT ServerError(HRESULT hr) { return ScriptError(0x410C0000u + (static_cast<std::uint32_t>(hr) & 0xFFFF), hr); }

bool MissingArg(const VARIANT& v) { return v.vt == VT_ERROR || v.vt == VT_EMPTY; }

bool IsIntegerArg(const VARIANT& arg) { return dbgwin::IsIntegerArgument(dbgwin::Referred(arg)); }

bool ScriptNumber(const VARIANT& arg, std::uint32_t& out) {
  const VARIANT& v = dbgwin::Referred(arg);
  if (IsIntegerArg(v)) {
    out = static_cast<std::uint32_t>(static_cast<LONG>(ScriptWindowIndex(v)));
    VARIANT wide;
    VariantInit(&wide);
    if (SUCCEEDED(VariantChangeType(&wide, &v, 0, VT_I4))) out = static_cast<std::uint32_t>(wide.lVal);
    return true;
  }
  cuehost::IService* host = ScriptHost();
  LONG value = 0;
  if (host && SUCCEEDED(host->GetLongValue(v, &value))) {
    out = static_cast<std::uint32_t>(value);
    return true;
  }
  VARIANT num;
  VariantInit(&num);
  if (v.vt != VT_BSTR && SUCCEEDED(VariantChangeType(&num, &v, 0, VT_UI4))) {
    out = num.ulVal;
    return true;
  }
  return false;
}

bool ValueList(const VARIANT& arg, std::vector<std::uint32_t>& out) {
  const VARIANT& v = dbgwin::Referred(arg);
  if (v.vt & VT_ARRAY) {
    SAFEARRAY* array = (v.vt & VT_BYREF) ? (v.pparray ? *v.pparray : nullptr) : v.parray;
    if (!array) return false;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    const VARTYPE element = static_cast<VARTYPE>(v.vt & VT_TYPEMASK);
    for (LONG i = lower; i <= upper; ++i) {
      VARIANT item;
      VariantInit(&item);
      if (element == VT_VARIANT) {
        if (FAILED(SafeArrayGetElement(array, &i, &item))) return false;
      } else {
        item.vt = element;
        if (FAILED(SafeArrayGetElement(array, &i, &item.lVal))) return false;
      }
      const bool ok = ValueList(item, out);
      VariantClear(&item);
      if (!ok) return false;
    }
    return true;
  }
  std::uint32_t value = 0;
  if (!ScriptNumber(v, value)) return false;
  out.push_back(value);
  return true;
}

bool UnitAligned(DWORD address, int unitCode) {
  SHORT item1 = 0;
  zc::ComPtr<pilothub::IManager> manager = Manager();
  if (!manager || FAILED(manager->GetTargetInfoItem1(&item1)) || static_cast<std::uint16_t>(item1) < 0x1000)
    return true;
  if (unitCode == 1) return (address & 1) == 0;
  if (unitCode == 2) return (address & 3) == 0;
  return true;
}

HRESULT CMemoryAuto::Copy(VARIANT source, LONG size, VARIANT destination) {
  if (Addin().targetBusy) return S_OK;
  std::uint32_t from = nextCopySource, to = 0;
  if (!MissingArg(source) && !ScriptNumber(source, from)) return ScriptError(kMsgSource);
  if (!ScriptNumber(destination, to)) return ScriptError(kMsgDestination);
  const HRESULT hr = CopyRangeOnTarget(from, static_cast<DWORD>(size), to);
  if (FAILED(hr)) return ServerError(hr);
  nextCopySource = from + static_cast<DWORD>(size);
  return hr;
}

HRESULT CMemoryAuto::Fill(VARIANT start, LONG count, VARIANT data) {
  if (Addin().targetBusy) return S_OK;
  std::uint32_t at = nextFillAddress;
  if (!MissingArg(start) && !ScriptNumber(start, at)) return ScriptError(kMsgAddress);
  if (count <= 0) return ScriptError(kMsgCount);
  std::vector<std::uint32_t> values;
  if (MissingArg(data))
    values.push_back(0);
  else if (!ValueList(data, values))
    return ScriptError(kMsgData);
  const HRESULT hr = FillPattern(at, static_cast<DWORD>(count), values);
  if (FAILED(hr)) return ServerError(hr);
  nextFillAddress = at + static_cast<DWORD>(count) * static_cast<DWORD>(values.size());
  return hr;
}

HRESULT CMemoryAuto::Modify(VARIANT address, VARIANT data, VARIANT size) {
  if (Addin().targetBusy) return S_OK;
  std::uint32_t at = nextModifyAddress;
  if (!MissingArg(address) && !ScriptNumber(address, at)) return ScriptError(kMsgAddress);
  SHORT bytes = 1;
  if (!MissingArg(size)) {
    if (!IsIntegerArg(size)) return ScriptError(kMsgSizeType);
    bytes = ScriptWindowIndex(size);
  }
  const int unitCode = bytes == 2 ? 1 : bytes == 4 ? 2 : 0;
  if (!UnitAligned(at, unitCode)) return ScriptError(kMsgAlignment);
  std::vector<std::uint32_t> values;
  // An empty list writes nothing and succeeds.
  if (!ValueList(data, values)) return ScriptError(kMsgData);
  const HRESULT hr = WriteValues(at, unitCode, values);
  if (FAILED(hr)) return ServerError(hr);
  // On by the bytes written: a size of 3 writes bytes and leaves no gaps.
  const DWORD unitBytes = unitCode == 2 ? 4 : unitCode == 1 ? 2 : 1;
  nextModifyAddress = at + unitBytes * static_cast<DWORD>(values.size());
  return hr;
}

}  // namespace dumpview
