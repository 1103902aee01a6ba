// IDebugCommon as a tear-off of a test double whose own members answer the
// named calls: the owner has GetFunctionIdByName (name, id) and
// CallFunction (id, in, out) and shares its reference count and
// QueryInterface; the other members are not implemented.
#pragma once

#include "dbgfunc/commands.h"

namespace dbgfake {

template <class Owner>
class NamedCallCommon : public pilothub::IDebugCommon {
 public:
  explicit NamedCallCommon(Owner& owner) : owner_(owner) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return owner_.QueryInterface(riid, ppv); }
  ULONG AddRef() override { return owner_.AddRef(); }
  ULONG Release() override { return owner_.Release(); }
  HRESULT Initialize() override { return E_NOTIMPL; }
  HRESULT LoadProfile() override { return E_NOTIMPL; }
  HRESULT SaveProfile() override { return E_NOTIMPL; }
  HRESULT Terminate() override { return E_NOTIMPL; }
  HRESULT GetFunctionIdByName(BSTR name, LONG* id) override { return owner_.GetFunctionIdByName(name, id); }
  HRESULT GetFunctionParams(LONG, VARIANT*) override { return E_NOTIMPL; }
  HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out) override { return owner_.CallFunction(id, in, out); }
  HRESULT OnNotify(LONG, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT SetFunctionObjects(VARIANT) override { return E_NOTIMPL; }

 private:
  Owner& owner_;
};

}  // namespace dbgfake
