// COM apartments: apartment-threaded objects are called on the UI thread,
// free-threaded ones on the caller's thread; error info and returned
// objects cross with the call.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "com/errorinfo.h"
#include "com/marshal.h"
#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "oleaut/dispatch.h"
#include "oleaut/variant.h"
#include "testkit/sandbox.h"
#include "testkit/ui.h"

namespace {

std::atomic<DWORD> g_madeOn{0};
std::atomic<DWORD> g_destroyedOn{0};

// DISPID 1: answers the calling thread's id; 2: fails with error info;
// 3: answers a new (apartment-threaded) probe.
class Probe final : public IDispatch {
 public:
  explicit Probe(bool freeThreaded) {
    g_madeOn = GetCurrentThreadId();
    if (freeThreaded) CoCreateFreeThreadedMarshaler(this, &ftm_);
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    if (riid == IID_IMarshal && ftm_) return ftm_->QueryInterface(riid, ppv);
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG r = --refs_;
    if (!r) {
      g_destroyedOn = GetCurrentThreadId();
      if (ftm_) ftm_->Release();
      delete this;
    }
    return r;
  }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    switch (id) {
      case 1:
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(GetCurrentThreadId());
        return S_OK;
      case 2:
        return zc::ReportError(E_FAIL, "the probe is broken");
      case 3:
        result->vt = VT_DISPATCH;
        result->pdispVal = new Probe(false);
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  ~Probe() = default;
  std::atomic<ULONG> refs_{1};
  IUnknown* ftm_ = nullptr;
};

DWORD CallerThreadOf(IDispatch* d) {
  VARIANT v;
  VariantInit(&v);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(d->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, &v, nullptr, nullptr), S_OK);
  return static_cast<DWORD>(v.lVal);
}

class UiApartment : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  }
  void TearDown() override {
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  // Marshals a probe made on the UI thread and takes it on this thread.
  IDispatch* ProbeFromUi(zt::UiThread& ui, bool freeThreaded) {
    IStream* stream = nullptr;
    ui.run([&] {
      Probe* p = new Probe(freeThreaded);
      EXPECT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, p, &stream), S_OK);
      p->Release();
    });
    IDispatch* d = nullptr;
    EXPECT_EQ(CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK);
    return d;
  }
};

TEST_F(UiApartment, ApartmentObjectsRunOnTheUiThreadFreeThreadedOnesOnTheCaller) {
  zt::UiThread ui;
  EXPECT_EQ(zui::UiThreadId(), ui.id());
  IDispatch* apt = ProbeFromUi(ui, false);
  ASSERT_TRUE(apt);
  EXPECT_TRUE(zui::IsApartmentProxy(apt));
  EXPECT_EQ(CallerThreadOf(apt), ui.id());
  // From a second worker too.
  DWORD seen = 0;
  std::thread([&] { seen = CallerThreadOf(apt); }).join();
  EXPECT_EQ(seen, ui.id());
  // Only IUnknown and IDispatch cross.
  IUnknown* other = nullptr;
  EXPECT_EQ(apt->QueryInterface(IID_IMarshal, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
  g_destroyedOn = 0;
  apt->Release();
  EXPECT_EQ(g_destroyedOn.load(), ui.id());

  IDispatch* ft = ProbeFromUi(ui, true);
  ASSERT_TRUE(ft);
  EXPECT_FALSE(zui::IsApartmentProxy(ft));
  EXPECT_EQ(CallerThreadOf(ft), GetCurrentThreadId());
  ft->Release();
}

TEST_F(UiApartment, ErrorInfoAndReturnedObjectsCrossWithTheCall) {
  zt::UiThread ui;
  IDispatch* apt = ProbeFromUi(ui, false);
  ASSERT_TRUE(apt);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT v;
  VariantInit(&v);
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(apt->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &none, &v, nullptr, nullptr), E_FAIL);
  IErrorInfo* info = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  BSTR text = nullptr;
  info->GetDescription(&text);
  EXPECT_EQ(zo::AnsiFromBstr(text), "the probe is broken");
  SysFreeString(text);
  info->Release();
  // The UI thread keeps no stale error object.
  ui.run([] {
    IErrorInfo* left = nullptr;
    EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);
  });
  // An object answered by the call is reached through the UI thread too.
  ASSERT_EQ(apt->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &none, &v, nullptr, nullptr), S_OK);
  ASSERT_EQ(v.vt, VT_DISPATCH);
  EXPECT_TRUE(zui::IsApartmentProxy(v.pdispVal));
  EXPECT_EQ(CallerThreadOf(v.pdispVal), ui.id());
  VariantClear(&v);
  apt->Release();
}

class ProbeFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    Probe* p = new Probe(false);
    HRESULT hr = p->QueryInterface(riid, ppv);
    p->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// CoCreateInstance hands an "Apartment" class made on another thread to the
// installed marshaller; this is that hand-over.
TEST_F(UiApartment, CreationFromAWorkerHappensOnTheUiThread) {
  zt::UiThread ui;
  ProbeFactory factory;
  zc::ApartmentMarshaller* m = zc::GetApartmentMarshaller();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->UiThreadId(), ui.id());
  g_madeOn = 0;
  IDispatch* d = nullptr;
  ASSERT_EQ(m->CreateInstance(&factory, nullptr, IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK);
  EXPECT_EQ(g_madeOn.load(), ui.id());
  EXPECT_TRUE(zui::IsApartmentProxy(d));
  EXPECT_EQ(CallerThreadOf(d), ui.id());
  d->Release();
  // A vtable interface cannot be carried across; aggregation across
  // apartments is refused.
  IClassFactory* f = nullptr;
  EXPECT_EQ(m->CreateInstance(&factory, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&f)), E_NOINTERFACE);
  EXPECT_EQ(m->CreateInstance(&factory, &factory, IID_IUnknown, reinterpret_cast<void**>(&f)), CLASS_E_NOAGGREGATION);
}

TEST_F(UiApartment, TheMarshallerLeavesWithTheUiThread) {
  {
    zt::UiThread ui;
    EXPECT_TRUE(zc::GetApartmentMarshaller());
    bool ran = false;
    EXPECT_TRUE(zui::CallOnUiThread([&] { ran = GetCurrentThreadId() == ui.id(); }));
    EXPECT_TRUE(ran);
  }
  EXPECT_EQ(zui::UiThreadId(), 0u);
  EXPECT_FALSE(zc::GetApartmentMarshaller());
  EXPECT_FALSE(zui::CallOnUiThread([] {}));
}

}  // namespace
