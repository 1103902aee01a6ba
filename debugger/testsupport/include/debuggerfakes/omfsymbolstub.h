// A SymStore symbol object whose every member answers E_NOTIMPL: a test
// double derives from it and answers only the members it needs.  T is the
// double itself (its dispatch table comes from DispatchTableOf(T*)).
#pragma once

#include "com/server.h"
#include "oleaut/dispkit.h"
#include "symstore/omfmodel.h"

namespace dbgfake {

// Gives a test a symbol object that fails by default, and a class factory that can create such
// doubles on request. OmfSymbolStub leaves out parameters untouched and keeps no state, while
// ObjectFactory makes a new T for each CreateInstance that is not refused. The two are
// independent: the factory's T can be another kind of object.
template <class T>
class OmfSymbolStub : public zo::DispatchImpl<symstore::IOmfSymbol, T> {
 public:
  HRESULT AttachByName(BSTR) override { return E_NOTIMPL; }
  HRESULT AttachInModule(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT AttachInFunction(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT AttachConstantInModule(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT AttachByQualifiedName(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT AttachByAddress(LONG) override { return E_NOTIMPL; }
  HRESULT GetName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetKind(LONG*) override { return E_NOTIMPL; }
  HRESULT GetTypeSize(LONG*) override { return E_NOTIMPL; }
  HRESULT GetTypeIndex(LONG*) override { return E_NOTIMPL; }
  HRESULT GetTypeText(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetModuleName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetFunctionName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetLocation(VARIANT*) override { return E_NOTIMPL; }
  // The storage questions answer separately from GetKind and GetLocation, so a double must
  // override each one its test asks.
  HRESULT IsGlobal() override { return E_NOTIMPL; }
  HRESULT IsStatic() override { return E_NOTIMPL; }
  HRESULT IsAutomatic() override { return E_NOTIMPL; }
  HRESULT IsRegister() override { return E_NOTIMPL; }
  HRESULT IsAutoRegister() override { return E_NOTIMPL; }
  HRESULT IsConstant() override { return E_NOTIMPL; }
  HRESULT IsLiveAt(LONG) override { return E_NOTIMPL; }
  HRESULT HasNoType() override { return E_NOTIMPL; }
  HRESULT GetType(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetAddress(LONG*) override { return E_NOTIMPL; }
  HRESULT GetFrameOffset(LONG*) override { return E_NOTIMPL; }
  HRESULT GetRegisterIndexes(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetConstString(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetConstValue(LONG*) override { return E_NOTIMPL; }
  HRESULT GetLocationAt(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT IsConstString() override { return E_NOTIMPL; }
  HRESULT IsConstValue() override { return E_NOTIMPL; }
  HRESULT GetQualifiedName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetDefinition(BSTR*, LONG*) override { return E_NOTIMPL; }
};

// A class object making new T, for CoRegisterClassObject in tests.
template <class T>
class ObjectFactory : public zc::ComClass<ObjectFactory<T>, IClassFactory> {
 public:
  // Aggregation is refused before anything is built. T is made without arguments, so a test cannot
  // pass it settings here. The temporary holds the new object during QueryInterface; on success
  // the caller's reference keeps it alive, and if T lacks riid the object goes with the temporary
  // and the failure is returned.
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    return zc::MakeObject<T>()->QueryInterface(riid, ppv);
  }
  // No lock is counted, so a successful answer here does not extend the life of the factory or its
  // objects.
  HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace dbgfake
