// IUnknown and IDispatch for test doubles of dual interfaces that live in
// the test (no reference counting; only the interface's own IID, IUnknown
// and IDispatch are answered; the dispatch members are not implemented).
// Tests that use it link zcom and zoleaut.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace zt {

template <class I>
class FakeDispatch : public I {
 public:
  explicit FakeDispatch(const IID& iid) : iid_(iid) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == iid_) {
      *ppv = static_cast<I*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

 private:
  IID iid_;
};

}  // namespace zt
