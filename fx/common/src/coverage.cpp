#include "fxcommon/coverage.h"

#include "fxcommon/memorymap.h"

#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/services.h"

namespace fxc {

bool MemoryMapAreas(const Partners& partners, std::vector<CoverageArea>& areas) {
  return VisitMapEntries(partners, [&](IDispatch* memory, ULONG entry) {
    std::string start, size;
    MapAreaText(memory, "GetMapAreaStart", entry, start);
    MapAreaText(memory, "GetMapAreaSize", entry, size);
    areas.push_back({ParsePrefixed(start), static_cast<LONG>(ParsePrefixed(size))});
    return true;
  });
}

void CoverageRequestAreas(const Partners& partners, const VARIANT& request, std::vector<CoverageArea>& areas) {
  const VARIANT& r = (request.vt == (VT_BYREF | VT_VARIANT) && request.pvarVal) ? *request.pvarVal : request;
  if (r.vt == VT_I2) {
    if (r.iVal == -1 || r.iVal == 1) return;
    MemoryMapAreas(partners, areas);
    return;
  }
  if ((r.vt & VT_ARRAY) && !(r.vt & VT_BYREF) && r.parray) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(r.parray, 1, &lo);
    SafeArrayGetUBound(r.parray, 1, &hi);
    if (hi - lo + 1 != 2) return;
    LONG values[2] = {0, 0};
    for (LONG i = 0; i < 2; ++i) {
      LONG at = lo + i;
      if ((r.vt & VT_TYPEMASK) == VT_VARIANT) {
        VARIANT element;
        VariantInit(&element);
        SafeArrayGetElement(r.parray, &at, &element);
        values[i] = element.lVal;
        VariantClear(&element);
      } else if ((r.vt & VT_TYPEMASK) == VT_I4 || (r.vt & VT_TYPEMASK) == VT_UI4) {
        SafeArrayGetElement(r.parray, &at, &values[i]);
      } else {
        return;
      }
    }
    areas.push_back({static_cast<ULONG>(values[0]), values[1]});
  }
}

HRESULT GetDataFileName(const CoverageObject& object, BSTR* name) {
  if (object.dataFileName->empty()) return static_cast<HRESULT>(0x8004FF00);
  if (name) *name = NewBstr(*object.dataFileName);
  return S_OK;
}

HRESULT MergeCoverageData(const CoverageObject& object, BSTR file) {
  *object.mergeMode = 1;
  const HRESULT hr = object.load(file);
  *object.mergeMode = 0;
  return hr < 0 ? hr : S_OK;
}

HRESULT GetExAddSize(const Partners& partners, LONG* size) {
  const LONG value = partners.ProfileInt("Coverage", "ExAdd Size", 80);
  if (size) *size = value;
  return S_OK;
}

HRESULT GetEnableCycle(const Partners& partners, SHORT* value) {
  const LONG cycle = partners.ConfigInt("Coverage", "EnableCycle", 0);
  if (value) *value = static_cast<SHORT>(cycle);
  return S_OK;
}

HRESULT RefreshCoverage(const CoverageObject& object) {
  VARIANT all;
  VariantInit(&all);
  all.vt = VT_I2;
  all.iVal = 0;
  return object.getData(all);
}

HRESULT GetCoverageRange(const CoverageObject& object, LONG start, LONG size, SHORT* reached) {
  SHORT found = 0;
  if (!object.rangeRefresh(start, size, &found)) return static_cast<HRESULT>(0x8004FF00);
  if (reached) *reached = found;
  return S_OK;
}

HRESULT HasBusCycle(const Partners& partners) {
  if (!partners.Target()) return S_FALSE;
  return partners.ConfigInt("Coverage", "BusCycle", 0) != 0 ? S_OK : S_FALSE;
}

}  // namespace fxc
