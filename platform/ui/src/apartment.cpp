// The apartment marshaller: apartment-threaded objects are reached on the
// thread that owns them (the UI thread) through its message queue.
#include <atomic>
#include <vector>

#include "com/errorinfo.h"
#include "com/marshal.h"
#include "com/objbase.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/dispatch.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "ui/apartment.h"
#include "ui_internal.h"

namespace {

std::atomic<DWORD> g_uiThread{0};

// Runs fn on the owner thread (directly when that is the caller).
HRESULT RunOn(DWORD owner, const std::function<void()>& fn) {
  if (owner == GetCurrentThreadId()) {
    fn();
    return S_OK;
  }
  return zui::CallOnThread(owner, fn) ? S_OK : RPC_E_DISCONNECTED;
}

void ReleaseOn(DWORD owner, IUnknown* unk) {
  if (!unk) return;
  if (owner == GetCurrentThreadId() || !zui::CallOnThread(owner, [unk] { unk->Release(); })) unk->Release();
}

HRESULT Wrap(IUnknown* object, DWORD owner, REFIID riid, void** ppv);
bool OwnObjectOf(IUnknown* unk, DWORD owner, VARTYPE vt, IUnknown** object);

class DispatchProxy final : public IDispatch {
 public:
  DispatchProxy(IUnknown* object, IDispatch* disp, DWORD owner) : object_(object), disp_(disp), owner_(owner) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || (riid == IID_IDispatch && disp_)) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG r = --refs_;
    if (r == 0) {
      ReleaseOn(owner_, disp_);
      ReleaseOn(owner_, object_);
      delete this;
    }
    return r;
  }

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!disp_) return E_NOTIMPL;
    HRESULT hr = E_FAIL;
    HRESULT run = RunOn(owner_, [&] { hr = disp_->GetTypeInfoCount(count); });
    return FAILED(run) ? run : hr;
  }
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    if (!disp_) return E_NOTIMPL;
    HRESULT hr = E_FAIL;
    HRESULT run = RunOn(owner_, [&] { hr = disp_->GetTypeInfo(index, lcid, info); });
    return FAILED(run) ? run : hr;
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    if (!disp_) return E_NOTIMPL;
    HRESULT hr = E_FAIL;
    HRESULT run = RunOn(owner_, [&] { hr = disp_->GetIDsOfNames(riid, names, count, lcid, ids); });
    return FAILED(run) ? run : hr;
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) override {
    if (!disp_) return E_NOTIMPL;
    HRESULT hr = E_FAIL;
    IErrorInfo* error = nullptr;
    bool crossing = owner_ != GetCurrentThreadId() && params && params->cArgs;
    std::vector<CComVariant> returned;  // by-reference arguments as the callee left them
    HRESULT run = RunOn(owner_, [&] {
      SetErrorInfo(0, nullptr);
      if (!crossing) {
        hr = disp_->Invoke(id, riid, lcid, flags, params, result, excep, argErr);
      } else {
        // The callee works on a copy in which proxies of its own objects are the objects themselves.
        std::vector<CComVariant> args(params->cArgs), targets(params->cArgs);
        for (UINT i = 0; i < params->cArgs; ++i) {
          const VARIANT& a = params->rgvarg[i];
          if (a.vt == (VT_BYREF | VT_VARIANT) && a.pvarVal) {
            ToOwner(*a.pvarVal, targets[i]);
            args[i].vt = VT_BYREF | VT_VARIANT;
            args[i].pvarVal = &targets[i];
          } else {
            ToOwner(a, args[i]);
          }
        }
        DISPPARAMS copy{args.data(), params->rgdispidNamedArgs, params->cArgs, params->cNamedArgs};
        hr = disp_->Invoke(id, riid, lcid, flags, &copy, result, excep, argErr);
        returned.resize(params->cArgs);
        for (UINT i = 0; i < params->cArgs; ++i) {
          if (args[i].vt == (VT_BYREF | VT_VARIANT)) {
            VariantCopy(&returned[i], &targets[i]);
            args[i].vt = VT_EMPTY;
          }
        }
      }
      if (GetErrorInfo(0, &error) != S_OK) error = nullptr;
    });
    if (FAILED(run)) return run;
    if (crossing) {
      // Write-backs reach the caller wrapped: its VARIANTs never hold another thread's object.
      for (UINT i = 0; i < params->cArgs && i < returned.size(); ++i) {
        VARIANT& a = params->rgvarg[i];
        if (a.vt != (VT_BYREF | VT_VARIANT) || !a.pvarVal) continue;
        ToCaller(returned[i]);
        VariantClear(a.pvarVal);
        *a.pvarVal = returned[i];
        returned[i].vt = VT_EMPTY;
      }
    }
    // The callee's error info belongs to the caller's thread now.
    SetErrorInfo(0, error);
    if (error) error->Release();
    if (SUCCEEDED(hr) && result && owner_ != GetCurrentThreadId()) {
      if (result->vt == VT_DISPATCH && result->pdispVal) {
        void* p = nullptr;
        if (SUCCEEDED(Wrap(result->pdispVal, owner_, IID_IDispatch, &p)))
          result->pdispVal = static_cast<IDispatch*>(p);
        else
          result->pdispVal = nullptr;
      } else if (result->vt == VT_UNKNOWN && result->punkVal) {
        void* p = nullptr;
        if (SUCCEEDED(Wrap(result->punkVal, owner_, IID_IUnknown, &p)))
          result->punkVal = static_cast<IUnknown*>(p);
        else
          result->punkVal = nullptr;
      }
    }
    return hr;
  }

 private:
  friend bool OwnObjectOf(IUnknown* unk, DWORD owner, VARTYPE vt, IUnknown** object);
  ~DispatchProxy() = default;

  // A copy of v for the owner's side: proxies of the owner's objects become the objects, also inside arrays.
  void ToOwner(const VARIANT& v, CComVariant& out) {
    if ((v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) && v.punkVal) {
      IUnknown* own = nullptr;
      if (OwnObjectOf(v.punkVal, owner_, v.vt, &own)) {
        out.vt = v.vt;
        out.punkVal = own;
        return;
      }
    }
    if (v.vt == (VT_ARRAY | VT_VARIANT) && v.parray) {
      VariantCopy(&out, &v);
      VARIANT* data = nullptr;
      if (SUCCEEDED(SafeArrayAccessData(out.parray, reinterpret_cast<void**>(&data)))) {
        ULONG count = ElementCount(out.parray);
        for (ULONG i = 0; i < count; ++i) {
          CComVariant element;
          ToOwner(data[i], element);
          VariantClear(&data[i]);
          data[i] = element;
          element.vt = VT_EMPTY;
        }
        SafeArrayUnaccessData(out.parray);
      }
      return;
    }
    VariantCopy(&out, &v);
  }

  // Objects of the owner's side in v become proxies, also inside arrays.
  void ToCaller(VARIANT& v) {
    if ((v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) && v.punkVal) {
      void* p = nullptr;
      if (SUCCEEDED(Wrap(v.punkVal, owner_, v.vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p)))
        v.punkVal = static_cast<IUnknown*>(p);
      else
        v.punkVal = nullptr;
      return;
    }
    if (v.vt == (VT_ARRAY | VT_VARIANT) && v.parray) {
      VARIANT* data = nullptr;
      if (SUCCEEDED(SafeArrayAccessData(v.parray, reinterpret_cast<void**>(&data)))) {
        ULONG count = ElementCount(v.parray);
        for (ULONG i = 0; i < count; ++i) ToCaller(data[i]);
        SafeArrayUnaccessData(v.parray);
      }
    }
  }

  static ULONG ElementCount(SAFEARRAY* sa) {
    ULONG count = 1;
    for (UINT d = 1; d <= SafeArrayGetDim(sa); ++d) {
      LONG lo = 0, hi = -1;
      SafeArrayGetLBound(sa, d, &lo);
      SafeArrayGetUBound(sa, d, &hi);
      count *= ULONG(hi >= lo ? hi - lo + 1 : 0);
    }
    return count;
  }

  std::atomic<ULONG> refs_{1};
  IUnknown* object_;
  IDispatch* disp_;
  DWORD owner_;
};

