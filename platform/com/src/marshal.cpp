// The free-threaded marshaler and interface pointers passed between
// threads in streams.
#include "com/marshal.h"

#include <cstring>

#include "com/comptr.h"
#include "com/server.h"
#include "com_internal.h"
#include "win/kernel.h"

namespace {

// A marshalled pointer as the free-threaded marshaler writes it.
struct FtmRecord {
  DWORD magic;
  DWORD flags;
  IUnknown* object;
};
constexpr DWORD kFtmMagic = 0x4D54465A;  // "ZFTM"

// A pointer marshalled for another thread.
struct ThreadRecord {
  DWORD magic;
  DWORD ownerThread;
  DWORD singleThreaded;
  IUnknown* object;  // holds the reference the record carries
  // Taken on the owner's thread, so that the taker need not call it:
  IUnknown* dispatch;  // the object's IDispatch (a reference), or NULL
  DWORD freeThreaded;  // the object aggregates the free-threaded marshaler
};
constexpr DWORD kThreadMagic = 0x4D49435A;  // "ZCIM"
// IDispatch's id (the interface itself is OLE automation's).
constexpr IID kMarshalDispatchIid = zc::MakeGuid("{00020400-0000-0000-C000-000000000046}");

template <class R>
HRESULT ReadRecord(IStream* stream, DWORD magic, R& record) {
  if (!stream) return E_INVALIDARG;
  ULONG read = 0;
  HRESULT hr = stream->Read(&record, sizeof record, &read);
  if (FAILED(hr)) return hr;
  if (read != sizeof record || record.magic != magic || !record.object) return E_INVALIDARG;
  return S_OK;
}

class FreeThreadedMarshaler : public zc::ComClass<FreeThreadedMarshaler, IMarshal> {
 public:
  HRESULT GetUnmarshalClass(REFIID, void*, DWORD context, void*, DWORD, CLSID* clsid) override {
    if (!clsid) return E_INVALIDARG;
    if (context != MSHCTX_INPROC) return CO_E_NOT_SUPPORTED;
    *clsid = CLSID_InProcFreeMarshaler;
    return S_OK;
  }
  HRESULT GetMarshalSizeMax(REFIID, void*, DWORD context, void*, DWORD, DWORD* size) override {
    if (!size) return E_INVALIDARG;
    if (context != MSHCTX_INPROC) return CO_E_NOT_SUPPORTED;
    *size = sizeof(FtmRecord);
    return S_OK;
  }
  HRESULT MarshalInterface(IStream* stream, REFIID riid, void* pv, DWORD context, void*, DWORD flags) override {
    if (!stream || !pv) return E_INVALIDARG;
    if (context != MSHCTX_INPROC) return CO_E_NOT_SUPPORTED;
    IUnknown* object = nullptr;
    HRESULT hr = static_cast<IUnknown*>(pv)->QueryInterface(riid, reinterpret_cast<void**>(&object));
    if (FAILED(hr)) return hr;
    FtmRecord record{kFtmMagic, flags, object};
    hr = stream->Write(&record, sizeof record, nullptr);
    // A weak table entry carries no reference.
    if (FAILED(hr) || flags == MSHLFLAGS_TABLEWEAK) object->Release();
    return hr;
  }
  HRESULT UnmarshalInterface(IStream* stream, REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    FtmRecord record;
    HRESULT hr = ReadRecord(stream, kFtmMagic, record);
    if (FAILED(hr)) return hr;
    hr = record.object->QueryInterface(riid, ppv);
    if (record.flags == MSHLFLAGS_NORMAL) record.object->Release();  // a normal marshal is used up
    return hr;
  }
  HRESULT ReleaseMarshalData(IStream* stream) override {
    FtmRecord record;
    HRESULT hr = ReadRecord(stream, kFtmMagic, record);
    if (FAILED(hr)) return hr;
    if (record.flags != MSHLFLAGS_TABLEWEAK) record.object->Release();
    return S_OK;
  }
  HRESULT DisconnectObject(DWORD) override { return S_OK; }
};

}  // namespace

HRESULT CoCreateFreeThreadedMarshaler(LPUNKNOWN outer, LPUNKNOWN* marshaler) {
  if (!marshaler) return E_INVALIDARG;
  return FreeThreadedMarshaler::CreateComObject(outer, IID_IUnknown, reinterpret_cast<void**>(marshaler));
}

HRESULT CoMarshalInterThreadInterfaceInStream(REFIID riid, LPUNKNOWN pUnk, LPSTREAM* stream) {
  if (!stream) return E_INVALIDARG;
  *stream = nullptr;
  if (!pUnk) return E_INVALIDARG;
  IUnknown* object = nullptr;
  HRESULT hr = pUnk->QueryInterface(riid, reinterpret_cast<void**>(&object));
  if (FAILED(hr)) return hr;
  ThreadRecord record{kThreadMagic,
                      GetCurrentThreadId(),
                      zc::detail::InSingleThreadedApartment() ? 1u : 0u,
                      object,
                      nullptr,
                      zc::UsesFreeThreadedMarshaler(object) ? 1u : 0u};
  if (FAILED(object->QueryInterface(kMarshalDispatchIid, reinterpret_cast<void**>(&record.dispatch))))
    record.dispatch = nullptr;
  hr = zc::CreateMemoryStream(&record, sizeof record, stream);
  if (FAILED(hr)) {
    object->Release();
    if (record.dispatch) record.dispatch->Release();
  }
  return hr;
}

HRESULT CoGetInterfaceAndReleaseStream(LPSTREAM stream, REFIID riid, LPVOID* ppv) {
  if (!ppv) {
    if (stream) stream->Release();
    return E_INVALIDARG;
  }
  *ppv = nullptr;
  if (!stream) return E_INVALIDARG;
  ThreadRecord record;
  HRESULT hr = ReadRecord(stream, kThreadMagic, record);
  stream->Release();
  if (FAILED(hr)) return hr;
  zc::ApartmentMarshaller* marshaller = zc::GetApartmentMarshaller();
  if (marshaller && record.singleThreaded && record.ownerThread != GetCurrentThreadId() && !record.freeThreaded)
    hr = marshaller->UnmarshalPrepared(record.object, reinterpret_cast<IDispatch*>(record.dispatch), record.ownerThread,
                                       riid, ppv);
  else
    hr = record.object->QueryInterface(riid, ppv);
  record.object->Release();
  if (record.dispatch) record.dispatch->Release();
  return hr;
}

namespace zc {

bool UsesFreeThreadedMarshaler(IUnknown* obj) {
  if (!obj) return false;
  ComPtr<IMarshal> marshal;
  if (FAILED(obj->QueryInterface(IID_IMarshal, reinterpret_cast<void**>(&marshal))) || !marshal) return false;
  CLSID clsid = CLSID_NULL;
  return SUCCEEDED(marshal->GetUnmarshalClass(IID_IUnknown, obj, MSHCTX_INPROC, nullptr, MSHLFLAGS_NORMAL, &clsid)) &&
         clsid == CLSID_InProcFreeMarshaler;
}

}  // namespace zc
