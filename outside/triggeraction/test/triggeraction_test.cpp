// The trigger-action stand-in: items entered by name with their callback,
// context and client value, replaced and deleted by name, fired on
// request; a callback whose token was released is not called.
#include <gtest/gtest.h>

#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "standin/triggeraction.h"
#include "win/handles.h"
#include "win/module.h"

namespace {

ULONG g_context = 0;
LONG g_client = 0;
int g_calls = 0;

LONG Record(ULONG context, LONG client) {
  g_context = context, g_client = client;
  ++g_calls;
  return 7;
}

class TriggerActionStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(TRIGGERACTION_MODULE);
    ASSERT_TRUE(module_);
    using GetClass = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
    auto get = reinterpret_cast<GetClass>(GetProcAddress(module_, "DllGetClassObject"));
    ASSERT_TRUE(get);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(get(standin::CLSID_TriggerAction, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, standin::IID_ITriggerAction, reinterpret_cast<void**>(&action_)), S_OK);
    factory->Release();
    callback_ = zw::TokenFromPointer(reinterpret_cast<void*>(&Record));
  }
  void TearDown() override {
    for (const char* n : {"a", "b"}) Call(&standin::ITriggerAction::DeleteItem, n);
    if (action_) action_->Release();
    zw::ReleasePointerToken(callback_);
  }
  HRESULT Enter(const char* name, ULONG callback, ULONG context, LONG client) {
    standin::ITriggerActionItem* item = nullptr;
    if (FAILED(action_->NewItem(&item))) return E_FAIL;
    BSTR b = name ? zo::BstrFromAnsi(name) : nullptr;
    if (b) item->put_Name(b);
    item->put_Callback(callback);
    item->put_Context(context);
    item->put_ClientValue(client);
    const HRESULT hr = item->Commit();
    item->Release();
    SysFreeString(b);
    return hr;
  }
  HRESULT Call(HRESULT (standin::ITriggerAction::*m)(BSTR), const char* name) {
    BSTR b = zo::BstrFromAnsi(name);
    const HRESULT hr = (action_->*m)(b);
    SysFreeString(b);
    return hr;
  }
  HRESULT Fire(const char* name, LONG* answer) {
    BSTR b = zo::BstrFromAnsi(name);
    const HRESULT hr = action_->Fire(b, answer);
    SysFreeString(b);
    return hr;
  }
  LONG Count() {
    LONG n = -1;
    action_->get_Count(&n);
    return n;
  }
  HMODULE module_ = nullptr;
  standin::ITriggerAction* action_ = nullptr;
  ULONG callback_ = 0;
};

TEST_F(TriggerActionStandIn, ItemsAreEnteredReplacedFiredAndDeletedByName) {
  EXPECT_EQ(Enter(nullptr, callback_, 1, 2), E_INVALIDARG) << "no name";
  EXPECT_EQ(Enter("a", 0, 1, 2), E_INVALIDARG) << "no callback";
  ASSERT_EQ(Enter("a", callback_, 11, 12), S_OK);
  ASSERT_EQ(Enter("a", callback_, 21, 22), S_OK);
  ASSERT_EQ(Enter("b", callback_, 31, 32), S_OK);
  EXPECT_EQ(Count(), 2) << "a name is entered once";
  LONG answer = 0;
  ASSERT_EQ(Fire("a", &answer), S_OK);
  EXPECT_EQ(answer, 7);
  EXPECT_EQ(g_context, 21u) << "the replacing item's context";
  EXPECT_EQ(g_client, 22);
  EXPECT_EQ(Fire("c", &answer), E_INVALIDARG);
  EXPECT_EQ(Call(&standin::ITriggerAction::DeleteItem, "a"), S_OK);
  EXPECT_EQ(Call(&standin::ITriggerAction::DeleteItem, "a"), E_INVALIDARG);
  EXPECT_EQ(Fire("a", &answer), E_INVALIDARG);
  EXPECT_EQ(Count(), 1);
}

TEST_F(TriggerActionStandIn, ACallbackWhoseTokenWasReleasedIsNotCalled) {
  const ULONG gone = zw::TokenFromPointer(reinterpret_cast<void*>(&Record));
  ASSERT_EQ(Enter("b", gone, 1, 2), S_OK);
  zw::ReleasePointerToken(gone);
  g_calls = 0;
  LONG answer = 0;
  EXPECT_EQ(Fire("b", &answer), E_INVALIDARG);
  EXPECT_EQ(g_calls, 0);
}

// The debugger's two requests reach the object by name, as it makes them.
TEST_F(TriggerActionStandIn, TheDebuggersRequestsArriveByName) {
  LONG before = 0;
  ASSERT_EQ(action_->get_Requests(&before), S_OK);
  EXPECT_EQ(zo::Invoke(action_, "ReloadTriggerActions", DISPATCH_METHOD, {}), S_OK);
  EXPECT_EQ(zo::Invoke(action_, "ReloadTriggerActions", DISPATCH_METHOD, {}), S_OK);
  EXPECT_EQ(zo::Invoke(action_, "ReleaseTriggerActions", DISPATCH_METHOD, {}), S_OK);
  LONG after = 0;
  ASSERT_EQ(action_->get_Requests(&after), S_OK);
  EXPECT_EQ(after - before, 2 + (1 << 16));
  EXPECT_EQ(zo::Invoke(action_, "ReloadAll", DISPATCH_METHOD, {}), DISP_E_UNKNOWNNAME);
}

}  // namespace