// The object behind a proxy owned by `owner` (one reference), as IDispatch for VT_DISPATCH.
bool OwnObjectOf(IUnknown* unk, DWORD owner, VARTYPE vt, IUnknown** object) {
  auto* proxy = dynamic_cast<DispatchProxy*>(unk);
  if (!proxy || proxy->owner_ != owner) return false;
  IUnknown* inner = vt == VT_DISPATCH && proxy->disp_ ? static_cast<IUnknown*>(proxy->disp_) : proxy->object_;
  if (!inner) return false;
  inner->AddRef();
  *object = inner;
  return true;
}

// Takes over object's reference.
HRESULT Wrap(IUnknown* object, DWORD owner, REFIID riid, void** ppv) {
  *ppv = nullptr;
  if (zui::IsApartmentProxy(object) || zc::UsesFreeThreadedMarshaler(object)) {
    HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  IDispatch* disp = nullptr;
  HRESULT hrOther = E_NOINTERFACE;
  bool other = !(riid == IID_IUnknown || riid == IID_IDispatch);
  HRESULT run = RunOn(owner, [&] {
    if (object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)) != S_OK) disp = nullptr;
    if (other) {
      void* probe = nullptr;
      hrOther = object->QueryInterface(riid, &probe);
      if (probe) static_cast<IUnknown*>(probe)->Release();
    }
  });
  if (FAILED(run)) {
    object->Release();
    return run;
  }
  if (other || (riid == IID_IDispatch && !disp)) {
    // No proxy can carry a vtable interface across; use IDispatch.
    ReleaseOn(owner, disp);
    ReleaseOn(owner, object);
    return E_NOINTERFACE;
  }
  auto* proxy = new DispatchProxy(object, disp, owner);
  *ppv = static_cast<IDispatch*>(proxy);
  (void)hrOther;
  return S_OK;
}

