// The IDispatch members of a test double that is called by slot only:
// no type information, nothing answered by name.
#pragma once

#include "oleaut/dispatch.h"

#define ZELT_FAKE_SLOT_ONLY_DISPATCH                                                           \
  HRESULT GetTypeInfoCount(UINT* n) override {                                                 \
    if (n) *n = 0;                                                                             \
    return S_OK;                                                                               \
  }                                                                                            \
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }                  \
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; } \
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
