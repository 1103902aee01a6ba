// SymStore.so as the host loads it: classes made through its type library
// in System/Lib, the add-in connected to a host, and its script objects
// driven through IDispatch.
#include <gtest/gtest.h>

#include <string>

#include "addin/interfaces.h"
#include "com/comptr.h"
#include "com/objbase.h"
#include "debuggerfakes/fakehost.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/typelib.h"
#include "testkit/sandbox.h"

namespace {

class SymStoreModule : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    CoInitialize(nullptr);
  }
  void TearDown() override {
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
};

TEST_F(SymStoreModule, ConnectsAndHandsOutItsObjectsThroughItsTypeLibrary) {
  zo::TypeLibrary library;
  ASSERT_EQ(library.Load(ZELT_SYMSTORE_TLB), S_OK);

  zc::ComPtr<zaddin::IConnect> connect;
  ASSERT_EQ(library.CreateInstance("Connect", zaddin::IID_IConnect, reinterpret_cast<void**>(&connect)), S_OK);
  BSTR type = nullptr;
  ASSERT_EQ(connect->QueryServerType(&type), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(type), "ADDIN");
  SysFreeString(type);
  auto host = zc::MakeObject<dbgfake::FakeHost>();
  zaddin::IApplication* app = host.Get();
  app->AddRef();
  // A later connection: the fake host keeps no command bitmaps.
  ASSERT_EQ(connect->OnConnection(app, VARIANT_FALSE, 3), S_OK);

  // The command object hands out the shared script objects by name.
  zc::ComPtr<IDispatch> commandDispatch;
  ASSERT_EQ(library.CreateInstance("Command", IID_IDispatch, reinterpret_cast<void**>(&commandDispatch)), S_OK);
  zc::ComPtr<zaddin::ICommand> command;
  ASSERT_EQ(commandDispatch->QueryInterface(zaddin::IID_ICommand, reinterpret_cast<void**>(&command)), S_OK);
  IDispatch* object = nullptr;
  BSTR name = zo::BstrFromAnsi("symstore.OBJECTFILE");
  EXPECT_EQ(command->get_Object(name, &object), S_OK);
  SysFreeString(name);
  ASSERT_NE(object, nullptr);
  // Without a target the object refuses, as a script error.
  EXPECT_EQ(zo::Invoke(object, "PutLoadMode", DISPATCH_METHOD, {CComVariant(static_cast<LONG>(0))}), E_FAIL);
  object->Release();

  // A fresh Omf with nothing loaded: its lists are empty.
  zc::ComPtr<IDispatch> omf;
  ASSERT_EQ(library.CreateInstance("Omf", IID_IDispatch, reinterpret_cast<void**>(&omf)), S_OK);
  VARIANT list;
  VariantInit(&list);
  VARIANT listRef;
  listRef.vt = VT_BYREF | VT_VARIANT;
  listRef.pvarVal = &list;
  EXPECT_EQ(zo::Invoke(omf.Get(), "GetModuleNames", DISPATCH_METHOD, {listRef}), S_FALSE);
  EXPECT_EQ(list.vt, VT_EMPTY);

  omf = nullptr;
  EXPECT_EQ(connect->OnDisconnection(), S_OK);
}

}  // namespace
