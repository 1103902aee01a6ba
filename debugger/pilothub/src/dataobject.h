// The machinery shared by the data objects: a dual interface with error
// information, the token that names the object while it lives, and
// optionally the free-threaded marshaler.
#pragma once

#include <initializer_list>
#include <string>

#include "com/comptr.h"
#include "com/marshal.h"
#include "com/server.h"
#include "dbgfunc/datainfo.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"

namespace pilothub {

// Calls a member by name with the arguments `in` followed by its out-value,
// which goes by reference or comes back as the member's result, whichever
// the object declares.
HRESULT InvokeWithOut(IDispatch* object, const char* name, const VARIANT* in, size_t count, VARIANT* out);

// Writes a number to an out-parameter.
template <class T>
HRESULT GiveValue(T value, T* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// Stores a plain property.
template <class T>
HRESULT StoreValue(T& field, T value) {
  field = value;
  return S_OK;
}

// Registers a live data object under a new token; Withdraw ends it.
ULONG RegisterDataObject(IUnknown* identity);
void WithdrawDataObject(IUnknown* identity);

// A copy of a BSTR for an out-parameter (null for null); E_OUTOFMEMORY
// when it cannot be made.
HRESULT CopyOut(BSTR text, BSTR* out);
// Replaces a held BSTR by a copy of another (null stays null).
HRESULT Replace(BSTR& held, BSTR text);
// Replaces a held BSTR by the text; E_OUTOFMEMORY (the held one kept) when
// the copy cannot be made.
HRESULT SetAnsi(BSTR& held, const std::string& text);
// Frees the held texts and leaves them null.
void FreeTexts(std::initializer_list<BSTR*> texts);
// The one-dimensional array of the element type that a VARIANT holds, by
// value or by reference, also inside a VARIANT by reference, with its
// bounds; null for anything else.
SAFEARRAY* VectorOf(const VARIANT& value, VARTYPE element, LONG& low, LONG& high);

template <class Self, class Iface, bool kFreeThreaded>
class DataObject : public zc::ComClass<Self, zo::DispatchImpl<Iface>, zc::SupportErrorInfoImpl<Iface>> {
 public:
  HRESULT FinalConstruct() {
    IUnknown* identity = static_cast<Iface*>(static_cast<Self*>(this));
    if constexpr (kFreeThreaded) {
      HRESULT hr = CoCreateFreeThreadedMarshaler(this->GetControllingUnknown(), &marshaler_);
      if (FAILED(hr)) return hr;
    }
    RegisterDataObject(identity);
    return S_OK;
  }
  void FinalRelease() { WithdrawDataObject(static_cast<Iface*>(static_cast<Self*>(this))); }
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid == IID_IMarshal && marshaler_) return marshaler_->QueryInterface(riid, ppv);
    return E_NOINTERFACE;
  }

 private:
  zc::ComPtr<IUnknown> marshaler_;
};

}  // namespace pilothub

namespace pilothub {
HRESULT CreateMemoryProtectInfo(IUnknown* outer, REFIID riid, void** ppv);
HRESULT CreateMappingInfo(IUnknown* outer, REFIID riid, void** ppv);
HRESULT CreateCallStackInfo(IUnknown* outer, REFIID riid, void** ppv);
HRESULT CreateRamtraceResult(IUnknown* outer, REFIID riid, void** ppv);
HRESULT CreateFlashBlockInfo(IUnknown* outer, REFIID riid, void** ppv);
HRESULT CreateExternalFlashInfo(IUnknown* outer, REFIID riid, void** ppv);
HRESULT CreateEventInfo(IUnknown* outer, REFIID riid, void** ppv);
HRESULT CreateEventConnectInfo(IUnknown* outer, REFIID riid, void** ppv);
HRESULT CreateSeqClearInfo(IUnknown* outer, REFIID riid, void** ppv);
HRESULT CreatePerformanceInfo(IUnknown* outer, REFIID riid, void** ppv);
HRESULT CreateTuningInfo(IUnknown* outer, REFIID riid, void** ppv);
HRESULT CreateVariable(IUnknown* outer, REFIID riid, void** ppv);
}  // namespace pilothub
