#include "fxcommon/memorymap.h"

#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/services.h"

namespace fxc {

bool VisitEntryList(const std::function<HRESULT(VARIANT)>& fill, const std::function<bool(ULONG)>& visit) {
  SAFEARRAY* entries = nullptr;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_BYREF | VT_ARRAY | VT_UI4;
  list.pparray = &entries;
  if (FAILED(fill(list)) || !entries) return false;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(entries, 1, &lo);
  SafeArrayGetUBound(entries, 1, &hi);
  bool read = true;
  for (LONG i = lo; i <= hi; ++i) {
    ULONG entry = 0;
    if (FAILED(SafeArrayGetElement(entries, &i, &entry))) {
      read = false;
      break;
    }
    if (!visit(entry)) break;
  }
  SafeArrayDestroy(entries);
  return read;
}

bool VisitMapEntries(const Partners& partners, const std::function<bool(IDispatch*, ULONG)>& visit) {
  zc::ComPtr<IDispatch> memory = partners.Command(pilothub::IID_IMemoryCommand);
  if (!memory) return false;
  return VisitEntryList(
      [&](VARIANT list) { return zo::Invoke(memory.Get(), "GetMappingInfoList", DISPATCH_METHOD, {list}); },
      [&](ULONG entry) { return visit(memory.Get(), entry); });
}

bool MapAreaText(IDispatch* memory, const char* member, ULONG entry, std::string& text) {
  BSTR value = nullptr;
  const HRESULT hr =
      zo::Invoke(memory, member, DISPATCH_METHOD, {CComVariant(static_cast<LONG>(entry)), zo::ByRef(&value)});
  text = zo::TakeText(value);
  return SUCCEEDED(hr);
}

}  // namespace fxc
