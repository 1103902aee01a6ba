// PilotHub.so as the host connects it: through its type library beside it
// in System/Lib.
#include <gtest/gtest.h>

#include "addin/interfaces.h"
#include "com/comptr.h"
#include "com/objbase.h"
#include "debuggerfakes/fakehost.h"
#include "oleaut/bstr.h"
#include "oleaut/typelib.h"
#include "pilothub/manager.h"
#include "testkit/sandbox.h"
#include "win/registry.h"

namespace {

std::string ClassesRootText(const std::string& key) {
  HKEY k{};
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<none>";
  char data[512] = {};
  DWORD size = sizeof data, type = 0;
  const LONG r = RegQueryValueExA(k, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size);
  RegCloseKey(k);
  return r == ERROR_SUCCESS ? std::string(data) : "<none>";
}

class Module : public zt::SandboxTest {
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

TEST_F(Module, TheAddinConnectsFromItsTypeLibraryAndOffersTheManager) {
  zo::TypeLibrary library;
  ASSERT_EQ(library.Load(ZELT_PILOTHUB_TLB), S_OK);
  EXPECT_EQ(library.name(), "PilotHubLib");

  zc::ComPtr<zaddin::IConnect> connect;
  ASSERT_EQ(library.CreateInstance("Connect", zaddin::IID_IConnect, reinterpret_cast<void**>(&connect)), S_OK);
  // Loading the component registered the profile file type.
  EXPECT_EQ(ClassesRootText(".zdp"), "Zelt.DebuggerProfile");
  EXPECT_EQ(ClassesRootText("Zelt.DebuggerProfile"), "Zelt Debugger Profile");
  const std::string icon = ClassesRootText("Zelt.DebuggerProfile\\DefaultIcon");
  EXPECT_NE(icon.find("PilotHubRES.DLL,0"), std::string::npos) << icon;

  BSTR type = nullptr;
  ASSERT_EQ(connect->QueryServerType(&type), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(type), "ADDIN");
  SysFreeString(type);
  auto host = zc::MakeObject<dbgfake::FakeHost>();
  zaddin::IApplication* app = host.Get();
  app->AddRef();
  ASSERT_EQ(connect->OnConnection(app, VARIANT_TRUE, 3), S_OK);

  zc::ComPtr<IDispatch> commandDispatch;
  ASSERT_EQ(library.CreateInstance("Command", IID_IDispatch, reinterpret_cast<void**>(&commandDispatch)), S_OK);
  zc::ComPtr<zaddin::ICommand> command;
  ASSERT_EQ(commandDispatch->QueryInterface(zaddin::IID_ICommand, reinterpret_cast<void**>(&command)), S_OK);
  for (const char* name : {"PilotHubLib.Manager", "PilotHubLib.Version", "PilotHubLib.RamtraceCommand"}) {
    SCOPED_TRACE(name);
    IDispatch* object = nullptr;
    BSTR text = zo::BstrFromAnsi(name);
    EXPECT_EQ(command->get_Object(text, &object), S_OK);
    SysFreeString(text);
    EXPECT_NE(object, nullptr);
    if (object) object->Release();
  }
  VARIANT empty;
  VariantInit(&empty);
  // This host has no output window: start-up stops there.
  EXPECT_EQ(command->OnNotify(0x100C, empty, empty), S_FALSE);
  EXPECT_EQ(command->OnNotify(0x1000, empty, empty), S_OK);
  EXPECT_EQ(connect->OnDisconnection(), S_OK);
}

}  // namespace
