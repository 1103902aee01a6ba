// SymStore.so as the host loads it: classes made through its type library
// in System/Lib, the add-in connected to a host (also by the host's add-in
// manager), and its script objects driven through IDispatch, over a program
// our toolchain built.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../names.h"
#include "addin/interfaces.h"
#include "com/comptr.h"
#include "com/objbase.h"
#include "debuggerfakes/fakedebugger.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakeservices.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/typelib.h"
#include "testkit/sandbox.h"
#include "ui/dlgids.h"
#include "win/kernel.h"
#include "zelt/servermgr.h"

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

// The host's application object as far as an add-in's command needs it:
// bitmaps, the command, its menu entries and category are taken (the
// shared test host refuses them, and SymStore then refuses a first
// connection).
class CommandHost : public dbgfake::FakeHost {
 public:
  HRESULT SetBitmapInfo(LONG, LONG first, LONG second, LONG* ids, LONG count, LONG, LONG* result) override {
    calls.push_back("SetBitmapInfo " + std::to_string(first) + " " + std::to_string(second) + " " +
                    std::to_string(count ? ids[0] : 0));
    return Taken(result);
  }
  HRESULT AddCommand(BSTR, LONG id, LONG, LONG, LONG* result) override {
    calls.push_back("AddCommand " + std::to_string(id));
    return Taken(result);
  }
  HRESULT InsertMenu(BSTR, LONG after, LONG flags, LONG id, LONG, LONG, LONG* result) override {
    calls.push_back("InsertMenu " + std::to_string(after) + " " + std::to_string(flags) + " " + std::to_string(id));
    return Taken(result);
  }
  HRESULT SetCommandCategory(BSTR, LONG* ids, LONG count, LONG, LONG* result) override {
    calls.push_back("SetCommandCategory " + std::to_string(count ? ids[0] : 0));
    return Taken(result);
  }
  std::vector<std::string> calls;

 private:
  static HRESULT Taken(LONG* result) {
    if (result) *result = TRUE;
    return S_OK;
  }
};

// What the add-in manager needs of the rest of the host.
class ManagerHost : public zelt::ManagerSite {
 public:
  explicit ManagerHost(IDispatch* application) : application_(application) {}
  IDispatch* ApplicationDispatch() override { return application_; }
  std::string String(UINT id) override { return id == 13202 ? "ADDIN" : id == 13203 ? "COMPONENT" : ""; }
  int ShowMessage(const std::string& text, UINT) override {
    messages.push_back(text);
    return IDOK;
  }
  HWND MainWindow() override { return nullptr; }
  DWORD UiThreadId() override { return GetCurrentThreadId(); }
  std::vector<std::string> messages;

 private:
  IDispatch* application_;
};

std::vector<std::string> ModuleNames(VARIANT& v) {
  std::vector<std::string> names = symstoretest::ListedNames(v);
  VariantClear(&v);
  return names;
}

// The host's add-in manager connects SymStore.so for the first time, and a
// program with full debug information is loaded and looked into through
// the Omf object that the add-in hands out.
TEST_F(SymStoreModule, FirstConnectionByTheHostAndAProgramLoaded) {
  auto host = zc::MakeObject<CommandHost>();
  auto debugger = zc::MakeObject<dbgfake::FakeDebugger>();
  auto logpane = zc::MakeObject<dbgfake::FakeLogPane>();
  auto cue = zc::MakeObject<dbgfake::FakeCueHost>();
  host->SetObject("PilotHubLib.Manager", debugger.Get());
  host->SetObject("LogPane.Service", logpane.Get());
  host->SetObject("CueHost.Service", cue.Get());
  ManagerHost site(host.Get());
  zelt::CServerManager manager(site);
  const int cookie = manager.ConnectAddin("SymStore", ZELT_SYMSTORE_TLB, 0);
  ASSERT_GE(cookie, 0) << (site.messages.empty() ? "" : site.messages.front());
  EXPECT_EQ(host->calls,
            (std::vector<std::string>{"SetBitmapInfo 13565 13566 13692", "AddCommand 13692", "InsertMenu 0 0 13692",
                                      "InsertMenu 13692 2048 0", "SetCommandCategory 13692"}));

  zaddin::ICommand* command = manager.FindCommandByName("SymStore");
  ASSERT_NE(command, nullptr);
  IDispatch* omf = nullptr;
  BSTR name = zo::BstrFromAnsi("SymStore.Omf");
  ASSERT_EQ(command->get_Object(name, &omf), S_OK);
  SysFreeString(name);
  ASSERT_NE(omf, nullptr);

  std::ifstream in(std::string(SYMSTORE_TESTDATA_DIR) + "/progfull.abs", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  sandbox().writeFile("progfull.abs", bytes.str());
  EXPECT_EQ(zo::Invoke(omf, "Load", DISPATCH_METHOD, {CComVariant("C:\\progfull.abs")}), S_OK)
      << testing::PrintToString(debugger->connectLog);

  VARIANT list;
  VariantInit(&list);
  VARIANT listRef;
  listRef.vt = VT_BYREF | VT_VARIANT;
  listRef.pvarVal = &list;
  ASSERT_EQ(zo::Invoke(omf, "GetGlobalFunctionNames", DISPATCH_METHOD, {listRef}), S_OK);
  EXPECT_EQ(ModuleNames(list), (std::vector<std::string>{"bump", "main", "twice"}));
  ASSERT_EQ(zo::Invoke(omf, "GetModuleNames", DISPATCH_METHOD, {listRef}), S_OK);
  EXPECT_EQ(ModuleNames(list), (std::vector<std::string>{"prog_c", "util_c"}));

  // The module-local function's address and line, by name.
  LONG address = -1;
  VARIANT addressRef;
  addressRef.vt = VT_BYREF | VT_I4;
  addressRef.plVal = &address;
  ASSERT_EQ(zo::Invoke(omf, "GetNameAddress", DISPATCH_METHOD,
                       {CComVariant("add"), CComVariant(static_cast<LONG>(-1)), addressRef}),
            S_OK);
  LONG line = -1;
  VARIANT lineRef;
  lineRef.vt = VT_BYREF | VT_I4;
  lineRef.plVal = &line;
  ASSERT_EQ(zo::Invoke(omf, "GetLineAt", DISPATCH_METHOD, {CComVariant(address), lineRef}), S_OK);
  EXPECT_EQ(line, 10);
  ASSERT_EQ(zo::Invoke(omf, "GetFunctionLocalNames", DISPATCH_METHOD, {CComVariant(address), listRef}), S_OK);
  EXPECT_EQ(ModuleNames(list), (std::vector<std::string>{"s", "a", "b"}));
  omf->Release();

  manager.RemoveAllServers();
  EXPECT_TRUE(site.messages.empty());
}

}  // namespace
