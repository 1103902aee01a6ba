// PilotHub's classes as the registry sees them.
#include <gtest/gtest.h>

#include <string>

#include "com/comptr.h"
#include "com/unknwn.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/datainfo.h"
#include "pilothub/server.h"
#include "testkit/sandbox.h"
#include "win/error.h"
#include "win/registry.h"

namespace {

std::string Value(const std::string& key, const char* name = nullptr) {
  HKEY k{};
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<none>";
  char data[512] = {};
  DWORD size = sizeof data, type = 0;
  LONG r = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size);
  RegCloseKey(k);
  return r == ERROR_SUCCESS ? std::string(data) : "<none>";
}

class Registration : public zt::SandboxTest {};

TEST_F(Registration, CommandAndDataObjectsAreRegisteredForBothThreadingModels) {
  const zc::ServerInfo& server = pilothub::PilotHubServer();
  ASSERT_EQ(zc::ServerRegister(server, &server), S_OK);
  struct Case {
    const char* progId;
    const char* clsid;
    const char* description;
  };
  const Case cases[] = {
      {"PilotHub.ExecutionCommand", "{936E60A7-B301-11D3-8DA1-00A0C960D5B5}", "ExecutionCommand Class"},
      {"PilotHub.TargetKavelCommand", "{69565A63-4BAF-4685-B23C-2711A7AB5B9D}", "TargetKavelCommand Class"},
      {"PilotHub.MappingInfo", "{A4FACB42-D25C-11D3-8DA1-00A0C960D5B5}", "MappingInfo Class"},
      {"PilotHub.ExternalFlashInfo", "{6C5B7348-7041-4A2C-B9EC-E5D7AAB40104}", "ExternalFlashInfo Class"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progId);
    EXPECT_EQ(Value(std::string(c.progId) + "\\CLSID"), c.clsid);
    EXPECT_EQ(Value(std::string(c.progId) + ".1\\CLSID"), c.clsid);
    EXPECT_EQ(Value(std::string("CLSID\\") + c.clsid), c.description);
    EXPECT_EQ(Value(std::string("CLSID\\") + c.clsid + "\\InprocServer32", "ThreadingModel"), "Both");
    EXPECT_EQ(Value(std::string("CLSID\\") + c.clsid + "\\TypeLib"), "{E239066F-AF0D-11D3-8DA1-00A0C960D5B5}");
  }
  // The RAM-trace command object is reached only through the manager.
  const std::string ramtrace = "CLSID\\{6AC6E188-179A-4E8B-A24B-B94ABFC7DACA}";
  EXPECT_EQ(Value(ramtrace + "\\InprocServer32", "ThreadingModel"), "Both");
  EXPECT_EQ(Value(ramtrace + "\\ProgID"), "<none>");
  EXPECT_EQ(Value("PilotHub.RamtraceCommand\\CLSID"), "<none>");
}

}  // namespace

namespace {

TEST(ClassObjects, AnObjectMadeByItsClsidStandsAloneWithAnEmptyList) {
  const zc::ServerInfo& server = pilothub::PilotHubServer();
  zc::ComPtr<IClassFactory> factory;
  ASSERT_EQ(zc::ServerGetClassObject(server, pilothub::CLSID_MemoryCommand, IID_IClassFactory,
                                     reinterpret_cast<void**>(&factory)),
            S_OK);
  zc::ComPtr<pilothub::IMemoryCommand> memory;
  ASSERT_EQ(factory->CreateInstance(nullptr, pilothub::IID_IMemoryCommand, reinterpret_cast<void**>(&memory)), S_OK);
  SHORT pageSize = 0;
  EXPECT_EQ(memory->GetCachePageSize(&pageSize), S_OK);
  EXPECT_EQ(pageSize, 1);
  IUnknown* manager = nullptr;
  EXPECT_EQ(memory->QueryInterface(pilothub::IID_IManager, reinterpret_cast<void**>(&manager)), E_NOINTERFACE);

  zc::ComPtr<IClassFactory> dataFactory;
  ASSERT_EQ(zc::ServerGetClassObject(server, pilothub::CLSID_FlashBlockInfo, IID_IClassFactory,
                                     reinterpret_cast<void**>(&dataFactory)),
            S_OK);
  zc::ComPtr<pilothub::IFlashBlockInfo> block;
  EXPECT_EQ(dataFactory->CreateInstance(nullptr, pilothub::IID_IFlashBlockInfo, reinterpret_cast<void**>(&block)),
            S_OK);
}

}  // namespace
