// Arguments crossing to the UI thread: proxies of the UI thread's own
// objects reach it as the objects themselves (also inside arrays and behind
// VT_BYREF), while the caller's VARIANTs keep proxies only.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "com/marshal.h"
#include "com/objbase.h"
#include "oleaut/dispatch.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "testkit/sandbox.h"
#include "testkit/ui.h"
#include "win/kernel.h"

namespace {

// DISPID 1: looks at its first argument: records the object it finds there
// (directly, in element 0 of an array, or behind VT_BYREF) and writes
// itself back into a VT_BYREF argument.
class ArgKeeper final : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG r = --refs_;
    if (!r) delete this;
    return r;
  }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id != 1 || params->cArgs != 1) return DISP_E_MEMBERNOTFOUND;
    VARIANT* a = &params->rgvarg[0];
    seenProxy = false;
    seen = nullptr;
    if (a->vt == (VT_BYREF | VT_VARIANT)) {
      VARIANT* inner = a->pvarVal;
      if (inner->vt == VT_DISPATCH) seen = inner->pdispVal;
      VariantClear(inner);
      inner->vt = VT_DISPATCH;
      inner->pdispVal = this;
      AddRef();
    } else if (a->vt == VT_DISPATCH) {
      seen = a->pdispVal;
    } else if (a->vt == (VT_ARRAY | VT_VARIANT)) {
      LONG i = 0;
      VARIANT* element = nullptr;
      if (SUCCEEDED(SafeArrayPtrOfIndex(a->parray, &i, reinterpret_cast<void**>(&element))) &&
          element->vt == VT_DISPATCH)
        seen = element->pdispVal;
    }
    seenProxy = zui::IsApartmentProxy(seen);
    return S_OK;
  }
  IDispatch* seen = nullptr;
  bool seenProxy = false;

 private:
  ~ArgKeeper() = default;
  std::atomic<ULONG> refs_{1};
};

class UiApartmentArgs : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  }
  void TearDown() override {
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  IDispatch* Take(zt::UiThread& ui, ArgKeeper*& made) {
    IStream* stream = nullptr;
    ui.run([&] {
      made = new ArgKeeper;
      EXPECT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, made, &stream), S_OK);
    });
    IDispatch* d = nullptr;
    EXPECT_EQ(CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK);
    return d;
  }
};

TEST_F(UiApartmentArgs, OwnObjectsArriveUnwrappedAndWriteBacksReturnWrapped) {
  zt::UiThread ui;
  ArgKeeper* keeper = nullptr;
  ArgKeeper* other = nullptr;
  IDispatch* keeperProxy = Take(ui, keeper);
  IDispatch* otherProxy = Take(ui, other);
  ASSERT_TRUE(zui::IsApartmentProxy(otherProxy));

  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_DISPATCH;
  arg.pdispVal = otherProxy;
  DISPPARAMS dp{&arg, nullptr, 1, 0};
  ASSERT_EQ(keeperProxy->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(keeper->seen, static_cast<IDispatch*>(other));
  EXPECT_FALSE(keeper->seenProxy);
  EXPECT_EQ(arg.pdispVal, otherProxy) << "the caller's argument is left as it was";

  // In an array.
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_ARRAY | VT_VARIANT;
  list.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  LONG i = 0;
  SafeArrayPutElement(list.parray, &i, &arg);
  DISPPARAMS dpList{&list, nullptr, 1, 0};
  ASSERT_EQ(keeperProxy->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &dpList, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(keeper->seen, static_cast<IDispatch*>(other));
  VARIANT* element = nullptr;
  ASSERT_EQ(SafeArrayPtrOfIndex(list.parray, &i, reinterpret_cast<void**>(&element)), S_OK);
  EXPECT_TRUE(zui::IsApartmentProxy(element->pdispVal)) << "the caller's array keeps its proxy";

  // Behind VT_BYREF; the callee stores its own object, which comes back wrapped.
  VARIANT held;
  VariantInit(&held);
  VariantCopy(&held, &arg);
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &held;
  DISPPARAMS dpRef{&ref, nullptr, 1, 0};
  ASSERT_EQ(keeperProxy->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &dpRef, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(keeper->seen, static_cast<IDispatch*>(other));
  ASSERT_EQ(held.vt, VT_DISPATCH);
  EXPECT_TRUE(zui::IsApartmentProxy(held.pdispVal));
  EXPECT_NE(held.pdispVal, static_cast<IDispatch*>(keeper));

  VariantClear(&held);
  VariantClear(&list);
  otherProxy->Release();
  keeperProxy->Release();
  ui.run([&] {
    keeper->Release();
    other->Release();
  });
}

TEST_F(UiApartmentArgs, TakingAMarshalledObjectNeverCallsTheWaitingOwner) {
  zt::UiThread ui;
  bool proxied = false;
  DWORD waited = WAIT_FAILED;
  ui.run([&] {
    auto* keeper = new ArgKeeper;
    IStream* stream = nullptr;
    ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, keeper, &stream), S_OK);
    HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    IDispatch* proxy = nullptr;
    std::thread taker([&] {
      CoInitialize(nullptr);
      EXPECT_EQ(CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, reinterpret_cast<void**>(&proxy)), S_OK);
      SetEvent(taken);
      CoUninitialize();
    });
    // The owner waits without reading its queue, as a starter waits for "started".
    waited = WaitForSingleObject(taken, 20000);
    taker.join();
    proxied = zui::IsApartmentProxy(proxy);
    if (proxy) proxy->Release();
    keeper->Release();
    CloseHandle(taken);
  });
  EXPECT_EQ(waited, WAIT_OBJECT_0);
  EXPECT_TRUE(proxied);
}

}  // namespace
