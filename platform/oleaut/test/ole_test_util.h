// Helpers of the zoleaut tests: a readable form of VARIANTs and a small
// hand-written object whose references can be counted.
#pragma once

#include <atomic>
#include <string>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/dispatch.h"

namespace oletest {

// "I4 12", "BSTR \"12\"", "BOOL -1", "EMPTY" ...
std::string Show(const VARIANT& v);

// A BSTR VARIANT from UTF-8 text.
CComVariant Text(const char* utf8);

// An IDispatch whose default property (DISPID_VALUE) answers a copy of
// `value`; every other member answers DISP_E_MEMBERNOTFOUND.  refs() counts
// the references the test and the code under test hold.
class ValueObject final : public IDispatch {
 public:
  explicit ValueObject(const VARIANT& value) { VariantCopy(&value_, &value); }
  ~ValueObject() { VariantClear(&value_); }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }  // owned by the test: never deletes itself
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (result) {
      VariantInit(result);
      VariantCopy(result, &value_);
    }
    return S_OK;
  }
  ULONG refs() const { return refs_; }

 private:
  VARIANT value_{};
  std::atomic<ULONG> refs_{1};
};

}  // namespace oletest