class Marshaller final : public zc::ApartmentMarshaller {
 public:
  DWORD UiThreadId() override { return g_uiThread.load(); }

  HRESULT CreateInstance(IClassFactory* factory, IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;  // an outer object cannot span apartments
    DWORD owner = g_uiThread.load();
    if (!owner) return factory->CreateInstance(outer, riid, ppv);
    IUnknown* object = nullptr;
    HRESULT hr = E_FAIL;
    HRESULT run =
        RunOn(owner, [&] { hr = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)); });
    if (FAILED(run)) return run;
    if (FAILED(hr)) return hr;
    return Wrap(object, owner, riid, ppv);
  }

  HRESULT UnmarshalPrepared(IUnknown* object, IDispatch* dispatch, DWORD ownerThread, REFIID riid,
                            void** ppv) override {
    if (!ppv || !object) return E_POINTER;
    *ppv = nullptr;
    if (!dispatch || zui::IsApartmentProxy(object) || !(riid == IID_IUnknown || riid == IID_IDispatch))
      return Unmarshal(object, ownerThread, riid, ppv);
    // Everything the proxy needs was taken on the owner's thread: no call to it.
    object->AddRef();
    dispatch->AddRef();
    *ppv = static_cast<IDispatch*>(new DispatchProxy(object, dispatch, ownerThread));
    return S_OK;
  }

  HRESULT Unmarshal(IUnknown* object, DWORD ownerThread, REFIID riid, void** ppv) override {
    if (!ppv || !object) return E_POINTER;
    object->AddRef();
    return Wrap(object, ownerThread, riid, ppv);
  }
};

Marshaller& TheMarshaller() {
  static auto* m = new Marshaller;
  return *m;
}

}  // namespace

namespace zui {

void BecomeUiThread() {
  detail::CurrentQueue();
  g_uiThread = GetCurrentThreadId();
  zc::SetApartmentMarshaller(&TheMarshaller());
}

void LeaveUiThread() {
  DWORD me = GetCurrentThreadId();
  if (g_uiThread.compare_exchange_strong(me, 0) && zc::GetApartmentMarshaller() == &TheMarshaller())
    zc::SetApartmentMarshaller(nullptr);
}

DWORD UiThreadId() { return g_uiThread.load(); }

bool CallOnUiThread(const std::function<void()>& fn) {
  DWORD t = g_uiThread.load();
  if (!t) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return false;
  }
  return CallOnThread(t, fn);
}

HRESULT CreateDispatchProxy(IUnknown* object, DWORD ownerThread, REFIID riid, void** ppv) {
  if (!object || !ppv) return E_POINTER;
  object->AddRef();
  return Wrap(object, ownerThread, riid, ppv);
}

bool IsApartmentProxy(IUnknown* unk) { return unk && dynamic_cast<DispatchProxy*>(unk) != nullptr; }

}  // namespace zui

namespace zui::detail {

void OnThreadEnd(DWORD thread) {
  if (g_uiThread.compare_exchange_strong(thread, 0) && zc::GetApartmentMarshaller() == &TheMarshaller())
    zc::SetApartmentMarshaller(nullptr);
}

void NoteMessageLoop() {
  if (g_uiThread.load() || zc::GetApartmentMarshaller()) return;
  if (zc::CurrentApartment() == zc::Apartment::SingleThreaded) BecomeUiThread();
}

}  // namespace zui::detail
