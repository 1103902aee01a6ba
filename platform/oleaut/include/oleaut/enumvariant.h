// IEnumVARIANT: an enumerator over VARIANTs (what a collection's _NewEnum
// hands out), and a simple implementation over a copy of a list.
#pragma once

#include <vector>

#include "oleaut/variant.h"

struct IEnumVARIANT : public IUnknown {
  // Copies up to celt items into rgVar (uninitialised VARIANTs); S_FALSE
  // when fewer than celt were left.  pCeltFetched may be NULL.
  virtual HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) = 0;
  // S_FALSE when fewer than celt items were left to skip.
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  // A new enumerator over the same items at the same position.
  virtual HRESULT Clone(IEnumVARIANT** ppEnum) = 0;

 protected:
  ~IEnumVARIANT() = default;
};
using LPENUMVARIANT = IEnumVARIANT*;

extern const IID IID_IEnumVARIANT;
ZC_DECLARE_IID(IEnumVARIANT, IID_IEnumVARIANT);

namespace zo {
// An enumerator (one reference) over deep copies of items.
HRESULT CreateEnumVariant(const VARIANT* items, size_t count, IEnumVARIANT** out);
inline HRESULT CreateEnumVariant(const std::vector<VARIANT>& items, IEnumVARIANT** out) {
  return CreateEnumVariant(items.data(), items.size(), out);
}
}  // namespace zo
